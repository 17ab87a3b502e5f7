#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gui/border/KWBorder.h"
#include "gui/border/KWBorderSet.h"

namespace zun::gui::border {

// A frame of eight theme pictures: the four corners drawn once, the four edges
// tiled between them. Equal when the border sets and the spacers are equal.
class KWBitmapBorder : public KWBorder {
public:
    explicit KWBitmapBorder(std::shared_ptr<KWBorderSet> borderSet);
    KWBitmapBorder(std::shared_ptr<KWBorderSet> borderSet, int32_t left, int32_t top, int32_t right,
                   int32_t bottom);

    void setSpacer(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    int32_t getLeftSpacer() const override { return leftSpacer; }
    int32_t getTopSpacer() const override { return topSpacer; }
    int32_t getRightSpacer() const override { return rightSpacer; }
    int32_t getBottomSpacer() const override { return bottomSpacer; }
    // Corners under the current clip; each edge replaces the clip with its own
    // strip, and the last edge's strip is left as the clip rectangle.
    void paint(zun::kestavel::FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) override;

    bool operator==(const KWBitmapBorder& other) const;
    // The set's hash plus the four spacers.
    size_t hash() const;

    std::shared_ptr<KWBorderSet> borderSet;
    int32_t leftSpacer = 0;
    int32_t topSpacer = 0;
    int32_t rightSpacer = 0;
    int32_t bottomSpacer = 0;
};

}  // namespace zun::gui::border
