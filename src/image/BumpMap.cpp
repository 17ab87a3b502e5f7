/*
 * Builds and reshapes 256-colour grey height maps, where a pixel's height is the blue byte of its
 * palette colour. The constructors and reindexed reduce ARGB pixels to at most 256 palette
 * entries. The palette edits (normalize, translate, invert, contrast, scalePalette) all go through
 * mapPalette: they rewrite only the palette copy and share the original index buffer. toNormalMap
 * and blur8 read every pixel through heights and work on that height array. blur8 writes ARGB
 * greys, which reindexed turns back into an indexed map.
 */
#include "image/BumpMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/Convert.h"

namespace zun::image {

using zun::tools::Convert;

namespace {

// Keeps an intermediate result in 0..255 so that shifting it into a channel never spills into the
// neighbouring byte.
uint32_t clamp255(int32_t v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); }

// Puts the same byte g into red, green and blue with alpha 0xFF, so for example g = 0x40 gives
// 0xFF404040.
uint32_t greyOf(uint32_t g) { return 0xFF000000u | g << 16 | g << 8 | g; }

// Any non-zero alpha counts as opaque, so half-transparent entries are still edited and still get
// normals.
bool opaque(uint32_t c) { return (c >> 24) != 0; }

// The colour with each of red, green and blue passed through f, alpha kept.
template <typename F>
uint32_t eachChannel(uint32_t c, F f) {
    return (c & 0xFF000000u) | f((c >> 16) & 0xFF) << 16 | f((c >> 8) & 0xFF) << 8 | f(c & 0xFF);
}

}  // namespace

BumpMap::BumpMap(std::string name, int32_t width, int32_t height, Palette newPal, Indices indices)
    : Bitmap(std::move(name), width, height, std::move(newPal), std::move(indices), TRANS_OPAQUE) {}

// If the indexed bitmap has no palette, 256 black transparent entries are used, so later palette
// lookups never go through a null pointer.
BumpMap::BumpMap(Bitmap& src, bool isGrayScaled) {
    std::shared_ptr<Bitmap> indexed =
        isGrayScaled ? src.getIndexedBitmap(256) : src.grayScale()->getIndexedBitmap(256);
    name = indexed->name;
    width = maxWidth = indexed->width;
    height = maxHeight = indexed->height;
    palette = indexed->palette ? indexed->palette : std::make_shared<std::vector<uint32_t>>(256, 0u);
    auto plain = indexed->plainIndices();
    // The plain indices are copied into a new vector that this map owns.
    indices = std::make_shared<std::vector<uint8_t>>(plain->begin(), plain->end());
    transparency = TRANS_OPAQUE;
}

template <typename F>
std::shared_ptr<BumpMap> BumpMap::mapPalette(F f) const {
    // A missing palette is treated as empty, and resize then pads or truncates it to exactly 256
    // entries. Padding uses 0, which is transparent, so f sees every possible index.
    auto colors = std::make_shared<std::vector<uint32_t>>(palette ? *palette : std::vector<uint32_t>());
    colors->resize(256, 0u);
    for (uint32_t& c : *colors) c = f(c);
    auto out = std::make_shared<BumpMap>(name, width, height, colors, indices);
    // isRLE and lineOffsets are carried over because the indices pointer is handed over unchanged.
    out->isRLE = isRLE;
    out->lineOffsets = lineOffsets;
    return out;
}

std::shared_ptr<BumpMap> BumpMap::normalize() {
    // low and high start inverted so that the first opaque entry sets both; only opaque entries
    // take part.
    int32_t low = 255, high = 0;
    bool any = false;
    if (palette) {
        for (uint32_t c : *palette) {
            if (!opaque(c)) continue;
            any = true;
            low = std::min(low, static_cast<int32_t>(c & 0xFF));
            high = std::max(high, static_cast<int32_t>(c & 0xFF));
        }
    }
    // With low 50 and high 150, factor is 2.55, so height 50 maps to 0 and 150 maps to 255. If no
    // entry is opaque, or all opaque heights are equal, factor is 0 and every opaque entry becomes
    // opaque black.
    float factor = any && high > low ? 255.0f / static_cast<float>(high - low) : 0.0f;
    return mapPalette([low, factor](uint32_t c) -> uint32_t {
        // Transparent entries become 0, which also clears their alpha.
        if (!opaque(c)) return 0;
        return greyOf(
            clamp255(Convert::roundHalfUpToInt(static_cast<float>(static_cast<int32_t>(c & 0xFF) - low) * factor)));
    });
}

// Alpha and transparent entries are left unchanged. For example, t = -20 turns channel 10 into 0
// and channel 250 into 230.
std::shared_ptr<BumpMap> BumpMap::translate(int32_t t) {
    return mapPalette([t](uint32_t c) {
        if (!opaque(c)) return c;
        return eachChannel(c, [t](uint32_t v) { return clamp255(static_cast<int32_t>(v) + t); });
    });
}

// Only the blue byte is read, so a non-grey opaque colour comes out grey. Transparent entries are
// kept unchanged.
std::shared_ptr<BumpMap> BumpMap::invert() {
    return mapPalette([](uint32_t c) { return opaque(c) ? greyOf(255 - (c & 0xFF)) : c; });
}

