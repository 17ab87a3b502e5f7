/*
 * Tests Bitmap's storage forms: 32- and 8-bit SDL surfaces, ARGB word arrays, palette plus index
 * arrays, coded arrays with line offsets, and RLEImage. The tests go through construction,
 * getPixel, canvas resizing, size accounting, names, copies, filling and averaging. Each test
 * opens the dummy display first, because surfaces are made through SDL. Tests that make surfaces
 * or RLE images end by calling unload, which clears the bitmap's pointers. Death tests use gtest's
 * threadsafe style, which re-runs the test binary for the dying statement.
 */
#include "image/Bitmap.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/RLEImage.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/Pixels.h"
#include "support/SDLSupport.h"

using quilmar::sdl::SDLWrapper;
using testsupport::word;
using zun::image::Bitmap;
using zun::image::RLEImage;

namespace {

// These wrap plain vectors in the shared_ptr types Bitmap uses as storage.
Bitmap::Pixels words(std::vector<uint32_t> v) { return std::make_shared<std::vector<uint32_t>>(std::move(v)); }
Bitmap::Indices indices(std::vector<uint8_t> v) { return std::make_shared<std::vector<uint8_t>>(std::move(v)); }
Bitmap::LineOffsets offsets(std::vector<int32_t> v) { return std::make_shared<std::vector<int32_t>>(std::move(v)); }

// Entry i is opaque grey i, i, i, so index 0x40 reads back as 0xFF404040.
Bitmap::Palette greyPalette() {
    auto p = std::make_shared<std::vector<uint32_t>>(256);
    for (uint32_t i = 0; i < 256; ++i) (*p)[i] = 0xFF000000u | i << 16 | i << 8 | i;
    return p;
}

class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(testsupport::startDisplay());
    }
};

TEST_F(BitmapTest, ConstructorsSetSizesCapacityAndStorage) {
    SDL_Surface* s = SDLWrapper::createSurface32(5, 4, false);
    Bitmap surface("tex", s);
    EXPECT_EQ(surface.width, 5);
    EXPECT_EQ(surface.height, 4);
    EXPECT_EQ(surface.maxWidth, 5);
    EXPECT_EQ(surface.maxHeight, 4);
    EXPECT_EQ(surface.sdlImagePtr, s);
    EXPECT_EQ(surface.transparency, Bitmap::TRANS_OPAQUE);
    EXPECT_EQ(surface.name, "tex");

    // Given an explicit size, width and capacity follow that size, not the surface's 5 x 4.
    Bitmap sized("part", s, 3, 2);
    EXPECT_EQ(sized.width, 3);
    EXPECT_EQ(sized.maxHeight, 2);

    // An ARGB array of w x h words, here 6, with no name and no surface.
    Bitmap blank(3, 2, Bitmap::TRANS_ALPHA);
    ASSERT_TRUE(blank.pixels);
    EXPECT_EQ(blank.pixels->size(), 6u);
    EXPECT_EQ(blank.name, "");
    EXPECT_EQ(blank.sdlImagePtr, nullptr);
    EXPECT_EQ(blank.transparency, Bitmap::TRANS_ALPHA);

    // Given a name, a size and a transparency but no storage, the bitmap makes an 8-bit surface,
    // which counts as indexed.
    Bitmap indexedSurface("font", 8, 6, Bitmap::TRANS_COLOR_KEY);
    ASSERT_NE(indexedSurface.sdlImagePtr, nullptr);
    EXPECT_TRUE(indexedSurface.isIndexed());
    EXPECT_EQ(indexedSurface.transparency, Bitmap::TRANS_COLOR_KEY);

    // The bitmap takes the RLEImage pointer and reads its size from it; unload later clears
    // rleImagePtr.
    auto* image = new RLEImage;
    image->w = 7;
    image->h = 2;
    Bitmap rle(image);
    EXPECT_TRUE(rle.isRLE);
    EXPECT_EQ(rle.width, 7);
    EXPECT_EQ(rle.maxHeight, 2);
    EXPECT_EQ(rle.rleImagePtr, image);

    // Without an image the size is 0, and getPixel returns the default passed as its third
    // argument.
    Bitmap none(nullptr);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.getPixel(0, 0, 9), 9u);

    Bitmap indexed("idx", 2, 1, greyPalette(), indices({3, 4}), Bitmap::TRANS_OPAQUE);
    EXPECT_TRUE(indexed.isIndexed());
    EXPECT_FALSE(blank.isIndexed());

    surface.unload();
    indexedSurface.unload();
    rle.unload();
    EXPECT_EQ(surface.sdlImagePtr, nullptr);
    EXPECT_EQ(rle.rleImagePtr, nullptr);
    surface.unload();  // twice is harmless
}

