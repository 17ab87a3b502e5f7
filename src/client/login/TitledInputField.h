#pragma once

#include <memory>
#include <string>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWLabel;
class KWTextInputField;
}  // namespace zun::gui

namespace quilmar::client::login {

// A right-aligned title and a text field side by side, 200 x 20, in the login
// window's colours.
class TitledInputField : public zun::gui::KWContainer {
public:
    explicit TitledInputField(const std::string& title);

    // Shows a '*' for each character.
    void setPassword(bool flag);
    const std::string& getText() const;

    const std::shared_ptr<zun::gui::KWTextInputField>& getField() const { return field; }

private:
    std::shared_ptr<zun::gui::KWLabel> titleLabel;
    std::shared_ptr<zun::gui::KWTextInputField> field;
};

}  // namespace quilmar::client::login
