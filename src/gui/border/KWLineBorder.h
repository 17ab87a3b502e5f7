#pragma once

#include <cstddef>
#include <cstdint>

#include "gui/border/KWBorder.h"

namespace zun::gui::border {

// Nested one-pixel outlines in one colour, thickness of them, each one pixel
// further in. Equal when all six values are equal.
class KWLineBorder : public KWBorder {
public:
    KWLineBorder(uint32_t color, int32_t thickness, int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Nothing when thickness < 1; drawn under the current clip rectangle.
    void paint(zun::kestavel::FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) override;
    void setSpacer(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    int32_t getLeftSpacer() const override { return leftSpacer; }
    int32_t getTopSpacer() const override { return topSpacer; }
    int32_t getRightSpacer() const override { return rightSpacer; }
    int32_t getBottomSpacer() const override { return bottomSpacer; }

    bool operator==(const KWLineBorder& other) const;
    // The sum of the six values.
    size_t hash() const;

    uint32_t color;
    int32_t thickness;
    int32_t leftSpacer;
    int32_t rightSpacer;
    int32_t topSpacer;
    int32_t bottomSpacer;
};

}  // namespace zun::gui::border