TEST_F(BitmapTest, PixelsOfEveryStorageForm) {
    SDL_Surface* s8 = SDLWrapper::createSurface8(2, 1, false);
    Bitmap indexedSurface("s8", s8);
    indexedSurface.setPalette(greyPalette());
    // setIndex writes the index into the 8-bit surface, and getPixel looks it up in the palette
    // set just before.
    indexedSurface.setIndex(1, 0, 0x40);
    EXPECT_EQ(indexedSurface.getPixel(1, 0), 0xFF404040u);

    Bitmap argb("argb", 2, 2, words({1, 2, 3, 0x80000004}), Bitmap::TRANS_ALPHA);
    EXPECT_EQ(argb.getPixel(1, 1), 0x80000004u);
    EXPECT_EQ(argb.getPixel(2, 0, 7), 7u);  // outside

    Bitmap indexed("idx", 2, 1, greyPalette(), indices({3, 0x10}), Bitmap::TRANS_OPAQUE);
    EXPECT_EQ(indexed.getPixel(1, 0), 0xFF101010u);

    // Coded ARGB rows: [run 2, p] and [p, q, run 1].
    Bitmap coded("coded", 3, 2, words({0, 2, 0xFF0000AA, 0xFF0000BB, 0xFF0000CC, 0, 1}), Bitmap::TRANS_ALPHA);
    coded.isRLE = true;
    coded.lineOffsets = offsets({0, 3});
    EXPECT_EQ(coded.getPixel(0, 0, 5), 5u);
    EXPECT_EQ(coded.getPixel(2, 0, 5), 0xFF0000AAu);
    EXPECT_EQ(coded.getPixel(1, 1, 5), 0xFF0000CCu);
    EXPECT_EQ(coded.getPixel(2, 1, 5), 5u);

    // Coded indices: [run 2, index 9].
    Bitmap codedIndexed("ci", 3, 1, greyPalette(), indices({0, 2, 9}), Bitmap::TRANS_COLOR_KEY);
    codedIndexed.isRLE = true;
    codedIndexed.lineOffsets = offsets({0});
    EXPECT_EQ(codedIndexed.getPixel(1, 0, 5), 5u);
    EXPECT_EQ(codedIndexed.getPixel(2, 0, 5), 0xFF090909u);

    // A run-length image: [run 2, p].
    auto* image = new RLEImage;
    image->w = 3;
    image->h = 1;
    image->lineOffsets = {0};
    image->pixels = {0, 2, 0x01ABCDEF};
    image->nPixels = 3;
    Bitmap rle(image);
    EXPECT_EQ(rle.getPixel(0, 0), 0u);
    EXPECT_EQ(rle.getPixel(1, 0, 0x42), 0x42u);
    EXPECT_EQ(rle.getPixel(2, 0), 0x01ABCDEFu);
    // checkAlpha is true when the pixel's alpha is below the limit: the empty pixel (alpha 0) is
    // below 1, while 0x01ABCDEF has alpha 1, which is not below 1 but is below 2.
    EXPECT_TRUE(rle.checkAlpha(0, 0, 1));
    EXPECT_FALSE(rle.checkAlpha(2, 0, 1));
    EXPECT_TRUE(rle.checkAlpha(2, 0, 2));
    rle.unload();
    indexedSurface.unload();
}

