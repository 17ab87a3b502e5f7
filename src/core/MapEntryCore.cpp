/*
 * Implements the draw order and the redraw bookkeeping: the setters store the current projection,
 * needsRedraw compares it with the last-drawn copy, and updateScreenState, run after drawing,
 * makes the copy match.
 */
#include "core/MapEntryCore.h"

#include <limits>

namespace quilmar::core {

int32_t MapEntryCore::compareTo(const MapEntryCore& obj) const {
    int32_t y = getY();
    int32_t otherY = obj.getY();
    if (y < otherY) return -1;
    if (y > otherY) return 1;

    float key = getV() + static_cast<float>(getDepth()) - 1.0f;
    float otherKey = obj.getV() + static_cast<float>(obj.getDepth()) - 1.0f;
    if (otherKey > key) return -1;
    if (otherKey < key) return 1;

    float u = getU();
    float otherU = obj.getU();
    // Reversed against the key test: the smaller u answers 1, so at equal height and key the
    // larger u is drawn first.
    if (otherU > u) return 1;
    if (otherU < u) return -1;
    return 0;
}

void MapEntryCore::updateScreenState() {
    ScreenCoords& s = screenCoords;
    s.lastAbsSx = s.absSx;
    s.lastAbsSy = s.absSy;
    s.lastWidth = s.width;
    s.lastHeight = s.height;
    s.lastSelected = s.isSelected;
    s.lastOcclusion = s.occlusion;
}

void MapEntryCore::resetScreenState() {
    ++screenStateChanges;
    // needsRedraw compares only x, y and selection, so this sentinel makes it true unless both
    // current coordinates are the int32 minimum.
    screenCoords.lastAbsSx = std::numeric_limits<int32_t>::min();
    screenCoords.lastAbsSy = std::numeric_limits<int32_t>::min();
}

bool MapEntryCore::needsRedraw() const {
    const ScreenCoords& s = screenCoords;
    return s.lastAbsSx != s.absSx || s.lastAbsSy != s.absSy || s.lastSelected != s.isSelected;
}

}  // namespace quilmar::core
