// The transformations of Bitmap: scaling, halving, mip chains, blending and the
// tool operations.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "image/DesktopImage.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"

using quilmar::sdl::SDLWrapper;
using testsupport::LogCapture;
using zun::image::Bitmap;
using zun::image::DesktopImage;

namespace {

// An ARGB array bitmap named "img", with alpha transparency unless told otherwise.
std::shared_ptr<Bitmap> argb(int w, int h, std::vector<uint32_t> pixels, int8_t transparency = Bitmap::TRANS_ALPHA) {
    return std::make_shared<Bitmap>("img", w, h, std::make_shared<std::vector<uint32_t>>(std::move(pixels)),
                                    transparency);
}

// Writes each row through the surface's pitch, since a surface row can be longer than w words.
std::shared_ptr<Bitmap> surface(int w, int h, const std::vector<uint32_t>& pixels) {
    SDL_Surface* s = SDLWrapper::createSurface32(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = pixels[y * w + x];
    return std::make_shared<Bitmap>("tex", s);
}

// Reads through getPixel, so bitmaps of any storage can be compared as plain words.
std::vector<uint32_t> pixelsOf(const Bitmap& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) out.push_back(b.getPixel(x, y));
    return out;
}

// Pads the palette to the full 256 entries with zeros.
Bitmap::Palette palette(std::vector<uint32_t> colors) {
    colors.resize(256, 0);
    return std::make_shared<std::vector<uint32_t>>(std::move(colors));
}

class BitmapTransformTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(testsupport::startDisplay());
    }
};

TEST_F(BitmapTransformTest, ScaleTakesFixedPointSteps) {
    auto same = argb(3, 1, {1, 2, 3});
    // Scaling to the current size returns the same object, not a copy.
    EXPECT_EQ(same->scale(3, 1), same);
    // 3 to 2: the step is (int)(1.5 * 32768 + 0.5) = 49152, so columns 0 and 1.
    struct Case {
        int sw, sh;
        std::vector<uint32_t> source;
        int nw, nh;
        std::vector<uint32_t> expected;
    };
    // Source column x * step >> 15. For 2 to 4 the step is 16384, so columns 0, 0, 1, 1. For 2
    // rows to 3 it is 21845, so rows 0, 0, 1.
    const Case cases[] = {
        {3, 1, {0xFF000001, 0xFF000002, 0xFF000003}, 2, 1, {0xFF000001, 0xFF000002}},
        {2, 1, {0xFF00000A, 0xFF00000B}, 4, 1, {0xFF00000A, 0xFF00000A, 0xFF00000B, 0xFF00000B}},
        {2, 2, {1, 2, 3, 4}, 1, 1, {1}},
        {1, 2, {7, 8}, 2, 3, {7, 7, 7, 7, 8, 8}},
    };
    for (const Case& c : cases) {
        auto array = argb(c.sw, c.sh, c.source);
        auto scaled = array->scale(c.nw, c.nh);
        EXPECT_EQ(*scaled->pixels, c.expected);
        EXPECT_EQ(scaled->name, "img");
        EXPECT_EQ(scaled->transparency, Bitmap::TRANS_ALPHA);
        // The same cases through a 32-bit surface give the same pixels, keep the name "tex" and
        // come out opaque.
        auto s = surface(c.sw, c.sh, c.source);
        auto scaledSurface = s->scale(c.nw, c.nh);
        ASSERT_NE(scaledSurface->sdlImagePtr, nullptr);
        EXPECT_EQ(scaledSurface->width, c.nw);
        EXPECT_EQ(scaledSurface->name, "tex");
        EXPECT_EQ(scaledSurface->transparency, Bitmap::TRANS_OPAQUE);
        EXPECT_EQ(pixelsOf(*scaledSurface), c.expected);
        s->unload();
        scaledSurface->unload();
    }
}

TEST_F(BitmapTransformTest, ScaleClampsToTheLastRowAndColumn) {
    // 1 to 40000: the step (int)(0.8192 + 0.5) = 1 would reach column 1 at the end.
    auto wide = argb(1, 1, {0xFF123456})->scale(40000, 1);
    EXPECT_EQ(*wide->pixels, std::vector<uint32_t>(40000, 0xFF123456));
    auto high = argb(1, 1, {0xFF123456})->scale(1, 40000);
    EXPECT_EQ(*high->pixels, std::vector<uint32_t>(40000, 0xFF123456));
    // A surface scaled to 16000 x 2 still holds the source colour at its last pixel.
    auto s = surface(1, 1, {0xFF654321});
    auto scaled = s->scale(16000, 2);
    EXPECT_EQ(scaled->getPixel(15999, 1), 0xFF654321u);
    s->unload();
    scaled->unload();
}

