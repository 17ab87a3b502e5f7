/*
 * Lays out a container's visible children in wrapping rows inside the border's spacers, and shares
 * one layout object per pair of gaps through a program-wide cache.
 */
#include "gui/layout/KWFlowLayoutManager.h"

#include <algorithm>
#include <vector>

#include "gui/KWContainer.h"
#include "gui/border/KWBorder.h"

namespace zun::gui::layout {

namespace {

std::vector<std::shared_ptr<KWFlowLayoutManager>>& cache() {
    static std::vector<std::shared_ptr<KWFlowLayoutManager>> layouts;
    return layouts;
}

}  // namespace

KWFlowLayoutManager::KWFlowLayoutManager(int32_t hGap, int32_t vGap) : hGap(hGap), vGap(vGap) {}

std::shared_ptr<KWFlowLayoutManager> KWFlowLayoutManager::getInstance(int32_t hGap, int32_t vGap) {
    // Linear search. Gaps changed on a returned instance change them for every container using it
    // and for later lookups.
    for (const auto& layout : cache())
        if (layout->hGap == hGap && layout->vGap == vGap) return layout;
    auto layout = std::shared_ptr<KWFlowLayoutManager>(new KWFlowLayoutManager(hGap, vGap));
    cache().push_back(layout);
    return layout;
}

void KWFlowLayoutManager::doLayout(KWContainer& container) {
    auto& children = container.getComponents();
    if (children.empty()) return;
    auto border = container.getBorder();
    int32_t left = border ? border->getLeftSpacer() : 0;
    int32_t top = border ? border->getTopSpacer() : 0;
    int32_t right = border ? border->getRightSpacer() : 0;
    int32_t w = container.getWidth();

    // Example: with w 100, no border, hGap 5 and children 40 wide, the first goes at x 5 (next 50)
    // and the second at 50 (next 95). The third's next would be 140 > 100, so it wraps to x 5 on a
    // new row.
    int32_t x = hGap + left;
    int32_t y = top + vGap;
    int32_t rowHeight = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        KWComponent& child = *children[i];
        if (!child.isVisible()) continue;
        int32_t next = x + child.getWidth() + hGap;
        if (next > w - right) {
            x = left + hGap;
            y = y + rowHeight + vGap;
            rowHeight = 0;
            next = left + hGap + child.getWidth() + hGap;
        }
        child.setPos(x, y);
        // The row height is the tallest child placed so far in the row, so the next row starts
        // below it plus vGap.
        rowHeight = std::max(rowHeight, child.getHeight());
        x = next;
    }
    // These results live in the shared instance, so getWidth and getHeight report the container
    // laid out last.
    width = w - left - right;
    height = y + rowHeight + vGap;
}

}  // namespace zun::gui::layout
