/*
 * Draws a toggle button with a bar fill. Every constructor chains to the four-argument one, so the
 * defaults are a range of 0 to 100, value 0, and FG_BAR as the foreground. The setters only store
 * values; they neither clamp nor repaint.
 */
#include "gui/KWToggleBar.h"

#include "gui/KWBar.h"
#include "kestavel/FrameBuffer.h"

namespace zun::gui {

KWToggleBar::KWToggleBar() : KWToggleBar(HORIZONTAL, 0, 100, 0) {}

KWToggleBar::KWToggleBar(int32_t direction) : KWToggleBar(direction, 0, 100, 0) {}

KWToggleBar::KWToggleBar(int32_t direction, int32_t max) : KWToggleBar(direction, 0, max, 0) {}

KWToggleBar::KWToggleBar(int32_t direction, int32_t min, int32_t max) : KWToggleBar(direction, min, max, 0) {}

KWToggleBar::KWToggleBar(int32_t direction, int32_t min, int32_t max, int32_t value)
    : direction(direction), value(value), min(min), max(max) {
    setFgColor(FG_BAR);
}

void KWToggleBar::paint(FrameBuffer& fb) {
    KWButton::paint(fb);
    // The pressed look's foreground is used only when both the button is pressed and a pressed
    // look is set.
    uint32_t color = isPressed() && pressedAttribs ? pressedAttribs->getFgColor() : getFgColor();
    KWRect box;
    // The box spans the whole button, border included, and ignores its spacers.
    box.setData(getAbsX(), getAbsY(), width, height);
    KWBar::paintFill(fb, *this, box, direction, value, min, max, color, textColor);
}

void KWToggleBar::setTextColor(uint32_t color) { textColor = color; }
uint32_t KWToggleBar::getTextColor() const { return textColor; }
// No check keeps min below max.
void KWToggleBar::setMinimum(int32_t newMin) { min = newMin; }
void KWToggleBar::setMaximum(int32_t newMax) { max = newMax; }
void KWToggleBar::setValue(int32_t newValue) { value = newValue; }
int32_t KWToggleBar::getValue() const { return value; }

}  // namespace zun::gui
