/*
 * Tests the run-length coding of bitmaps and the loaders of the two RLE file kinds. Bitmaps are
 * coded in memory by doRLE, either alone, under a mask, or following another coded bitmap's
 * layout. They are checked word by word, written with writeRLE or writeShadowRLE, and read back
 * through nativeLoadRLE or nativeLoadShadowRLE. Loaded RLEImages are wrapped in Bitmap and
 * released with unload or nativeUnloadRLEImage. Other files are built byte by byte from the
 * big-endian helpers to reach span tables, corrupt input and size limits, each test working in its
 * own temporary directory.
 */
#include "image/RLEImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/ProcessUsage.h"
#include "support/SDLSupport.h"

using quilmar::sdl::SDLWrapper;
using testsupport::LogCapture;
using testsupport::TempDir;
using zun::image::Bitmap;
using zun::image::RLEImage;

namespace {

// Only the bits under this mask are compared with NO_DEPTH; a depth word whose masked bits equal
// NO_DEPTH counts as not drawn, which is the test the round trip applies.
constexpr uint32_t DEPTH_MASK = 0xFFFE0000u;
// Only the top bit is set, so its low 17 bits are free: NO_DEPTH | 0x1FBF still masks to NO_DEPTH.
constexpr uint32_t NO_DEPTH = 0x80000000u;

// Most significant byte first, the order the loaders read; the char casts keep only the low 16 or
// 32 bits.
std::string be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// An RLE image file: width, height, transparency, row offsets, words.
std::string rleFile(uint32_t w, uint32_t h, uint8_t transparency, const std::vector<uint32_t>& offsets,
                    const std::vector<uint32_t>& words) {
    // The RLE header is 2 + 2 + 1 = 5 bytes, then 4 bytes per row offset and 4 per word, so a
    // 3-row file of 12 words is 5 + 12 + 48 bytes.
    std::string out = be16(w) + be16(h) + std::string(1, static_cast<char>(transparency));
    for (uint32_t o : offsets) out += be32(o);
    for (uint32_t v : words) out += be32(v);
    return out;
}

std::string shadowFile(uint32_t w, uint32_t h, const std::vector<uint32_t>& offsets, const std::vector<int8_t>& runs) {
    // A shadow header has no transparency byte, so it is 4 bytes. Each run is one signed byte: a
    // positive run is shadow and a negative run is empty.
    std::string out = be16(w) + be16(h);
    for (uint32_t o : offsets) out += be32(o);
    for (int8_t r : runs) out += static_cast<char>(r);
    return out;
}

std::shared_ptr<Bitmap> argbBitmap(int w, int h, std::vector<uint32_t> pixels) {
    // TRANS_ALPHA and the name "img" are what the logged messages and the unpack checks rely on.
    return std::make_shared<Bitmap>("img", w, h, std::make_shared<std::vector<uint32_t>>(std::move(pixels)),
                                    Bitmap::TRANS_ALPHA);
}

// A random picture with transparent stretches, some of them longer than 255 pixels.
std::vector<uint32_t> randomPicture(std::mt19937& rng, int w, int h) {
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    std::uniform_int_distribution<uint32_t> any;
    std::uniform_int_distribution<int> runLength(1, 300);
    size_t i = 0;
    bool transparent = rng() & 1;
    while (i < out.size()) {
        // The draw of 1..300 taken % 300 + 1 gives transparent runs of 1..300, long enough to pass
        // 255, and % 12 + 1 gives opaque runs of 1..12.
        int n = runLength(rng) % (transparent ? 300 : 12) + 1;
        for (int k = 0; k < n && i < out.size(); ++k, ++i) {
            uint32_t p = any(rng);
            // Transparent pixels keep random RGB with alpha 0, so coding must ignore their colour;
            // opaque pixels force bit 24, so their alpha is never 0.
            out[i] = transparent ? p & 0x00FFFFFF : p | 0x01000000;
        }
        transparent = !transparent;
    }
    return out;
}

// A fresh TempDir for each test keeps written files from leaking between tests.
class RLEImageTest : public ::testing::Test {
protected:
    TempDir dir;
};

// Row 0 is wholly alpha 0, colour included, so it becomes one run: the words 0, 4. Row 1 is fully
// drawn, so its four words are copied with no run word. The line offsets 0 and 2 are word indices.
TEST_F(RLEImageTest, CodesTransparentRowsAsOneRunAndOpaqueRowsWithoutRuns) {
    auto b = argbBitmap(4, 2, {0, 0x00123456, 0, 0, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004});
    b->doRLE();
    EXPECT_TRUE(b->isRLE);
    EXPECT_EQ(*b->pixels, (std::vector<uint32_t>{0, 4, 0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
    EXPECT_EQ(*b->lineOffsets, (std::vector<int32_t>{0, 2}));
}

TEST_F(RLEImageTest, CodingLogsTheSizes) {
    LogCapture log;
    auto b = argbBitmap(3, 1, {0, 0xFF000001, 0});
    // {0, drawn, 0} codes to 0 1 drawn 0 1, which is the 5 words logged. The second call must
    // leave those 5 words untouched and log a warning.
    b->doRLE();
    EXPECT_NE(log.lines().find("INFO: zun::image::Bitmap.doRLE(), img : oldSize: 3, new Size: 5"), std::string::npos)
        << log.lines();
    b->doRLE();  // a second coding would corrupt the stream
    EXPECT_EQ(b->pixels->size(), 5u);
    EXPECT_NE(log.lines().find("WARNING: zun::image::Bitmap.doRLE(), img : already coded"), std::string::npos);
}

// Depth pixels 0 and 2 mask to NO_DEPTH and become runs of 1. The colour bitmap follows that
// layout, so its opaque pixel 0 is dropped all the same, and the coded bitmap shares depth's line
// offsets. A colour bitmap of another size is refused and stays uncoded.
TEST_F(RLEImageTest, DepthMaskCodingAndColourWithThePatternLayout) {
    auto depth = argbBitmap(4, 1, {NO_DEPTH | 0x1FBF, 0x00420000, NO_DEPTH | 0x10000, 0x00440000});
    depth->doRLE(DEPTH_MASK, NO_DEPTH);
    EXPECT_EQ(*depth->pixels, (std::vector<uint32_t>{0, 1, 0x00420000, 0, 1, 0x00440000}));
    auto colour = argbBitmap(4, 1, {0xFF111111, 0x00222222, 0xFF333333, 0x80444444});
    LogCapture log;
    colour->doRLE(*depth, 0xFF000000u);
    // A pixel of alpha 0 inside the figure is stored as 0x00FFFFFF, never 0.
    EXPECT_EQ(*colour->pixels, (std::vector<uint32_t>{0, 1, 0x00FFFFFF, 0, 1, 0x80444444}));
    EXPECT_EQ(*colour->lineOffsets, *depth->lineOffsets);
    EXPECT_NE(log.lines().find("INFO: zun::image::Bitmap.doRLE(pattern,patternMask,mask), img : oldSize: 4, new Size: 6"),
              std::string::npos);
    auto wrongSize = argbBitmap(3, 1, {1, 2, 3});
    wrongSize->doRLE(*depth, 0xFF000000u);
    EXPECT_FALSE(wrongSize->isRLE);
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap.doRLE(pattern,patternMask,mask), img : the pattern"),
              std::string::npos);
}

// The coders leave a span table that holds only for the arrays it was built
// for; a copy gets its own.
TEST_F(RLEImageTest, CodedBitmapsCarryASpanTableForTheirOwnArrays) {
    // Row 0 is (0, A, A, 0) and row 1 is (A, 0, 0, A).
    auto b = argbBitmap(4, 2, {0, 0xFF000001, 0xFF000002, 0, 0xFF000003, 0, 0, 0xFF000004});
    b->doRLE();
    const zun::image::Bitmap::SpanTable* table = b->currentSpans();
    ASSERT_NE(table, nullptr);
    // rowSpans gives each row's first span index plus one end entry: row 0 owns span 0, and row 1
    // owns spans 1 and 2.
    EXPECT_EQ(table->rowSpans, (std::vector<uint32_t>{0, 1, 3}));
    ASSERT_EQ(table->spans.size(), 3u);
    EXPECT_EQ(table->spans[0].column, 1);
    EXPECT_EQ(table->spans[0].length, 2);
    EXPECT_EQ(table->spans[0].index, 2u);  // after the run word pair of row 0
    EXPECT_EQ(table->spans[2].column, 3);
    auto copy = b->getCopy();
    ASSERT_NE(copy->currentSpans(), nullptr);
    EXPECT_EQ(copy->currentSpans()->spans.size(), 3u);
    // Even an equal copy of the words drops the table, so the table belongs to one array object,
    // not to its contents.
    b->pixels = std::make_shared<std::vector<uint32_t>>(*b->pixels);
    EXPECT_EQ(b->currentSpans(), nullptr) << "a replaced array has no table until it is built again";
    b->buildSpans();
    EXPECT_NE(b->currentSpans(), nullptr);
}

// A zero word cannot be stored as a drawn pixel (it reads back as a run), so
// it joins the transparent runs whatever the mask, and the file stays valid.
TEST_F(RLEImageTest, AZeroWordIsCodedAsTransparentUnderAnyMask) {
    // The 0 pixel merges with the NO_DEPTH pixel into a run of 2, and the trailing 0 becomes a run
    // of 1. After loading, run pixels read as the default 7.
    auto depth = argbBitmap(4, 1, {0, NO_DEPTH, 0x00420000, 0});
    depth->doRLE(DEPTH_MASK, NO_DEPTH);
    EXPECT_EQ(*depth->pixels, (std::vector<uint32_t>{0, 2, 0x00420000, 0, 1}));
    ASSERT_TRUE(depth->writeRLE(dir.path() + "/z.rle"));
    RLEImage* loaded = Bitmap::nativeLoadRLE(dir.path() + "/z.rle");
    ASSERT_NE(loaded, nullptr);
    Bitmap map(loaded);
    EXPECT_EQ(map.getPixel(0, 0, 7), 7u);
    EXPECT_EQ(map.getPixel(2, 0, 7), 0x00420000u);
    map.unload();
    auto colour = argbBitmap(4, 1, {0xFF111111, 0xFF222222, 0xFF333333, 0xFF444444});
    // Colour pixels under depth's runs are dropped whatever their alpha, so only 0xFF333333
    // remains.
    colour->doRLE(*depth, 0xFF000000u);
    EXPECT_EQ(*colour->pixels, (std::vector<uint32_t>{0, 2, 0xFF333333, 0, 1}));
    auto anyMask = argbBitmap(2, 1, {0, 5});
    // Under an all-bits mask with value 5 the 5 is transparent, and the 0 joins it, giving one run
    // of 2.
    anyMask->doRLE(0xFFFFFFFFu, 5);
    EXPECT_EQ(*anyMask->pixels, (std::vector<uint32_t>{0, 2}));
}

// 600 transparent indices need runs of 255 + 255 + 90, each written as a 0 followed by its count
// byte, and then the drawn 7. Unpacking shares the same palette object and keeps TRANS_COLOR_KEY.
TEST_F(RLEImageTest, IndexedCoderClosesRunsAt255) {
    auto palette = std::make_shared<std::vector<uint32_t>>(256, 0xFF000000u);
    std::vector<uint8_t> row(601, 0);
    row[600] = 7;
    Bitmap b("idx", 601, 1, palette, std::make_shared<std::vector<uint8_t>>(row), Bitmap::TRANS_COLOR_KEY);
    b.doRLE();
    EXPECT_EQ(*b.indices, (std::vector<uint8_t>{0, 255, 0, 255, 0, 90, 7}));
    auto unpacked = b.unpack();
    EXPECT_EQ(unpacked->name, "unpacked");
    EXPECT_EQ(unpacked->transparency, Bitmap::TRANS_COLOR_KEY);
    EXPECT_EQ(unpacked->palette, palette);
    EXPECT_EQ(*unpacked->indices, row);
}

// After a round trip every alpha-0 pixel reads back as 0, and drawn pixels keep their full value.
// Unpacking an uncoded bitmap returns the very same object.
TEST_F(RLEImageTest, UnpackRestoresThePictureWithZeroForTransparency) {
    std::mt19937 rng(7);
    std::vector<uint32_t> picture = randomPicture(rng, 37, 11);
    auto b = argbBitmap(37, 11, picture);
    b->doRLE();
    auto unpacked = b->unpack();
    for (uint32_t& p : picture)
        if ((p >> 24) == 0) p = 0;
    EXPECT_EQ(*unpacked->pixels, picture);
    EXPECT_EQ(unpacked->transparency, Bitmap::TRANS_COLOR_KEY);
    auto plain = argbBitmap(1, 1, {5});
    EXPECT_EQ(plain->unpack(), plain);
}

TEST_F(RLEImageTest, UnpackOfARunPastTheRowEndsTheProcess) {
    // The threadsafe style runs the death statement in a fresh process. errorsToStandardError is
    // called inside it so the message reaches standard error, which EXPECT_EXIT matches.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The words are a drawn pixel and then a run of 5 in a row of width 3. The second stream's run
    // count 0xFFFFFFFF must end the process the same way.
    auto b = argbBitmap(3, 1, {0xFF000001, 0, 5});
    b->isRLE = true;
    b->lineOffsets = std::make_shared<std::vector<int32_t>>(1, 0);
    EXPECT_EXIT((testsupport::errorsToStandardError(), b->unpack()), ::testing::ExitedWithCode(255),
                "Bitmap.unpack\\(\\) failed");
    auto negative = argbBitmap(3, 1, {0, 0xFFFFFFFFu, 0xFF000001});
    negative->isRLE = true;
    negative->lineOffsets = std::make_shared<std::vector<int32_t>>(1, 0);
    EXPECT_EXIT((testsupport::errorsToStandardError(), negative->unpack()), ::testing::ExitedWithCode(255),
                "Bitmap.unpack\\(\\) failed");
}

// 300 shadow pixels become 127 + 127 + 46. Row 0 (T T F F) codes as 2, -2 and row 1 (F F T T) as
// -2, 2, each row starting at its own offset.
TEST_F(RLEImageTest, ShadowCodingCapsRunsAt127) {
    std::vector<bool> mask(300, true);
    auto shadow = Bitmap::encodeShadow(mask, 300, 1);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->name, "floor shadow");
    EXPECT_TRUE(shadow->isRLE);
    EXPECT_FALSE(shadow->palette);
    EXPECT_EQ(*shadow->indices, (std::vector<uint8_t>{127, 127, 46}));

    std::vector<bool> two = {true, true, false, false, false, false, true, true};
    auto rows = Bitmap::encodeShadow(two, 4, 2);
    std::vector<uint8_t> expected = {2, static_cast<uint8_t>(-2), static_cast<uint8_t>(-2), 2};
    EXPECT_EQ(*rows->indices, expected);
    EXPECT_EQ(*rows->lineOffsets, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(rows->getPixel(1, 0, 9), RLEImage::SHADOW_PIXEL);
    EXPECT_EQ(rows->getPixel(2, 0, 9), 9u);

    LogCapture log;
    // A mask of 8 entries cannot be 5 x 2, so the coder returns null and logs the sizes.
    EXPECT_EQ(Bitmap::encodeShadow(two, 5, 2), nullptr);
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap::encodeShadow(5,2) failed"), std::string::npos);
}

TEST_F(RLEImageTest, LoadsTheWorkedRLEFile) {
    // A 3 x 1 picture with transparency 2: a run of 2, then one drawn word. The two trailing bytes
    // make no whole word, so nPixels counts 3 words.
    std::string path = dir.write("a.rle", rleFile(3, 1, 2, {0}, {0, 2, 0xFF00FF00}) + std::string(2, '\x7F'));
    RLEImage* image = Bitmap::nativeLoadRLE(path);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 3);
    EXPECT_EQ(image->h, 1);
    EXPECT_EQ(image->transparency, 2);
    EXPECT_EQ(image->nPixels, 3u);  // the two spare bytes are ignored
    EXPECT_FALSE(image->isShadow);
    EXPECT_EQ(SDLWrapper::getRLEImagePixel(image, 0, 0, 11), 11u);
    EXPECT_EQ(SDLWrapper::getRLEImagePixel(image, 1, 0, 11), 11u);
    EXPECT_EQ(SDLWrapper::getRLEImagePixel(image, 2, 0, 11), 0xFF00FF00u);
    Bitmap b(image);
    // Three words of 4 bytes each give 12.
    EXPECT_EQ(b.getSize(), 12);
    b.unload();
}

// Each row's drawn stretches with their column, length and stream index; a
// changed stream no longer has the table.
TEST_F(RLEImageTest, LoadedImagesCarryTheirSpanTable) {
    // The offsets 0, 5, 7 split the 12 words as 5, 2 and 5. Row 2's five drawn words are
    // contiguous, so they form one span, and the empty row 1 repeats index 2 in rowSpans.
    const uint32_t A = 0xFF000001u, B = 0xFF000002u;
    // Row 0: A, a run of 2, A B; row 1: a run of 5; row 2: A A A B B.
    std::vector<uint32_t> words{A, 0, 2, A, B, 0, 5, A, A, A, B, B};
    auto image = RLEImage::fromFileBytes(
        reinterpret_cast<const uint8_t*>(rleFile(5, 3, 1, {0, 5, 7}, words).data()), 5 + 12 + 48, false);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->hasSpans());
    EXPECT_EQ(image->rowSpans, (std::vector<uint32_t>{0, 2, 2, 3}));
    ASSERT_EQ(image->spans.size(), 3u);
    auto same = [](const RLEImage::Span& s, uint16_t column, uint16_t length, uint32_t index) {
        return s.column == column && s.length == length && s.index == index;
    };
    EXPECT_TRUE(same(image->spans[0], 0, 1, 0));
    EXPECT_TRUE(same(image->spans[1], 3, 2, 3));
    EXPECT_TRUE(same(image->spans[2], 0, 5, 7));
    // Any change to the stream's length invalidates the table until buildSpans runs again.
    image->pixels.push_back(A);
    EXPECT_FALSE(image->hasSpans());
    image->buildSpans();
    EXPECT_TRUE(image->hasSpans());
    EXPECT_EQ(image->spans.size(), 3u);  // the spare word lies past every row's width
}

// Rows that share one offset read the same words: the span table stops at as
// many spans as the stream has words and is dropped (the blits walk the
// stream), so 8192 rows of one 12-word row take no table of 32768 spans.
TEST_F(RLEImageTest, TheSpanTableIsBoundedByTheStream) {
    const uint32_t A = 0xFF000001u;
    // Width 8: four drawn words, each followed by a run of 1.
    const std::vector<uint32_t> words{A, 0, 1, A, 0, 1, A, 0, 1, A, 0, 1};
    // With every row at offset 0, 3 rows need 3 x 4 = 12 spans, equal to the 12 words, so the
    // table is kept. 4 rows need 16 and 8192 rows far more, so the table is dropped and its
    // capacity stays small. Column 6 is the fourth A (A at 0, 2, 4, 6), read by walking the
    // stream.
    for (int rows : {3, 4, 8192}) {
        const std::string file = rleFile(8, static_cast<uint16_t>(rows), 1, std::vector<uint32_t>(rows, 0), words);
        auto image = RLEImage::fromFileBytes(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false);
        ASSERT_NE(image, nullptr) << rows;
        EXPECT_EQ(image->hasSpans(), rows == 3) << rows;
        EXPECT_LE(image->spans.capacity(), words.size() * 2) << rows;
        if (rows != 3) {
            EXPECT_TRUE(image->rowSpans.empty()) << rows;
        }
        EXPECT_EQ(image->getPixel(6, rows - 1, 0), A) << rows;
    }
}

TEST_F(RLEImageTest, LoadsTheWorkedShadowFile) {
    // Row 0 is 3 shadow pixels and 2 empty, and row 1 is 5 empty. nPixels counts the 3 run bytes.
    std::string bytes = shadowFile(5, 2, {0, 2}, {3, -2, -5});
    RLEImage* image = Bitmap::nativeLoadShadowRLE(dir.write("a.srle", bytes));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isShadow);
    EXPECT_EQ(image->nPixels, bytes.size() - 4 - 4 * 2);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(image->getPixel(x, 0, 0), x < 3 ? RLEImage::SHADOW_PIXEL : 0u) << x;
    EXPECT_EQ(image->getPixel(0, 1, 0), 0u);
    EXPECT_EQ(Bitmap::nativeGetRLESize(image), 4 * 3);
    Bitmap::nativeUnloadRLEImage(image);
    // Unloading a null image must be accepted, which the corrupt-file loops rely on.
    Bitmap::nativeUnloadRLEImage(nullptr);
}