TEST_F(BitmapTransformTest, ScaleOfIndexedAndCodedBitmaps) {
    Bitmap indexed("idx", 2, 1, palette({0, 0xFF111111, 0xFF222222}),
                   std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2}), Bitmap::TRANS_COLOR_KEY);
    auto scaled = indexed.scale(4, 1);
    // Indices are scaled like words, and the result shares the same palette object.
    EXPECT_EQ(*scaled->indices, (std::vector<uint8_t>{1, 1, 2, 2}));
    EXPECT_EQ(scaled->palette, indexed.palette);
    auto coded = argb(2, 1, {0, 0xFF000001});
    // Once coded by doRLE the bitmap cannot be scaled: scale returns null and logs at INFO.
    coded->doRLE();
    LogCapture log;
    EXPECT_EQ(coded->scale(4, 4), nullptr);
    EXPECT_NE(log.lines().find("INFO: we are in big trouble"), std::string::npos);
}

TEST_F(BitmapTransformTest, ScalingAnIndexedSurfaceEndsTheProcess) {
    Bitmap s8("s8", SDLWrapper::createSurface8(2, 2, false));
    // Scaling an 8-bit surface ends the process with code 255.
    EXPECT_EXIT(s8.scale(4, 4), ::testing::ExitedWithCode(255), "");
    s8.unload();
}

TEST_F(BitmapTransformTest, ScaleKeepsTheLayoutOfA24BitSurface) {
    SDL_Surface* s24 = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    uint8_t* p = static_cast<uint8_t*>(s24->pixels);
    p[0] = 0x33, p[1] = 0x22, p[2] = 0x11, p[3] = 0x66, p[4] = 0x55, p[5] = 0x44;
    // A 24-bit source is scaled into a 32-bit surface with the same red mask. Pixel 3 comes from
    // source pixel 1, whose bytes 66 55 44 read as 0x445566.
    SDL_Surface* scaled = Bitmap::nativeScale(s24, 4, 1);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->format->BitsPerPixel, 32);
    EXPECT_EQ(scaled->format->Rmask, 0xFF0000u);
    EXPECT_EQ(SDLWrapper::getImagePixel(scaled, 3, 0), 0x445566u);
    SDLWrapper::freeImage(s24);
    SDLWrapper::freeImage(scaled);
}

TEST_F(BitmapTransformTest, HalvingAveragesPairs) {
    // Red and green lose their lowest bit before averaging, blue does not.
    std::vector<uint32_t> row = {0xFF010101, 0xFF010101, 0xFF010101, 0x01020202, 0x80ABCDEF};
    // The first pair gives 0xFF000001. The second pair averages alpha 0xFF and 0x01 to 0x80 and
    // each colour to 1. The odd fifth pixel is copied unchanged, so 5 becomes 3.
    std::vector<uint32_t> expected = {0xFF000001, 0x80010101, 0x80ABCDEF};
    auto array = argb(5, 1, row);
    auto half = array->halfWidth();
    EXPECT_EQ(*half->pixels, expected);
    EXPECT_EQ(half->width, 3);
    auto s = surface(5, 1, row);
    auto halfSurface = s->halfWidth();
    EXPECT_EQ(halfSurface->width, 3);
    EXPECT_EQ(pixelsOf(*halfSurface), expected);

    // A 1 x 5 column halved in height gives the same three words as the row halved in width.
    auto column = surface(1, 5, row);
    auto halfColumn = column->halfHeight();
    EXPECT_EQ(halfColumn->height, 3);
    EXPECT_EQ(pixelsOf(*halfColumn), expected);
    EXPECT_EQ(*argb(1, 5, row)->halfHeight()->pixels, expected);
    for (auto* b : {s.get(), halfSurface.get(), column.get(), halfColumn.get()}) b->unload();
}

