/*
 * Puts a right-aligned title label and a text field side by side in a flow layout inside a 200 x
 * 20 container. The field gets the login colours and border. Password mode and the text are passed
 * straight through to the field.
 */
#include "client/login/TitledInputField.h"

#include "client/GUIConstants.h"
#include "gui/KWLabel.h"
#include "gui/KWTextInputField.h"
#include "gui/layout/KWFlowLayoutManager.h"

namespace quilmar::client::login {

TitledInputField::TitledInputField(const std::string& title)
    : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(2, 0)) {
    setBgColor(0);
    setBorder(nullptr);
    titleLabel = std::make_shared<zun::gui::KWLabel>(title);
    titleLabel->setHorizontalAlignment(zun::gui::KWLabel::RIGHT_ALIGN);
    titleLabel->setBgColor(0);
    titleLabel->setFgColor(GUIConstants::LOGIN_INPUT_FG_COLOR);
    // The label's 76 plus the field's 118 make 194 of the container's 200 width.
    titleLabel->setSize(76, 20);
    field = std::make_shared<zun::gui::KWTextInputField>();
    field->setBgColor(GUIConstants::LOGIN_INPUT_BG_COLOR);
    field->setFgColor(GUIConstants::LOGIN_INPUT_FG_COLOR);
    field->setBorder(GUIConstants::LOGIN_INPUT_BORDER());
    field->setSize(118, 20);
    add(titleLabel);
    add(field);
    setSize(200, 20);
}

void TitledInputField::setPassword(bool flag) { field->setPassword(flag); }

// The text is read from the field on every call, so it reflects the latest input.
const std::string& TitledInputField::getText() const { return field->getText(); }

}  // namespace quilmar::client::login
