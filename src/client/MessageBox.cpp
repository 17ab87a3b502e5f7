/*
 * Builds the message box as a flow-laid container of an icon label, a text field and an OK button,
 * and moves it between parents. show detaches it from any earlier parent, centres it in the new
 * one and records that parent in shownIn. close, the destructor and the OK button all leave
 * through that recorded pointer.
 */
#include "client/MessageBox.h"

#include "client/GUIConstants.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWMemoField.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::gui::KWButton;
using zun::gui::KWLabel;
using zun::gui::KWMemoField;

MessageBox::MessageBox() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 0)) {
    icon = std::make_shared<KWLabel>();
    icon->setSize(98, 78);
    icon->setBgColor(0);
    msg = std::make_shared<KWMemoField>();
    msg->setSize(298, 78);
    msg->setBgColor(0);
    msg->setFgColor(0xFFFFFFFFu);
    // Icon 98 plus text 298 gives 396, the button's own width, so the button takes the row under
    // the two; the 78 + 18 = 96 pixels of height fit inside HEIGHT 100.
    ok = std::make_shared<KWButton>("OK");
    ok->setSize(396, 18);
    ok->setBorder(GUIConstants::CONDITION_BORDER());
    ok->setBgColor(0xFF66666Bu);
    ok->setFgColor(0xFFFFFFFFu);
    // The box listens to its own button, so a click reaches actionPerformed and closes it.
    ok->addActionListener(this);
    add(icon);
    add(msg);
    add(ok);
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setFgColor(0xFF000000u);
    setBorder(GUIConstants::CONDITION_BORDER());
}

// Leaving the parent here keeps the parent from holding a pointer to a destroyed box.
MessageBox::~MessageBox() { close(); }

void MessageBox::show(zun::gui::KWContainer* parent, std::shared_ptr<zun::image::Bitmap> bitmap,
                      const std::string& text) {
    // Closing first means the box is never a child of two containers, even when it is shown again
    // in another parent.
    close();
    // A null parent leaves the box closed and nothing recorded.
    if (parent == nullptr) return;
    shownIn = parent;
    zun::tools::Logger::println("message box: " + text, zun::tools::Logger::INFO);
    icon->setFgBitmap(std::move(bitmap));
    msg->setText(text);
    // Centred by halving the free space: a 800 by 600 parent gives x = (800 - 400) >> 1 = 200 and
    // y = (600 - 100) >> 1 = 250.
    setBounds((parent->getWidth() - WIDTH) >> 1, (parent->getHeight() - HEIGHT) >> 1, WIDTH, HEIGHT);
    // The box is owned by the application object; the parent shares it while shown.
    parent->add(std::shared_ptr<KWContainer>(std::shared_ptr<KWContainer>{}, this));
    repaint();
}

void MessageBox::close() {
    // Closing a box that is not shown does nothing, so close may be called any number of times.
    if (shownIn == nullptr) return;
    shownIn->remove(this);
    shownIn->repaint();
    // Clearing the record makes the next close, and the destructor, do nothing.
    shownIn = nullptr;
}

void MessageBox::actionPerformed(zun::gui::event::KWActionEvent&) { close(); }

}  // namespace quilmar::client