TEST_F(RLEImageTest, MissingOrUnreadableFilesGiveNull) {
    LogCapture log;
    EXPECT_EQ(Bitmap::nativeLoadRLE(dir.path() + "/missing.rle"), nullptr);
    // A directory path also gives null. Both loaders log under the prefix Model::nativeLoadRLE,
    // and only the missing file's message is checked.
    EXPECT_EQ(Bitmap::nativeLoadShadowRLE(dir.path()), nullptr);
    std::string lines = log.lines();
    EXPECT_NE(lines.find("ERROR: zun::kestavel::Model::nativeLoadRLE() failed: Could not read file size"),
              std::string::npos)
        << lines;
}

// Every case must give null and log "Corrupt file" with its path. Worked cases: "zero word without
// count" ends on a 0 with no count, "row ends with the data" has 2 words for width 3, "shadow runs
// too long" is 1 + 2 > 2, and "shadow runs too short" is 3 + 1 < 5.
TEST_F(RLEImageTest, CorruptFilesAreRejected) {
    struct Case {
        const char* what;
        std::string bytes;
        bool shadow;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"short header", std::string("\0\1\0", 3), false},
        {"row table cut short", be16(1) + be16(2) + std::string(1, '\0') + be32(0), false},
        {"row offset past the data", rleFile(1, 1, 0, {5}, {0xFF000001}), false},
        {"row offset far outside", rleFile(1, 1, 0, {0xFFFFFFFFu}, {0xFF000001}), false},
        {"run count 0", rleFile(2, 1, 0, {0}, {0, 0, 0xFF000001, 0xFF000001}), false},
        {"run past the row", rleFile(2, 1, 0, {0}, {0, 3}), false},
        {"huge run", rleFile(2, 1, 0, {0}, {0, 0xFFFFFFFFu}), false},
        {"row ends with the data", rleFile(3, 1, 0, {0}, {0xFF000001, 0xFF000002}), false},
        {"zero word without count", rleFile(2, 1, 0, {0}, {0xFF000001, 0}), false},
        {"second row outside", rleFile(1, 2, 0, {0, 1}, {0xFF000001}), false},
        {"no data for a wide image", rleFile(8192, 1, 0, {0}, {}), false},
        {"shadow short header", std::string("\0\1", 2), true},
        {"shadow row table cut short", be16(1) + be16(1) + std::string("\0\0", 2), true},
        {"shadow run 0", shadowFile(2, 1, {0}, {0, 2}), true},
        {"shadow runs too long", shadowFile(2, 1, {0}, {1, -2}), true},
        {"shadow runs too short", shadowFile(5, 1, {0}, {3, -1}), true},
        {"shadow offset outside", shadowFile(1, 1, {2}, {1}), true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string path = dir.write("corrupt", c.bytes);
        RLEImage* image = c.shadow ? Bitmap::nativeLoadShadowRLE(path) : Bitmap::nativeLoadRLE(path);
        EXPECT_EQ(image, nullptr) << c.what;
        EXPECT_NE(log.lines().find("ERROR: zun::kestavel::Model::nativeLoadRLE() failed: Corrupt file '" + path + "'"),
                  std::string::npos)
            << c.what;
        Bitmap::nativeUnloadRLEImage(image);
    }
}