TEST_F(BitmapTransformTest, HalvingAnIndexedSurfaceIsRefused) {
    LogCapture log;
    Bitmap s8("s8", SDLWrapper::createSurface8(4, 4, false));
    // Halving in either direction refuses 8-bit surfaces with null and logs the error.
    EXPECT_EQ(s8.halfWidth(), nullptr);
    EXPECT_EQ(Bitmap::nativeHalfHeight(s8.sdlImagePtr), nullptr);
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap::nativeHalfWidth failed: not a 32-bit surface"),
              std::string::npos);
    // With halving refused, the chain stops at level 0, the bitmap itself.
    s8.buildMipMaps();
    EXPECT_EQ(s8.lastMipMapIndex, 0);
    s8.unload();
}

TEST_F(BitmapTransformTest, MipChains) {
    struct Case {
        int w, h;
        std::vector<std::pair<int, int>> levels;
    };
    // A side is halved, rounding up, only while it is above 2, and the chain ends when both sides
    // are 2 or less: 64 x 16 runs through 8 x 2 to 4 x 2 and 2 x 2.
    const Case cases[] = {
        {2, 2, {{2, 2}}},
        {3, 3, {{3, 3}, {2, 2}}},
        {64, 16, {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 2}, {2, 2}}},
        {1, 5, {{1, 5}, {1, 3}, {1, 2}}},
    };
    for (const Case& c : cases) {
        auto b = surface(c.w, c.h, std::vector<uint32_t>(static_cast<size_t>(c.w) * c.h, 0xFF808080));
        b->buildMipMaps();
        ASSERT_EQ(b->mipMaps.size(), c.levels.size());
        EXPECT_EQ(b->lastMipMapIndex, static_cast<int>(c.levels.size()) - 1);
        EXPECT_EQ(b->mipMaps[0], b.get());
        for (size_t i = 0; i < c.levels.size(); ++i) {
            EXPECT_EQ(b->mipMaps[i]->width, c.levels[i].first);
            EXPECT_EQ(b->mipMaps[i]->height, c.levels[i].second);
            EXPECT_EQ(b->mipMaps[i]->getPixel(0, 0), 0xFF808080u);
        }
        b->buildMipMaps();  // a rebuilt chain frees the old levels
        EXPECT_EQ(b->mipMaps.size(), c.levels.size());
        b->unload();
        EXPECT_EQ(b->sdlImagePtr, nullptr);
        // unload also releases the surface of every level in the chain.
        for (Bitmap* level : b->mipMaps) EXPECT_EQ(level->sdlImagePtr, nullptr);
    }
    auto array = argb(4, 4, std::vector<uint32_t>(16, 5));
    array->buildMipMaps();
    // An ARRAY chain follows the same rule: 4 x 4 then 2 x 2, with the average of equal words
    // unchanged.
    EXPECT_EQ(array->lastMipMapIndex, 1);
    EXPECT_EQ(*array->mipMaps[1]->pixels, std::vector<uint32_t>(4, 5));
}

// Pictures without pixels (SDL_image accepts an 18-byte TGA of 0 x 1 pixels)
// pass every operation as empty pictures, whatever storage they have.
TEST_F(BitmapTransformTest, EmptyPicturesStayEmptyThroughEveryOperation) {
    testsupport::TempDir dir;
    std::string tga(18, '\0');
    tga[2] = 2, tga[14] = 1, tga[16] = 32, tga[17] = 0x28;
    SDL_Surface* loaded = SDLWrapper::loadImage(dir.write("empty.tga", tga), false, true);
    ASSERT_NE(loaded, nullptr);
    struct Case {
        std::shared_ptr<Bitmap> picture;
        int mipLevels;
    };
    // The empty side does not stop the chain: 0 x 5 still halves 5 to 3 to 2, giving three levels.
    const Case cases[] = {
        {std::make_shared<Bitmap>("tga", loaded), 1},
        {surface(0, 5, {}), 3},
        {surface(3, 0, {}), 2},
        {argb(0, 3, {}), 2},
        {argb(5, 0, {}), 3},
        {argb(-1, 2, {}), 1},  // a negative side counts as none
    };
    for (const Case& c : cases) {
        Bitmap& b = *c.picture;
        const int w = b.width, h = b.height;
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        auto copy = b.getCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->width, w);
        EXPECT_EQ(copy->height, h);
        auto halfWidth = b.halfWidth();
        auto halfHeight = b.halfHeight();
        auto scaled = b.scale(2, 2);
        ASSERT_TRUE(halfWidth && halfHeight && scaled);
        // Halving rounds up, for example 5 to 3 and 0 to 0; for -1 the formula gives 1 + (-1) = 0.
        EXPECT_EQ(halfWidth->width, (w & 1) + (w >> 1));
        EXPECT_EQ(halfHeight->height, (h & 1) + (h >> 1));
        EXPECT_EQ(scaled->width, 2);
        // Blending a copy onto itself and building mip maps must pass without error on empty
        // pictures.
        b.blend(*copy);
        b.buildMipMaps();
        EXPECT_EQ(static_cast<int>(b.mipMaps.size()), c.mipLevels);
        for (auto* made : {copy.get(), halfWidth.get(), halfHeight.get(), scaled.get(), &b}) made->unload();
    }
}

