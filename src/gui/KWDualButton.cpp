/*
 * Builds a two-part button as a container: a left-aligned text button (a toggle button when asked
 * for) and an optional close button, both child components whose action events come back to this
 * object. Colour, pressed-attribute and font changes are passed down to the children, and every
 * change of size, bounds or border lays them out again. When a child fires, actionPerformed
 * records in hit which part it was and then hands the dual button's own event to every registered
 * listener.
 */
#include "gui/KWDualButton.h"

#include <utility>

#include "gui/KWFont.h"
#include "gui/KWToggleButton.h"
#include "gui/border/KWBorder.h"
#include "image/Bitmap.h"

namespace zun::gui {

KWDualButton::KWDualButton(const std::string& text, bool isToggleButton, BitmapPtr closeImage, bool hasCloseButton)
    : isToggleButton(isToggleButton) {
    button1 = isToggleButton ? std::make_shared<KWToggleButton>(text) : std::make_shared<KWButton>(text);
    button1->setHorizontalAlignment(KWLabel::LEFT_ALIGN);
    // Registering this object as listener is what routes the child's clicks through
    // actionPerformed; the destructor removes it again.
    button1->addActionListener(this);
    add(button1);
    if (hasCloseButton) {
        closeButton = std::make_shared<KWButton>(std::move(closeImage));
        closeButton->addActionListener(this);
        add(closeButton);
    }
}

// The children can outlive this object through the shared pointers the getters hand out, so they
// must stop calling back into it.
KWDualButton::~KWDualButton() {
    button1->removeActionListener(this);
    if (closeButton) closeButton->removeActionListener(this);
}

void KWDualButton::setBgColor(uint32_t color) {
    KWContainer::setBgColor(color);
    button1->setBgColor(color);
    if (closeButton) closeButton->setBgColor(color);
}

void KWDualButton::setFgColor(uint32_t color) {
    KWContainer::setFgColor(color);
    button1->setFgColor(color);
    if (closeButton) closeButton->setFgColor(color);
}

void KWDualButton::setFont(FontPtr newFont) {
    button1->setFont(newFont);
    if (closeButton) closeButton->setFont(std::move(newFont));
}

void KWDualButton::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    KWContainer::setBounds(x, y, w, h);
    layoutButtons(w, h);
}

void KWDualButton::setSize(int32_t w, int32_t h) {
    KWContainer::setSize(w, h);
    layoutButtons(w, h);
}

void KWDualButton::setBorder(BorderPtr newBorder) {
    KWContainer::setBorder(std::move(newBorder));
    // width and height are the container's current size, so the new border's spacers take effect
    // at once.
    layoutButtons(width, height);
}

std::shared_ptr<KWButton> KWDualButton::getButton1() const { return button1; }
std::shared_ptr<KWButton> KWDualButton::getCloseButton() const { return closeButton; }
int32_t KWDualButton::getHit() const { return hit; }

void KWDualButton::setPressedAttributes(std::shared_ptr<KWComponentAttributes> attributes) {
    button1->setPressedAttributes(attributes);
    if (closeButton) closeButton->setPressedAttributes(std::move(attributes));
}

void KWDualButton::addActionListener(event::KWActionListener* listener) { actionListeners.push_back(listener); }

void KWDualButton::actionPerformed(event::KWActionEvent& event) {
    // Any source other than the close button, including every event of a dual button built without
    // one, counts as the text part.
    hit = closeButton && event.getSource() == static_cast<const void*>(closeButton.get()) ? 1 : 0;
    // The length is read at every step: a listener may add or remove listeners.
    for (size_t i = 0; i < actionListeners.size(); ++i)
        if (actionListeners[i] != nullptr) actionListeners[i]->actionPerformed(ae);
}

void KWDualButton::layoutButtons(int32_t w, int32_t h) {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    if (border) {
        // One pixel beyond each side spacer keeps the parts off the border's edges; top and bottom
        // use the spacers alone.
        left = border->getLeftSpacer() + 1;
        right = border->getRightSpacer() + 1;
        top = border->getTopSpacer();
        bottom = border->getBottomSpacer();
    }
    int32_t innerHeight = h - top - bottom;
    if (!closeButton) {
        // Without a close part the text button still leaves 5 pixels free at the right.
        button1->setBounds(left, top, w - left - right - 5, innerHeight);
        return;
    }
    // The close part is its content's width plus 5: the image width when it has an image, else its
    // text's width in the dual button's font, else 5 alone.
    int32_t closeWidth = 5;
    if (BitmapPtr image = closeButton->getFgBitmap())
        closeWidth = image->width + 5;
    else if (const auto& text = closeButton->getText())
        closeWidth = getFont()->getWidth(*text) + 5;
    // With w = 120, no border and a 12-pixel image, closeWidth is 17: the text part covers x
    // 0..102 (103 wide) and the close part x 103..119.
    button1->setBounds(left, top, w - closeWidth - left - right, innerHeight);
    closeButton->setBounds(w - closeWidth - right, top, closeWidth, innerHeight);
}

}  // namespace zun::gui
