/*
 * Draws a bar of proportional length inside a label. paint lets the label draw itself, shrinks the
 * component's rectangle by the border's four spacers, and hands that inner box to paintFill.
 * paintFill uses scale to turn the value into a pixel length. The constructors chain into the
 * four-argument one, which sets the bar colour; the setters only store values.
 */
#include "gui/KWBar.h"

#include <algorithm>

#include "gui/KWFont.h"
#include "gui/border/KWBorder.h"
#include "kestavel/FrameBuffer.h"

namespace zun::gui {

KWBar::KWBar() : KWBar(HORIZONTAL, 0, 100, 0) {}

KWBar::KWBar(int32_t direction) : KWBar(direction, 0, 100, 0) {}

KWBar::KWBar(int32_t direction, int32_t max) : KWBar(direction, 0, max, 0) {}

KWBar::KWBar(int32_t direction, int32_t min, int32_t max) : KWBar(direction, min, max, 0) {}

KWBar::KWBar(int32_t direction, int32_t min, int32_t max, int32_t value)
    : direction(direction), value(value), min(min), max(max) {
    // The foreground colour is the fill colour: paint passes getFgColor() to paintFill.
    setFgColor(FG_BAR);
}

int32_t KWBar::scale(int32_t extent, int32_t value, int32_t min, int32_t max) {
    // Example: extent 200, value 30, min 0, max 120 gives 200*30/120 = 50 pixels. With min 20 the
    // range is 100 and the length 60, because min is not subtracted from value.
    int64_t range = static_cast<int64_t>(max) - min;
    // A zero range would divide by zero, so it yields an empty fill instead.
    if (range == 0) return 0;
    int64_t length = static_cast<int64_t>(extent) * value / range;
    return static_cast<int32_t>(std::clamp<int64_t>(length, -LENGTH_LIMIT, LENGTH_LIMIT));
}

void KWBar::paintFill(FrameBuffer& fb, const KWLabel& label, const KWRect& box, int32_t direction, int32_t value,
                      int32_t min, int32_t max, uint32_t color, uint32_t textColor) {
    if (direction == VERTICAL) {
        int32_t length = scale(box.h, value, min, max);
        // The rectangle starts length pixels above the box's bottom edge, so a larger value grows
        // the fill upward.
        fb.fillRect(box.x, box.y + box.h - length, box.w, length, color);
        return;
    }
    int32_t length = scale(box.w, value, min, max);
    fb.fillRect(box.x, box.y, length, box.h, color);
    const auto& text = label.getText();
    // The text is drawn after the fill so it stays on top. Its position comes from the label's own
    // offsets, not from the box.
    if (text)
        fb.drawString(*label.getFont(), *text, label.getAbsX() + label.getXOffset(*text),
                      label.getAbsY() + label.getYOffset(*text), textColor);
}

void KWBar::paint(FrameBuffer& fb) {
    KWLabel::paint(fb);
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // Without a border all spacers stay 0 and the fill covers the whole component.
    if (border) {
        left = border->getLeftSpacer();
        top = border->getTopSpacer();
        right = border->getRightSpacer();
        bottom = border->getBottomSpacer();
    }
    KWRect box;
    box.setData(getAbsX() + left, getAbsY() + top, width - left - right, height - top - bottom);
    paintFill(fb, *this, box, direction, value, min, max, getFgColor(), textColor);
}

void KWBar::setTextColor(uint32_t color) { textColor = color; }
uint32_t KWBar::getTextColor() const { return textColor; }
void KWBar::setMinimum(int32_t newMin) { min = newMin; }
void KWBar::setMaximum(int32_t newMax) { max = newMax; }
int32_t KWBar::getMaximum() const { return max; }
void KWBar::setValue(int32_t newValue) { value = newValue; }
int32_t KWBar::getValue() const { return value; }

}  // namespace zun::gui