TEST_F(BitmapTransformTest, BlendMixesBySourceAlpha) {
    auto dst = surface(3, 1, {0xFF000000, 0x00102030, 0x00405060});
    auto src = surface(3, 1, {0x80FF0000, 0x00FFFFFF, 0xFF0A0B0C});
    dst->blend(*src);
    // The result is dst + (src - dst) * alpha >> 8, with alpha set to 0xFF. Alpha 0x80 over black
    // gives 255 * 128 >> 8 = 0x7F red, alpha 0 leaves dst unchanged, and alpha 0xFF gives 0x0A *
    // 255 >> 8 = 0x09.
    EXPECT_EQ(pixelsOf(*dst), (std::vector<uint32_t>{0xFF7F0000, 0x00102030, 0xFF090A0B}));
    auto arrayDst = argb(3, 1, {0xFF000000, 0x00102030, 0x00405060});
    arrayDst->blend(*argb(3, 1, {0x80FF0000, 0x00FFFFFF, 0xFF0A0B0C}));
    EXPECT_EQ(*arrayDst->pixels, pixelsOf(*dst));

    LogCapture log;
    auto small = surface(2, 1, {0xFFFFFFFF, 0xFFFFFFFF});
    // A source of another size leaves the destination as it was and logs both sizes.
    dst->blend(*small);
    EXPECT_EQ(pixelsOf(*dst), (std::vector<uint32_t>{0xFF7F0000, 0x00102030, 0xFF090A0B}));
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap::nativeBlend failed: 2x1 onto 3x1"), std::string::npos);
    arrayDst->blend(*argb(1, 1, {0xFFFFFFFF}));
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap::blend failed: 1x1 onto 3x1"), std::string::npos);
    for (auto* b : {dst.get(), src.get(), small.get()}) b->unload();
}

TEST_F(BitmapTransformTest, PowersOfTwo) {
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}};
    // The smallest power of two not below n, with 0 giving 1.
    for (auto [in, out] : cases) EXPECT_EQ(Bitmap::getPow2Size(in), out) << in;
    auto b = argb(3, 4, std::vector<uint32_t>(12, 1));
    // Each side is scaled up to its power of two; sides already powers of two return the same
    // object.
    auto scaled = b->reScalePower2();
    EXPECT_EQ(scaled->width, 4);
    EXPECT_EQ(scaled->height, 4);
    auto square = argb(4, 4, std::vector<uint32_t>(16, 1));
    EXPECT_EQ(square->reScalePower2(), square);
}

TEST_F(BitmapTransformTest, FilteredPixelsWrapOnce) {
    auto b = argb(2, 1, {0xFF000000, 0xFFC8C8C8});
    // The value blends column floor(x) with the next column by the fraction, and alpha is dropped:
    // at 0.5 it is 200 / 2 = 100, or 0x64.
    EXPECT_EQ(b->getFilteredPixel(0.5f, 0), 0x646464u);
    EXPECT_EQ(b->getFilteredPixel(0, 0), 0u);
    EXPECT_EQ(b->getFilteredPixel(-0.5f, 0), 0xC8C8C8u);  // wrapped to 1.5, clamped neighbour
    EXPECT_EQ(b->getFilteredPixel(2.25f, 0), 0x323232u);  // wrapped to 0.25
    EXPECT_EQ(b->getFilteredPixel(NAN, 0), 0u);
}

