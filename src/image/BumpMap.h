#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/Bitmap.h"
#include "image/NormalMap.h"

namespace zun::image {

// An indexed grey height map (the height is the blue channel of a pixel's
// palette colour) that the tools shape through its palette and turn into a
// normal map. Palette operations return a new map that shares the indices.
class BumpMap : public Bitmap {
public:
    static constexpr float NORM_STEP = 50.0f;

    // An indexed height map, transparency TRANS_OPAQUE.
    BumpMap(std::string name, int32_t width, int32_t height, Palette newPal, Indices indices);
    // The name, size, palette and indices of src re-indexed to 256 colours,
    // turned grey first unless isGrayScaled.
    BumpMap(Bitmap& src, bool isGrayScaled);
    explicit BumpMap(Bitmap& src) : BumpMap(src, false) {}

    // The mip chain, each level re-indexed to 256 colours as a height map.
    void buildMipMaps() override;
    // Stretches the heights of the opaque colours onto 0..255 as greys;
    // transparent colours become 0.
    virtual std::shared_ptr<BumpMap> normalize();
    // Adds t to each channel of the opaque colours, clamped to 0..255.
    virtual std::shared_ptr<BumpMap> translate(int32_t t);
    // Opaque colours become the grey 255 - height.
    virtual std::shared_ptr<BumpMap> invert();
    // Each channel c of the opaque colours becomes round(scale * (c - 128) + 128), clamped.
    virtual std::shared_ptr<BumpMap> contrast(float scale);
    // Each channel c becomes round(scale * c), clamped to 0..255.
    virtual std::shared_ptr<BumpMap> scalePalette(float scale);
    // The normals of the height field (neighbours to the right and below,
    // wrapping), RGB-coded with alpha 0xFF; transparent pixels give 0.
    virtual std::shared_ptr<NormalMap> toNormalMap();
    // A 3 x 3 blur of the heights (wrapping), re-indexed to 256 colours.
    virtual std::shared_ptr<BumpMap> blur8();

protected:
    const char* className() const override { return "zun::image::BumpMap"; }

private:
    // A map over the same indices whose palette is each colour passed through f.
    template <typename F>
    std::shared_ptr<BumpMap> mapPalette(F f) const;
    // The heights of every pixel; transparent colours count as 0 when asked.
    std::vector<int32_t> heights(bool transparentAsZero) const;
    // A height map of the given ARGB pixels re-indexed to 256 colours.
    static std::shared_ptr<BumpMap> reindexed(Bitmap& argb);
};

}  // namespace zun::image