// Rows may share one offset, so a few bytes can claim a picture of gigabytes
// once unpacked; sides above 8192 and pictures above 4096 x 4096 pixels are
// refused as for picture files, from the header alone. Rows
// follow each other and take at most two words a pixel (one byte a pixel of a
// shadow row), so the header also bounds the file: a longer one is refused.
TEST_F(RLEImageTest, ImagesLargerThanTheCapAndFilesLongerThanTheirPictureAreRefused) {
    // 3 x 2, every pixel a run of one: the most data a row can hold.
    std::vector<uint32_t> runs;
    // Six runs of one make 12 words (48 bytes), with row 1 starting at word 6. Header and offsets
    // add 5 + 8 bytes, so the file can hold 61 bytes plus up to 3 spare bytes, which make no whole
    // word, while a fourth spare byte is refused.
    for (int i = 0; i < 6; ++i) runs.insert(runs.end(), {0, 1});
    const std::string fullest = rleFile(3, 2, 0, {0, 6}, runs);
    const std::string fullestShadow = shadowFile(3, 2, {0, 3}, {1, -1, 1, -1, 1, -1});
    const char* SIDE = "Image too large";
    const char* LENGTH = "File too large";
    struct Case {
        const char* what;
        std::string bytes;
        bool shadow;
        const char* refusal;  // null: loads
    };
    // 4096 x 4096 is the largest picture accepted, and 8192 x 2049 exceeds it by 8192 pixels. A
    // zero-width image may carry spare bytes but not a whole word.
    const Case cases[] = {
        {"8192 wide", rleFile(8192, 1, 0, {0}, {0, 8192}), false, nullptr},
        {"8193 wide", rleFile(8193, 1, 0, {0}, {0, 8193}), false, SIDE},
        {"65535 x 65535, one shared row", rleFile(65535, 65535, 0, std::vector<uint32_t>(65535, 0), {0, 65535}),
         false, SIDE},
        {"4096 x 4096, one shared row", rleFile(4096, 4096, 0, std::vector<uint32_t>(4096, 0), {0, 4096}), false,
         nullptr},
        {"8192 x 2049, header alone", std::string("\x20\x00\x08\x01", 4), false, SIDE},
        {"8192 x 8192, header alone", std::string("\x20\x00\x20\x00", 4), false, SIDE},
        {"shadow 4097 x 4096, header alone", std::string("\x10\x01\x10\x00", 4), true, SIDE},
        {"shadow 8192 high", shadowFile(1, 8192, std::vector<uint32_t>(8192, 0), {1}), true, nullptr},
        {"shadow 8193 high", shadowFile(1, 8193, std::vector<uint32_t>(8193, 0), {1}), true, SIDE},
        {"two words a pixel and three spare bytes", fullest + "abc", false, nullptr},
        {"a byte more", fullest + "abcd", false, LENGTH},
        {"shadow, one byte a pixel", fullestShadow, true, nullptr},
        {"shadow, a byte more", fullestShadow + "a", true, LENGTH},
        {"no pixels, no data", rleFile(0, 2, 0, {0, 0}, {}) + "abc", false, nullptr},
        {"no pixels, a word", rleFile(0, 2, 0, {0, 0}, {7}), false, LENGTH},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string path = dir.write("big", c.bytes);
        RLEImage* image = c.shadow ? Bitmap::nativeLoadShadowRLE(path) : Bitmap::nativeLoadRLE(path);
        // A refused case must log its refusal together with its path.
        EXPECT_EQ(image != nullptr, c.refusal == nullptr) << c.what << "\n" << log.lines();
        if (c.refusal != nullptr) {
            EXPECT_NE(log.lines().find(std::string("ERROR: zun::kestavel::Model::nativeLoadRLE() failed: ") +
                                       c.refusal + " '" + path + "'"),
                      std::string::npos)
                << c.what << "\n" << log.lines();
        }
        Bitmap::nativeUnloadRLEImage(image);
    }
}