// The pivot is 128. With scale 2, channel 100 becomes 2 × (100 - 128) + 128 = 72, and channel 200
// becomes 272, which is clamped to 255.
std::shared_ptr<BumpMap> BumpMap::contrast(float scale) {
    return mapPalette([scale](uint32_t c) {
        if (!opaque(c)) return c;
        return eachChannel(c, [scale](uint32_t v) {
            return clamp255(
                Convert::roundHalfUpToInt(scale * static_cast<float>(static_cast<int32_t>(v) - 128) + 128.0f));
        });
    });
}

// Unlike the other edits, this one also scales the colour channels of transparent entries. Alpha
// is kept in every case.
std::shared_ptr<BumpMap> BumpMap::scalePalette(float scale) {
    return mapPalette([scale](uint32_t c) {
        return eachChannel(
            c, [scale](uint32_t v) { return clamp255(Convert::roundHalfUpToInt(scale * static_cast<float>(v))); });
    });
}

// An index outside the palette reads as colour 0, so it gives height 0 and counts as transparent.
std::vector<int32_t> BumpMap::heights(bool transparentAsZero) const {
    auto plain = plainIndices();
    std::vector<int32_t> out(plain->size());
    for (size_t i = 0; i < plain->size(); ++i) {
        uint32_t c = palette && (*plain)[i] < palette->size() ? (*palette)[(*plain)[i]] : 0;
        out[i] = transparentAsZero && !opaque(c) ? 0 : static_cast<int32_t>(c & 0xFF);
    }
    return out;
}

// heights(false) means a transparent neighbour still contributes its blue byte to the slopes of an
// opaque pixel.
std::shared_ptr<NormalMap> BumpMap::toNormalMap() {
    auto plain = plainIndices();
    std::vector<int32_t> h = heights(false);
    auto out = std::make_shared<std::vector<uint32_t>>(h.size(), 0u);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            uint32_t c = palette && (*plain)[i] < palette->size() ? (*palette)[(*plain)[i]] : 0;
            if (!opaque(c)) continue;
            // The forward neighbour wraps to column 0 on the last column and to row 0 on the last
            // row, so the map tiles without a seam.
            size_t right = static_cast<size_t>(y) * width + (x + 1 < width ? x + 1 : 0);
            size_t below = static_cast<size_t>(y + 1 < height ? y + 1 : 0) * width + x;
            float dx = static_cast<float>(h[right] - h[i]);
            float dy = static_cast<float>(h[below] - h[i]);
            // nz is NORM_STEP squared, which is always positive, so length is never 0. On a flat
            // area dx = dy = 0, which gives (0, 0, 1), and the blue channel encodes to 255.
            float nx = -NORM_STEP * dx, ny = -NORM_STEP * dy, nz = NORM_STEP * NORM_STEP;
            float length = std::sqrt(nx * nx + ny * ny + nz * nz);
            (*out)[i] = 0xFF000000u | NormalMap::encodeChannel(nx / length) << 16 |
                        NormalMap::encodeChannel(ny / length) << 8 | NormalMap::encodeChannel(nz / length);
        }
    }
    return std::make_shared<NormalMap>(name, width, height, out);
}

// Transparent pixels count as height 0 here, so they darken the opaque pixels next to them.
std::shared_ptr<BumpMap> BumpMap::blur8() {
    std::vector<int32_t> h = heights(true);
    auto out = std::make_shared<std::vector<uint32_t>>(h.size(), 0u);
    // Each weighted term is rounded on its own by adding 0.5 and truncating. Heights are never
    // negative, so this rounds half up.
    auto term = [](int32_t value, float weight) {
        return static_cast<int32_t>(static_cast<float>(value) * weight + 0.5f);
    };
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            int32_t sum = 0;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    // Adding width before taking % keeps the index non-negative at x = 0, so the
                    // blur wraps at the edges.
                    int32_t nx = (x + dx + width) % width;
                    int32_t ny = (y + dy + height) % height;
                    // The weights sum to 1: 0.42 for the centre, plus 4 × 0.09 for the edge
                    // neighbours, plus 4 × 0.055 for the corners. A flat area therefore keeps its
                    // height, apart from rounding.
                    float weight = dx == 0 && dy == 0 ? 0.42f : (dx == 0 || dy == 0 ? 0.09f : 0.055f);
                    sum += term(h[static_cast<size_t>(ny) * width + nx], weight);
                }
            }
            (*out)[static_cast<size_t>(y) * width + x] = greyOf(clamp255(sum));
        }
    }
    Bitmap grey(name, width, height, out, TRANS_OPAQUE);
    // The output is ARGB grey, so it is indexed again to become a BumpMap.
    return reindexed(grey);
}

// Palette and indices come from getIndexedBitmap(256), and the indices are copied into a fresh
// vector owned by the new map.
std::shared_ptr<BumpMap> BumpMap::reindexed(Bitmap& argb) {
    std::shared_ptr<Bitmap> indexed = argb.getIndexedBitmap(256);
    auto plain = indexed->plainIndices();
    return std::make_shared<BumpMap>(indexed->name, indexed->width, indexed->height, indexed->palette,
                                     std::make_shared<std::vector<uint8_t>>(plain->begin(), plain->end()));
}

// Each level handed over by buildMipChain is turned into a 256-colour height map by reindexed.
void BumpMap::buildMipMaps() {
    buildMipChain([](std::shared_ptr<Bitmap> level) -> std::shared_ptr<Bitmap> { return reindexed(*level); });
}

}  // namespace zun::image