TEST_F(BitmapTest, ResizeCanvasOnlyGrowsTheSurface) {
    Bitmap buffer("buffer", SDLWrapper::createSurface32(10, 8, false));
    SDL_Surface* first = buffer.sdlImagePtr;
    word(first, 1, 1) = 0xFF123456;
    // A size within the capacity keeps the same surface and only changes width and height, so old
    // pixels stay readable.
    buffer.resizeCanvas(4, 3);
    EXPECT_EQ(buffer.sdlImagePtr, first);
    EXPECT_EQ(buffer.width, 4);
    EXPECT_EQ(buffer.height, 3);
    EXPECT_EQ(buffer.maxWidth, 10);
    EXPECT_EQ(buffer.getPixel(1, 1), 0xFF123456u);

    buffer.resizeCanvas(12, 2);  // wider, lower: new surface of the old capacity height
    EXPECT_EQ(buffer.maxWidth, 12);
    EXPECT_EQ(buffer.maxHeight, 8);
    EXPECT_EQ(buffer.sdlImagePtr->w, 12);
    EXPECT_EQ(buffer.sdlImagePtr->h, 8);
    EXPECT_EQ(buffer.sdlImagePtr->format->BitsPerPixel, 32);
    EXPECT_EQ(buffer.width, 12);
    EXPECT_EQ(buffer.height, 2);

    // Only the side that outgrows the capacity changes it: the capacity width stays 12 and the
    // height becomes 9.
    buffer.resizeCanvas(5, 9);  // narrower, higher
    EXPECT_EQ(buffer.maxWidth, 12);
    EXPECT_EQ(buffer.maxHeight, 9);
    EXPECT_EQ(buffer.sdlImagePtr->h, 9);
    EXPECT_EQ(buffer.width, 5);
    buffer.unload();
}

TEST_F(BitmapTest, ResizeCanvasOfAnArrayMakesANewZeroBuffer) {
    Bitmap buffer("b", 2, 2, words({1, 2, 3, 4}), Bitmap::TRANS_OPAQUE);
    // Shrinking keeps the array; growing to 3 x 1 makes a zeroed array of the new capacity, 3 wide
    // by the old capacity of 2 high, which is 6 words.
    buffer.resizeCanvas(1, 1);
    EXPECT_EQ(buffer.pixels->size(), 4u);
    buffer.resizeCanvas(3, 1);
    EXPECT_EQ(buffer.maxWidth, 3);
    EXPECT_EQ(buffer.maxHeight, 2);
    EXPECT_EQ(*buffer.pixels, std::vector<uint32_t>(6, 0));
}

TEST_F(BitmapTest, ResizeCanvasWithoutASurfaceIsFatal) {
    Bitmap buffer("buffer", SDLWrapper::createSurface32(4, 4, false));
    // A 20000-wide request ends the process with code 255; errorsToStandardError sends the message
    // to standard error, where EXPECT_EXIT matches it.
    EXPECT_EXIT((testsupport::errorsToStandardError(), buffer.resizeCanvas(20000, 4)), ::testing::ExitedWithCode(255),
                "zun::image::Bitmap::resizeCanvas failed");
    buffer.unload();
}

TEST_F(BitmapTest, SizeForMemoryAccounting) {
    Bitmap s32("a", SDLWrapper::createSurface32(10, 10, false));
    Bitmap s8("b", SDLWrapper::createSurface8(10, 10, false));
    // Both surfaces count four bytes per pixel, so 10 x 10 gives 400 even at 8 bits.
    EXPECT_EQ(s32.getSize(), 400);
    EXPECT_EQ(s8.getSize(), 400);
    Bitmap indexed("c", 10, 10, greyPalette(), indices(std::vector<uint8_t>(100)), Bitmap::TRANS_OPAQUE);
    // Index arrays count one byte per pixel, ARGB arrays four, and RLE images four per entry of
    // nPixels: 17 gives 68.
    EXPECT_EQ(indexed.getSize(), 100);
    Bitmap argb(3, 3, Bitmap::TRANS_OPAQUE);
    EXPECT_EQ(argb.getSize(), 36);
    auto* image = new RLEImage;
    image->nPixels = 17;
    Bitmap rle(image);
    EXPECT_EQ(rle.getSize(), 68);
    s32.unload();
    s8.unload();
    rle.unload();
}

TEST_F(BitmapTest, NameWithoutFoldersAndExtension) {
    // getName cuts everything up to the last '/' or '\\' and only the last extension, so
    // "x\\y.tar.gz" gives "y.tar".
    const std::pair<const char*, const char*> cases[] = {
        {"gui\\default/arrow.png", "arrow"}, {"readme", "readme"}, {"a/b", "b"}, {"x\\y.tar.gz", "y.tar"}, {"", ""}};
    for (const auto& [path, expected] : cases) {
        Bitmap b(path, 0, 0, nullptr, nullptr, Bitmap::TRANS_OPAQUE);
        EXPECT_EQ(b.getName(), expected) << path;
    }
}

