/*
 * Tests a height map whose pixels are indices into a 256-entry grey palette. It covers building
 * one from a colour bitmap and palette transforms that return new maps over the same index buffer.
 * It also covers normals of the height field, an eight-neighbour blur and mip-map levels. Every
 * map except the first is built through bump(), so each index picks a palette grey. Palette
 * entries that bump() does not fill stay zero, and the tests read those as transparent.
 */
#include "image/BumpMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using zun::image::Bitmap;
using zun::image::BumpMap;
using zun::image::NormalMap;

namespace {

// Puts g into red, green and blue under full alpha; grey(0x60) is 0xFF606060. Values above 255
// would spill into the next channel, so callers pass 0..255.
uint32_t grey(uint32_t g) { return 0xFF000000u | g << 16 | g << 8 | g; }

// A height map over the given greys (index i has grey greys[i]); entry 255 is transparent.
std::shared_ptr<BumpMap> bump(int w, int h, const std::vector<uint32_t>& greys, std::vector<uint8_t> indices) {
    // All 256 entries start at zero, so an index past greys.size() reads a fully transparent black
    // entry.
    auto palette = std::make_shared<std::vector<uint32_t>>(256, 0u);
    for (size_t i = 0; i < greys.size(); ++i) (*palette)[i] = grey(greys[i]);
    return std::make_shared<BumpMap>("bump", w, h, palette,
                                     std::make_shared<std::vector<uint8_t>>(std::move(indices)));
}

TEST(BumpMapTest, MadeFromAColourImage) {
    Bitmap colour("c.png", 2, 1, std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0xFF306090, 0}),
                  Bitmap::TRANS_ALPHA);
    BumpMap b(colour);
    EXPECT_EQ(b.name, "c.png");
    EXPECT_EQ(b.width, 2);
    EXPECT_EQ(b.transparency, Bitmap::TRANS_OPAQUE);
    // The source pixel 0xFF306090 has green 0x60, and its channel mean is also 0x60, so this check
    // accepts either rule; the alpha-zero pixel stays 0.
    EXPECT_EQ(b.getPixel(0, 0), grey(0x60));
    EXPECT_EQ(b.getPixel(1, 0), 0u);
}

TEST(BumpMapTest, PaletteOperationsShareTheIndices) {
    auto b = bump(3, 1, {10, 60, 110}, {0, 1, 2});
    (*b->palette)[3] = 0x00FFFFFF;  // transparent
    // normalize stretches the used greys 10..110 onto 0..255. 60 lies at 50 percent and gives
    // round(50 * 2.55) = 128; the transparent entry 3 comes out as 0.
    auto n = b->normalize();
    // Compares the index handles, so the normalised map must reuse the same index buffer as its
    // source.
    EXPECT_EQ(n->indices, b->indices);
    EXPECT_EQ((*n->palette)[0], grey(0));
    EXPECT_EQ((*n->palette)[1], grey(128));  // round(50 * 2.55)
    EXPECT_EQ((*n->palette)[2], grey(255));
    EXPECT_EQ((*n->palette)[3], 0u);
    // translate clamps each result: 60 + 200 gives 255 and 10 - 20 gives 0. Unlike normalize, it
    // leaves the transparent entry 3 unchanged at 0x00FFFFFF.
    EXPECT_EQ((*b->translate(200)->palette)[1], grey(255));
    EXPECT_EQ((*b->translate(-20)->palette)[0], grey(0));
    EXPECT_EQ((*b->translate(5)->palette)[3], 0x00FFFFFFu);
    // invert gives 255 - g, so 10 becomes 245.
    EXPECT_EQ((*b->invert()->palette)[0], grey(245));
    EXPECT_EQ((*b->contrast(2)->palette)[1], grey(0));    // 2 * (60 - 128) + 128 < 0
    EXPECT_EQ((*b->contrast(2)->palette)[2], grey(92));   // 2 * (110 - 128) + 128
    // scalePalette multiplies and clamps: 60 * 1.5 is 90, and 110 * 3 = 330 is cut to 255.
    EXPECT_EQ((*b->scalePalette(1.5f)->palette)[1], grey(90));
    EXPECT_EQ((*b->scalePalette(3)->palette)[2], grey(255));
}

TEST(BumpMapTest, NormalsOfTheHeightField) {
    auto flat = bump(2, 2, {100}, {0, 0, 0, 0});
    // A flat field has the normal (0, 0, 1), encoded as red 0x80, green 0x80 and blue 0xFF under
    // full alpha for every pixel.
    auto normals = flat->toNormalMap();
    EXPECT_EQ(*normals->pixels, std::vector<uint32_t>(4, 0xFF8080FF));
    // Height rises by 50 to the right: the normal (-2500, 0, 2500) normalised.
    auto slope = bump(2, 1, {0, 50}, {0, 1});
    // Red carries the x component -0.7071, green the zero y component as 128 and blue the z
    // component; both signed components pass through encodeChannel.
    uint32_t n = (*slope->toNormalMap()->pixels)[0];
    EXPECT_EQ(n, 0xFF000000u | NormalMap::encodeChannel(-0.70710677f) << 16 | 128u << 8 |
                     NormalMap::encodeChannel(0.70710677f));
    // Index 1 points at an entry bump() left at zero, so the normal pixel there stays 0.
    auto holed = bump(2, 1, {100}, {0, 1});  // entry 1 is transparent (0)
    EXPECT_EQ((*holed->toNormalMap()->pixels)[1], 0u);
}

TEST(BumpMapTest, BlurWeighsNeighbours) {
    auto flat = bump(3, 3, {100}, std::vector<uint8_t>(9, 0));
    // The weights are 0.42 for the centre, 0.09 for each edge neighbour and 0.055 for each
    // diagonal one. Each term is rounded by adding 0.5 and truncating, which lifts 100 to 102.
    // Border and corner pixels also give 102, so neighbours off the edge must be read as if the
    // map went on.
    auto blurred = flat->blur8();
    // 42 + 4 * 9 + 4 * (int)(5.5 + 0.5) = 102 everywhere.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(blurred->getPixel(x, y), grey(102));
    auto spot = bump(3, 3, {0, 200}, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    auto spread = spot->blur8();
    // Only the centre holds 200. Each pixel takes 200 times the weight it has for the centre: 0.42
    // at the centre, 0.09 gives 18 at an edge neighbour and 0.055 gives 11 at a corner.
    EXPECT_EQ(spread->getPixel(1, 1), grey(84));  // (int)(200 * 0.42 + 0.5)
    EXPECT_EQ(spread->getPixel(0, 1), grey(18));
    EXPECT_EQ(spread->getPixel(0, 0), grey(11));
}

TEST(BumpMapTest, MipLevelsAreHeightMaps) {
    std::vector<uint8_t> indices(16);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 2);
    auto b = bump(4, 4, {0, 200}, indices);
    // The columns alternate between greys 0 and 200, so each 2x2 block of the 4x4 map averages to
    // 100 on the 2x2 level at index 1. That level must again be a BumpMap with its own palette.
    b->buildMipMaps();
    ASSERT_EQ(b->mipMaps.size(), 2u);
    auto* level = dynamic_cast<BumpMap*>(b->mipMaps[1]);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->width, 2);
    EXPECT_TRUE(level->palette);
    EXPECT_EQ(level->getPixel(0, 0), grey(100));
}

}  // namespace
