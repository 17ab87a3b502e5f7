/*
 * Paints a KWBar, then overlays the stretch between value and limit in limitColor, using the bar's
 * own scale for both ends.
 */
#include "gui/KWLimitedBar.h"

#include "kestavel/FrameBuffer.h"

namespace zun::gui {

KWLimitedBar::KWLimitedBar(int32_t direction, int32_t min, int32_t max, int32_t limit, int32_t value)
    : KWBar(direction, min, max, value), limit(limit) {}

void KWLimitedBar::paint(FrameBuffer& fb) {
    KWBar::paint(fb);
    // With max = min the scaled positions mean nothing: no mark.
    if (max == min) return;
    int32_t ax = getAbsX();
    int32_t ay = getAbsY();
    int32_t extent = direction == VERTICAL ? height : width;
    int32_t e = scale(extent, value, min, max);
    int32_t f = scale(extent, limit, min, max);
    // Vertical bars grow from the bottom, so the stretch runs from height - f down to height - e;
    // horizontal ones run from e to f, each across the full thickness.
    if (direction == VERTICAL)
        fb.fillRect(ax, ay + height - f, width, f - e, limitColor);
    else
        fb.fillRect(ax + e, ay, f - e, height, limitColor);
}

void KWLimitedBar::setLimit(int32_t newLimit) { limit = newLimit; }
int32_t KWLimitedBar::getLimit() const { return limit; }
void KWLimitedBar::setLimitColor(uint32_t color) { limitColor = color; }
uint32_t KWLimitedBar::getLimitColor() const { return limitColor; }

}  // namespace zun::gui
