/*
 * Implements a push button on top of a label. It registers itself as its own mouse listener and
 * marks itself pressed when a masked mouse button goes down. On the matching release it clears the
 * mark and calls every action listener with its event. Painting uses the pressed or normal
 * attributes, shifted by the indents when pressed, then veils a disabled button. An accelerator is
 * stored in the class-wide registry as pointers to this button's event and listener list, so the
 * destructor removes the keys that still point at that list.
 */
#include "gui/KWButton.h"

#include <algorithm>

#include "gui/KWAccelerator.h"
#include "gui/KWFont.h"
#include "gui/event/KWActionListener.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"

namespace zun::gui {

// Every constructor adds this as a mouse listener; without it mousePressed and mouseReleased would
// never be called.
KWButton::KWButton() { addMouseListener(this); }

KWButton::KWButton(const std::string& text) : KWLabel(text) { addMouseListener(this); }

KWButton::KWButton(BitmapPtr image) : KWButton(std::move(image), false) {}

KWButton::KWButton(BitmapPtr image, bool freeShape) : KWLabel(std::move(image), freeShape) {
    addMouseListener(this);
}

KWButton::~KWButton() {
    // The registry must not keep pointers into this button: every key it ever
    // registered that still leads to its listeners is dropped.
    for (int32_t keyCode : registeredKeys) {
        KWAccelerator* registered = getAcclerator(keyCode);
        // A key later re-registered by another component points at a different list and is left
        // alone. Only entries whose listener pointer is this button's list are removed.
        if (registered != nullptr && registered->actionListeners == &actionListeners)
            KWComponent::removeAccelerator(keyCode);
    }
}

bool KWButton::isEnabled() const { return enabled; }

void KWButton::paint(FrameBuffer& fb) {
    // PlaneScope makes fb the current plane, so clearBackground can find it, and restores the
    // previous plane when paint returns.
    PlaneScope scope(&fb);
    int32_t x = getAbsX();
    int32_t y = getAbsY();
    if (pressed) {
        x += pressedXIndent;
        y += pressedYIndent;
    }
    uint32_t fg = getFgColor();
    uint32_t bg = getBgColor();
    BitmapPtr bgImage = getBgBitmap();
    BitmapPtr fgImage = getFgBitmap();
    // Pressed attributes replace both colours, but replace a bitmap only when they have one, so a
    // pressed look without images keeps the normal images.
    if (pressed && pressedAttribs) {
        fg = pressedAttribs->getFgColor();
        bg = pressedAttribs->getBgColor();
        if (BitmapPtr b = pressedAttribs->getBgBitmap()) bgImage = b;
        if (BitmapPtr b = pressedAttribs->getFgBitmap()) fgImage = b;
    }
    fb.setClipRect(*this);
    clearBackground(bgImage, bg);
    if (fgImage) fb.blitBitmap(x + getXOffset(*fgImage), y + getYOffset(*fgImage), *fgImage, 255);
    // The text is drawn one pixel lower than the label's offsets place it.
    if (text) fb.drawString(*getFont(), *text, x + getXOffset(*text), y + getYOffset(*text) + 1, fg);
    if (!isEnabled()) {
        // A disabled bitmap is blitted at the top-left corner; without one, an FG_DISABLED fill
        // the size of the button covers it.
        if (disabledBitmap)
            fb.blitBitmap(x, y, *disabledBitmap, 255);
        else
            fb.fillRect(x, y, getWidth(), getHeight(), FG_DISABLED);
    }
}

std::optional<std::string> KWButton::getToolTip() const {
    std::optional<std::string> tip = KWLabel::getToolTip();
    // Accelerator -1 means none. If a key is set but has no name, the plain tooltip is returned.
    if (accelerator == -1 || !acceleratorName) return tip;
    // Without a tooltip text the accelerator's name stands alone.
    if (!tip) return acceleratorName;
    // Example: tip "Save" and name "F2" give "Save (F2)".
    return *tip + " (" + *acceleratorName + ")";
}

void KWButton::setEnabled(bool flag) { enabled = flag; }
bool KWButton::isPressed() const { return pressed; }
void KWButton::setPressed(bool flag) { pressed = flag; }

void KWButton::setPressedAttributes(std::shared_ptr<KWComponentAttributes> attributes) {
    pressedAttribs = std::move(attributes);
}

std::shared_ptr<KWComponentAttributes> KWButton::getPressedAttributes() const { return pressedAttribs; }

void KWButton::setPressedIndents(int32_t x, int32_t y) {
    pressedXIndent = x;
    pressedYIndent = y;
}

void KWButton::addActionListener(event::KWActionListener* listener) { actionListeners.push_back(listener); }

void KWButton::removeActionListener(event::KWActionListener* listener) {
    auto it = std::find(actionListeners.begin(), actionListeners.end(), listener);
    if (it != actionListeners.end()) actionListeners.erase(it);
}

void KWButton::setActionID(int32_t id) { actionID = id; }
int32_t KWButton::getActionID() const { return actionID; }
void KWButton::setButtonMask(int32_t mask) { buttonMask = mask; }

void KWButton::setAccelerator(int32_t keyCode, const std::string& name) {
    accelerator = keyCode;
    acceleratorName = name;
    registerAccelerator(keyCode, &ae, &actionListeners);
    // The key list holds no duplicates, so setting the same key twice leaves a single entry for
    // the destructor to check.
    if (std::find(registeredKeys.begin(), registeredKeys.end(), keyCode) == registeredKeys.end())
        registeredKeys.push_back(keyCode);
}

void KWButton::removeAccelerator() {
    // Only the current key is removed here. Keys set earlier stay in the registry and in
    // registeredKeys until the destructor handles them.
    if (accelerator == -1) return;
    KWComponent::removeAccelerator(accelerator);
    accelerator = -1;
    acceleratorName.reset();
}

void KWButton::setDisabledBitmap(BitmapPtr bitmap) { disabledBitmap = std::move(bitmap); }

void KWButton::triggerActionEvent() {
    // Null listeners are skipped rather than called.
    for (size_t i = 0; i < actionListeners.size(); ++i) {
        event::KWActionListener* listener = actionListeners[i];
        if (listener != nullptr) listener->actionPerformed(ae);
    }
}

void KWButton::mousePressed(KWComponent*, int32_t, int32_t, int32_t mods) {
    // The modifiers must share a bit with buttonMask, which is 1 by default. With mask 1, mods 2
    // are ignored.
    if ((mods & buttonMask) == 0) return;
    pressed = true;
    repaint();
}

void KWButton::mouseReleased(KWComponent*, int32_t, int32_t, int32_t mods) {
    // A release without a press on this button fires nothing. The listeners run after the repaint
    // request, so they already see the button as not pressed.
    if ((mods & buttonMask) == 0 || !pressed) return;
    pressed = false;
    repaint();
    triggerActionEvent();
}

}  // namespace zun::gui