// A 1 x 1 picture followed by 256 MiB (a sparse file) is refused after its header, unread.
TEST_F(RLEImageTest, AFileLongerThanItsPictureIsNotRead) {
    for (bool shadow : {false, true}) {
        const std::string path =
            dir.write("padded", shadow ? shadowFile(1, 1, {0}, {1}) : rleFile(1, 1, 0, {0}, {0xFF112233}));
        // The file grows by 256 MiB, yet the load must read less than 1 MiB, so the refusal comes
        // from the header and the file size alone.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) + (256u << 20));
        LogCapture log;
        const int64_t before = testsupport::bytesReadSoFar();
        RLEImage* image = shadow ? Bitmap::nativeLoadShadowRLE(path) : Bitmap::nativeLoadRLE(path);
        const int64_t read = testsupport::bytesReadSoFar() - before;
        EXPECT_EQ(image, nullptr) << shadow;
        ASSERT_GE(before, 0);
        EXPECT_LT(read, 1 << 20) << shadow;
        EXPECT_NE(log.lines().find("File too large '" + path + "'"), std::string::npos) << log.lines();
        Bitmap::nativeUnloadRLEImage(image);
    }
}

TEST_F(RLEImageTest, EmptyRowsOfAZeroWidthImageAreValid) {
    // With zero width, both rows may point at offset 0 with no words at all.
    RLEImage* image = Bitmap::nativeLoadRLE(dir.write("e", rleFile(0, 2, 0, {0, 0}, {})));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->nPixels, 0u);
    Bitmap::nativeUnloadRLEImage(image);
}