TEST_F(BitmapTransformTest, Rotation) {
    auto row = argb(3, 1, {1, 2, 3});
    // Angle 0 returns the same object.
    EXPECT_EQ(row->rotate(0), row);
    auto quarter = row->rotate(M_PI / 2);
    EXPECT_EQ(quarter->width, 1);
    EXPECT_EQ(quarter->height, 3);
    EXPECT_EQ(*quarter->pixels, (std::vector<uint32_t>{1, 2, 3}));
    auto half = row->rotate(M_PI);
    EXPECT_EQ(*half->pixels, (std::vector<uint32_t>{3, 2, 1}));
    // The new sides hold the turned rectangle in every quadrant.
    auto b = argb(10, 4, std::vector<uint32_t>(40, 1));
    for (double angle : {M_PI / 4, 3 * M_PI / 4, -M_PI / 4}) {
        auto r = b->rotate(angle);
        EXPECT_EQ(r->width, 10) << angle;
        EXPECT_EQ(r->height, 10) << angle;
    }
    Bitmap indexed("idx", 3, 1, palette({0, 1, 2, 3}),
                   std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3}), Bitmap::TRANS_OPAQUE);
    // Indexed bitmaps turn their indices and share the palette.
    auto turned = indexed.rotate(M_PI);
    EXPECT_EQ(*turned->indices, (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(turned->palette, indexed.palette);
}

TEST_F(BitmapTransformTest, PixelMaps) {
    auto b = argb(3, 1, {0x80102030, 0x00FFFFFF, 0x01030303});
    // Grey is the mean of the channels, with alpha made 0xFF: 0x10, 0x20, 0x30 give 0x20. A pixel
    // with alpha 0 becomes 0.
    EXPECT_EQ(*b->grayScale()->pixels, (std::vector<uint32_t>{0xFF202020, 0, 0xFF030303}));
    auto alpha = b->setAlpha(0x40);
    // setAlpha replaces every alpha, including the one that was 0.
    EXPECT_EQ(*alpha->pixels, (std::vector<uint32_t>{0x40102030, 0x40FFFFFF, 0x40030303}));
    EXPECT_EQ(alpha->transparency, Bitmap::TRANS_ALPHA);
    auto binary = b->binaryAlphas();
    // Any non-zero alpha becomes 0xFF and zero becomes 0, marked as colour-keyed.
    EXPECT_EQ(*binary->pixels, (std::vector<uint32_t>{0xFF102030, 0, 0xFF030303}));
    EXPECT_EQ(binary->transparency, Bitmap::TRANS_COLOR_KEY);

    Bitmap indexed("idx", 2, 1, palette({0x00FFFFFF, 0x80306090}),
                   std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0, 1}), Bitmap::TRANS_OPAQUE);
    auto g = indexed.grayScale();
    // On an indexed bitmap only the palette changes, so the index array is shared.
    EXPECT_EQ(g->indices, indexed.indices);
    EXPECT_EQ((*g->palette)[0], 0u);
    EXPECT_EQ((*g->palette)[1], 0xFF606060u);
    EXPECT_EQ((*indexed.setAlpha(0x11)->palette)[1], 0x11306090u);
}

TEST_F(BitmapTransformTest, CropAndAdd) {
    auto b = argb(3, 2, {1, 2, 3, 4, 5, 6});
    auto c = b->crop(1, 0, 3, 2);
    // The crop starts at (1, 0), and the column past the source's right edge reads 0.
    EXPECT_EQ(*c->pixels, (std::vector<uint32_t>{2, 3, 0, 5, 6, 0}));
    auto canvas = argb(3, 2, std::vector<uint32_t>(6, 9));
    // Placed at (2, -1), the source's second row lands on row 0 at x = 2, giving 10; all other
    // source pixels fall outside.
    canvas->add(*argb(2, 2, {7, 8, 10, 11}), 2, -1);  // pixels outside are dropped
    EXPECT_EQ(*canvas->pixels, (std::vector<uint32_t>{9, 9, 10, 9, 9, 9}));
    Bitmap indexed("idx", 1, 1, palette({0, 0xFF0000FF}),
                   std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1}), Bitmap::TRANS_OPAQUE);
    // An indexed source is added as its palette colours.
    canvas->add(indexed, 0, 1);
    EXPECT_EQ((*canvas->pixels)[3], 0xFF0000FFu);
}

