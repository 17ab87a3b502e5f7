/*
 * Draws a solid-colour border as nested rectangles and carries the spacer insets that layouts
 * read; equality and hash cover all six values.
 */
#include "gui/border/KWLineBorder.h"

#include "kestavel/FrameBuffer.h"

namespace zun::gui::border {

KWLineBorder::KWLineBorder(uint32_t color, int32_t thickness, int32_t left, int32_t top, int32_t right,
                           int32_t bottom)
    : color(color), thickness(thickness), leftSpacer(left), rightSpacer(right), topSpacer(top), bottomSpacer(bottom) {}

// Ring i is inset by i on every side: thickness 3 at x 10, w 100 draws at x 10, 11 and 12 with
// widths 100, 98 and 96.
void KWLineBorder::paint(zun::kestavel::FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) {
    for (int32_t i = 0; i < thickness; ++i) fb.drawRect(x + i, y + i, w - 2 * i, h - 2 * i, color);
}

// Spacers do not affect painting; they change only what the getters report, and with them equality
// and hash.
void KWLineBorder::setSpacer(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    leftSpacer = left;
    topSpacer = top;
    rightSpacer = right;
    bottomSpacer = bottom;
}

// A border with different spacers is unequal even when it paints exactly the same pixels.
bool KWLineBorder::operator==(const KWLineBorder& other) const {
    return color == other.color && thickness == other.thickness && leftSpacer == other.leftSpacer &&
           rightSpacer == other.rightSpacer && topSpacer == other.topSpacer && bottomSpacer == other.bottomSpacer;
}

size_t KWLineBorder::hash() const {
    // Summed with wrap-around, as unsigned words.
    return static_cast<uint32_t>(color + static_cast<uint32_t>(thickness) + static_cast<uint32_t>(leftSpacer) +
                                 static_cast<uint32_t>(rightSpacer) + static_cast<uint32_t>(topSpacer) +
                                 static_cast<uint32_t>(bottomSpacer));
}

}  // namespace zun::gui::border
