/*
 * Lays children out in columns of equal width worked out from the container width, and records the
 * extent they cover.
 */
#include "gui/layout/KWGridLayoutManager.h"

#include <algorithm>

#include "gui/KWContainer.h"

namespace zun::gui::layout {

KWGridLayoutManager::KWGridLayoutManager(int32_t columns) : columns(columns) {}

KWGridLayoutManager::KWGridLayoutManager(int32_t columns, int32_t hGap, int32_t vGap)
    : hGap(hGap), vGap(vGap), columns(columns) {}

void KWGridLayoutManager::doLayout(KWContainer& container) {
    // A grid without columns has no cell width; it lays everything out in one column.
    int32_t columnCount = std::max(columns, 1);
    // With width 100, 3 columns and hGap 4: (100 - 16) / 3 = 28, so columns start at x 4, 36 and
    // 68. A child wider than its cell keeps its width, and the overhang shows in rightExtent.
    int32_t cellWidth = (container.getWidth() - (columnCount + 1) * hGap) / columnCount;
    int32_t x = hGap;
    int32_t y = vGap;
    int32_t rowHeight = 0;
    int32_t rightExtent = 0;
    int32_t column = 0;
    auto& children = container.getComponents();
    for (size_t i = 0; i < children.size(); ++i) {
        KWComponent& child = *children[i];
        child.setPos(x, y);
        rowHeight = std::max(rowHeight, child.getHeight());
        rightExtent = std::max(rightExtent, x + hGap + child.getWidth());
        // After the last column the row closes, and the next row starts below the tallest child
        // plus vGap.
        if (column == columnCount - 1) {
            x = hGap;
            y = y + rowHeight + vGap;
            rowHeight = 0;
            column = 0;
        } else {
            x = x + cellWidth + hGap;
            ++column;
        }
    }
    width = rightExtent;
    height = y + rowHeight + vGap;
}

}  // namespace zun::gui::layout