TEST_F(RLEImageTest, RandomPicturesRoundTripThroughTheFiles) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 40; ++round) {
        int w = 1 + static_cast<int>(rng() % 700);
        int h = 1 + static_cast<int>(rng() % 9);
        std::vector<uint32_t> depthWords = randomPicture(rng, w, h);
        // Transparent pixels become NO_DEPTH with random low bits. Drawn pixels clear the top bit,
        // so their masked value never equals NO_DEPTH, and they set bit 17, so they are never the
        // zero word that would be coded as a run.
        for (uint32_t& d : depthWords) d = (d >> 24) == 0 ? NO_DEPTH | (d & 0xFFFF) : (d & 0x7FFFFFFF) | 0x20000;
        std::vector<uint32_t> colourWords = randomPicture(rng, w, h);
        auto depth = argbBitmap(w, h, depthWords);
        auto colour = argbBitmap(w, h, colourWords);
        depth->doRLE(DEPTH_MASK, NO_DEPTH);
        colour->doRLE(*depth, 0xFF000000u);
        ASSERT_TRUE(depth->writeRLE(dir.path() + "/d.rle"));
        ASSERT_TRUE(colour->writeRLE(dir.path() + "/c.rle"));
        RLEImage* d = Bitmap::nativeLoadRLE(dir.path() + "/d.rle");
        RLEImage* c = Bitmap::nativeLoadRLE(dir.path() + "/c.rle");
        ASSERT_TRUE(d && c);
        // Colour was coded after depth's layout, so both files must share line offsets and word
        // count.
        ASSERT_EQ(d->lineOffsets, c->lineOffsets);
        ASSERT_EQ(d->nPixels, c->nPixels);
        EXPECT_EQ(d->transparency, Bitmap::TRANS_ALPHA);
        Bitmap depthMap(d), colourMap(c);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y) * w + x;
                bool drawn = (depthWords[i] & DEPTH_MASK) != NO_DEPTH;
                ASSERT_EQ(depthMap.getPixel(x, y, 1), drawn ? depthWords[i] : 1u) << x << "," << y;
                // Alpha-0 pixels inside the figure read back as 0x00FFFFFF, while pixels outside
                // it give the default 1.
                uint32_t colourExpected = (colourWords[i] >> 24) ? colourWords[i] : 0x00FFFFFFu;
                ASSERT_EQ(colourMap.getPixel(x, y, 1), drawn ? colourExpected : 1u) << x << "," << y;
            }
        }
        depthMap.unload();
        colourMap.unload();

        std::vector<bool> mask(static_cast<size_t>(w) * h);
        // The shadow mask is colour alpha, so the shadow round trip uses a different shape from
        // the depth figure.
        for (size_t i = 0; i < mask.size(); ++i) mask[i] = (colourWords[i] >> 24) != 0;
        auto shadow = Bitmap::encodeShadow(mask, w, h);
        ASSERT_TRUE(shadow->writeShadowRLE(dir.path() + "/s.srle"));
        RLEImage* s = Bitmap::nativeLoadShadowRLE(dir.path() + "/s.srle");
        ASSERT_NE(s, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(s->getPixel(x, y, 0) != 0, mask[static_cast<size_t>(y) * w + x]) << x << "," << y;
        Bitmap::nativeUnloadRLEImage(s);
    }
}

