#pragma once

#include <cstdint>
#include <memory>

#include "gui/layout/KWLayoutManager.h"

namespace zun::gui::layout {

// Places the visible children left to right and wraps into rows, with hGap
// and vGap between the children and around them; sizes are not changed.
// Shared: one instance per pair of gaps.
class KWFlowLayoutManager : public KWLayoutManager {
public:
    // The cached layout with these gaps, made on the first request.
    static std::shared_ptr<KWFlowLayoutManager> getInstance(int32_t hGap, int32_t vGap);

    // Nothing for a container without children; hidden children keep their place.
    void doLayout(KWContainer& container) override;
    int32_t getWidth() const override { return width; }
    int32_t getHeight() const override { return height; }

    int32_t hGap;
    int32_t vGap;
    int32_t width = 0;
    int32_t height = 0;

private:
    KWFlowLayoutManager(int32_t hGap, int32_t vGap);
};

}  // namespace zun::gui::layout