TEST_F(BitmapTest, CopiesShareNoPixels) {
    Bitmap tex("tex", SDLWrapper::createSurface32(2, 2, false));
    word(tex.sdlImagePtr, 1, 0) = 0xFF00FF00;
    auto copy = tex.getCopy();
    // A copy's name gets the suffix "_copy", and a write to the copy's new surface leaves the
    // original unchanged.
    EXPECT_EQ(copy->name, "tex_copy");
    EXPECT_NE(copy->sdlImagePtr, tex.sdlImagePtr);
    EXPECT_EQ(copy->getPixel(1, 0), 0xFF00FF00u);
    word(copy->sdlImagePtr, 1, 0) = 1;
    EXPECT_EQ(tex.getPixel(1, 0), 0xFF00FF00u);

    Bitmap argb("arr", 2, 1, words({5, 6}), Bitmap::TRANS_ALPHA);
    auto argbCopy = argb.getCopy();
    EXPECT_EQ(argbCopy->name, "arr_copy");
    EXPECT_EQ(argbCopy->transparency, Bitmap::TRANS_ALPHA);
    EXPECT_NE(argbCopy->pixels, argb.pixels);
    EXPECT_EQ(*argbCopy->pixels, *argb.pixels);

    Bitmap indexed("idx", 2, 1, greyPalette(), indices({1, 2}), Bitmap::TRANS_OPAQUE);
    auto indexedCopy = indexed.getCopy();
    // The indexed copy has its own index array and still reads through the grey palette.
    EXPECT_NE(indexedCopy->indices, indexed.indices);
    EXPECT_EQ(indexedCopy->getPixel(1, 0), 0xFF020202u);
    tex.unload();
    copy->unload();
}

TEST_F(BitmapTest, FillAndClear) {
    Bitmap surface("s", SDLWrapper::createSurface32(4, 4, false));
    // On a surface, fill paints the top-left w x h rectangle: (1, 2) is inside 2 x 3, while (2, 2)
    // and (1, 3) are not.
    surface.fill(2, 3, 0x84000000);
    EXPECT_EQ(surface.getPixel(1, 2), 0x84000000u);
    EXPECT_EQ(surface.getPixel(2, 2), 0u);
    EXPECT_EQ(surface.getPixel(1, 3), 0u);
    surface.unload();

    Bitmap argb(3, 2, Bitmap::TRANS_OPAQUE);
    // On an ARGB array, fill writes the first w x h words in order, so 2 x 2 on a 3-wide array
    // sets words 0 to 3.
    argb.fill(2, 2, 7);
    EXPECT_EQ(*argb.pixels, (std::vector<uint32_t>{7, 7, 7, 7, 0, 0}));
    // Zero words written, then at most all six words of the array.
    argb.fill(0, 5, 9);
    argb.fill(100, 100, 1);  // bounded by the array
    EXPECT_EQ(*argb.pixels, std::vector<uint32_t>(6, 1));
    argb.clear(3);
    EXPECT_EQ(*argb.pixels, std::vector<uint32_t>(6, 3));

    Bitmap indexed("i", 2, 1, greyPalette(), indices({1, 2}), Bitmap::TRANS_OPAQUE);
    // Indices are bytes, so clear keeps only the low byte, 0x34.
    indexed.clear(0x1234);
    EXPECT_EQ(*indexed.indices, (std::vector<uint8_t>{0x34, 0x34}));
    indexed.setIndex(1, 0, 9);
    indexed.setIndex(2, 0, 9);  // outside: ignored
    EXPECT_EQ(*indexed.indices, (std::vector<uint8_t>{0x34, 9}));
}

TEST_F(BitmapTest, AveragePixelSkipsTransparentPixels) {
    Bitmap argb("a", 3, 1, words({0xFF102030, 0x00FFFFFF, 0x81203041}), Bitmap::TRANS_ALPHA);
    // The alpha-0 pixel is left out. The other two average per channel with truncation: alpha
    // (0xFF + 0x81) / 2 = 0xC0, and blue (0x30 + 0x41) / 2 = 0x38.
    EXPECT_EQ(argb.getAvgPixel(), 0xC0182838u);
    Bitmap empty(2, 2, Bitmap::TRANS_ALPHA);
    // With every pixel transparent the result is 0.
    EXPECT_EQ(empty.getAvgPixel(), 0u);
}

}  // namespace
