#pragma once

#include <cstdint>

#include "gui/layout/KWLayoutManager.h"

namespace zun::gui::layout {

// Places every child, hidden ones too, into a fixed number of equal-width
// columns, row by row; sizes are not changed.
class KWGridLayoutManager : public KWLayoutManager {
public:
    explicit KWGridLayoutManager(int32_t columns);
    KWGridLayoutManager(int32_t columns, int32_t hGap, int32_t vGap);

    void doLayout(KWContainer& container) override;
    int32_t getWidth() const override { return width; }
    int32_t getHeight() const override { return height; }

    int32_t hGap = 0;
    int32_t vGap = 0;
    int32_t columns;
    int32_t width = 0;
    int32_t height = 0;
};

}  // namespace zun::gui::layout