TEST_F(BitmapTransformTest, TileGrid) {
    auto grid = Bitmap::getGrid(64, -32, 64, 32);
    EXPECT_EQ(grid->name, "grid");
    EXPECT_EQ(grid->width, 128);
    EXPECT_EQ(grid->height, 64);
    EXPECT_EQ(grid->transparency, Bitmap::TRANS_COLOR_KEY);
    EXPECT_EQ((*grid->palette)[1], 0xFF00A000u);
    EXPECT_EQ(grid->getPixel(0, 32), 0xFF00A000u);   // i = j = 0
    EXPECT_EQ(grid->getPixel(63, 63), 0xFF00A000u);  // i = 126, j = 0: (63, 63)
    EXPECT_EQ(grid->getPixel(64, 32), 0u);           // the middle of the tile
}

TEST_F(BitmapTransformTest, LightAndShadow) {
    auto colour = argb(3, 1, {0xFFC8C8C8, 0xFFC8C8C8, 0x00000000});
    auto normals = argb(3, 1, {0xFF8080FF, 0xFF8080FF, 0xFF8080FF});
    auto shadow = argb(3, 1, {0, 0x80000000, 0x80000000});
    auto lit = colour->addLightAndShadow(*normals, *shadow, 0, 0, 256, 0, 128);
    // The result's name is the source name followed by "lighted".
    EXPECT_EQ(lit->name, "imglighted");
    // h = 254 * 256, so l = 254; in shadow l = 128 * 254 >> 8 = 127.
    EXPECT_EQ(*lit->pixels, (std::vector<uint32_t>{0xFFC6C6C6, 0xFF636363, 0x80000000}));
    auto away = colour->addLightAndShadow(*normals, *shadow, 0, 0, -256, 40, 128);
    // A light value of -256 leaves only the ambient term.
    EXPECT_EQ((*away->pixels)[0], 0xFF1F1F1Fu);  // ambient only: 200 * 40 >> 8
}

TEST_F(BitmapTransformTest, QuantisationMergesTheClosestRareColours) {
    // Three colours, used 3, 1 and 2 times: the rare pair closest together loses its first colour.
    auto b = argb(6, 1, {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000002, 0xFFFFFFFF, 0xFFFFFFFF});
    auto indexed = b->getIndexedBitmap(2);
    EXPECT_EQ(indexed->transparency, Bitmap::TRANS_COLOR_KEY);
    // White takes entry 0, black entry 1, and the unused entry 2 stays 0; the rare 0xFF000002 is
    // merged into black.
    EXPECT_EQ((*indexed->palette)[0], 0xFFFFFFFFu);
    EXPECT_EQ((*indexed->palette)[1], 0xFF000000u);
    EXPECT_EQ((*indexed->palette)[2], 0u);
    EXPECT_EQ(*indexed->indices, (std::vector<uint8_t>{1, 1, 1, 1, 0, 0}));
    // An indexed bitmap is returned as it is, and with 256 colours allowed the three colours map
    // back exactly.
    EXPECT_EQ(indexed->getIndexedBitmap(256), indexed);
    auto exact = b->getIndexedBitmap(256);
    EXPECT_EQ(pixelsOf(*exact), *b->pixels);
}

TEST_F(BitmapTransformTest, DesktopImages) {
    auto b = argb(2, 1, {0x80102030, 0xFF405060});
    auto image = b->toImage();
    EXPECT_EQ(image->getType(), DesktopImage::TYPE_INT_ARGB);
    EXPECT_EQ(image->getRGB(0, 0), 0x80102030u);
    auto rgb = b->toImage(DesktopImage::TYPE_INT_RGB);
    // RGB forces alpha to 0xFF; BGR stores blue, green, red from the top, so 0xFF405060 is kept as
    // 0x605040.
    EXPECT_EQ(rgb->getRGB(0, 0), 0xFF102030u);
    auto bgr = b->toImage(DesktopImage::TYPE_INT_BGR);
    EXPECT_EQ(bgr->getData()[1], 0x605040u);
    Bitmap indexed("idx", 2, 1, palette({0, 0xFF0000FF}),
                   std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 0}), Bitmap::TRANS_OPAQUE);
    auto fromIndexed = indexed.toImage(DesktopImage::TYPE_INT_RGB);
    // An indexed source gives a byte-indexed image whatever type is asked for.
    EXPECT_EQ(fromIndexed->getType(), DesktopImage::TYPE_BYTE_INDEXED);
    EXPECT_EQ(fromIndexed->getRGB(0, 0), 0xFF0000FFu);
    LogCapture log;
    // An unknown type gives null and an error naming it.
    EXPECT_EQ(b->toImage(99), nullptr);
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap::toImage(99) failed"), std::string::npos);
}

}  // namespace