TEST_F(RLEImageTest, WritersRefuseUncodedBitmaps) {
    LogCapture log;
    auto plain = argbBitmap(2, 1, {1, 2});
    // Neither writer takes an uncoded bitmap, and no file is created.
    EXPECT_FALSE(plain->writeRLE(dir.path() + "/x.rle"));
    EXPECT_FALSE(plain->writeShadowRLE(dir.path() + "/x.srle"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.rle"));
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap::writeRLE() failed: 'img' is no coded ARGB bitmap"),
              std::string::npos);
    plain->doRLE();
    // A coded bitmap still fails when the target folder does not exist, and the failure is logged.
    EXPECT_FALSE(plain->writeRLE(dir.path() + "/no/folder/x.rle"));
    EXPECT_NE(log.lines().find("ERROR: zun::image::Bitmap::writeRLE() failed: Could not open file"), std::string::npos);
}

TEST_F(RLEImageTest, UnpackOfLoadedImages) {
    // Run pixels unpack to 0. In the shadow row (-1, 2), the empty pixel unpacks to index 0 and
    // the shadow pixels to 1.
    RLEImage* image = Bitmap::nativeLoadRLE(dir.write("a.rle", rleFile(3, 1, 2, {0}, {0, 2, 0xFF00FF00})));
    Bitmap b(image);
    auto unpacked = b.unpack();
    EXPECT_EQ(*unpacked->pixels, (std::vector<uint32_t>{0, 0, 0xFF00FF00}));
    b.unload();
    RLEImage* shadow = Bitmap::nativeLoadShadowRLE(dir.write("s", shadowFile(3, 1, {0}, {-1, 2})));
    Bitmap s(shadow);
    EXPECT_EQ(*s.unpack()->indices, (std::vector<uint8_t>{0, 1, 1}));
    s.unload();
}

}  // namespace
