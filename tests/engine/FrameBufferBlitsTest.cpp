// The 2D bitmap blits and text drawing of FrameBuffer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/SampleTheme.h"
#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "image/RLEImage.h"
#include "kestavel/FrameBuffer.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

using quilmar::sdl::SDLWrapper;
using zun::gui::KWFont;
using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;

namespace {

// Each of red, green and blue as (s * k + d * (255 - k)) >> 8, top byte 0.
uint32_t mixed(uint32_t s, uint32_t d, uint32_t k) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * k + dc * (255 - k)) >> 8) << shift;
    }
    return out;
}

// A small plane whose words the tests set and read directly.
class BlitPlane {
public:
    BlitPlane(int w, int h, uint32_t fill) : fb(w, h, 32) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = fill;
    }
    uint32_t& at(int x, int y) {
        SDL_Surface* s = fb.sdlSurfacePtr;
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
    }
    std::vector<uint32_t> words() {
        std::vector<uint32_t> all;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) all.push_back(at(x, y));
        return all;
    }
    std::vector<uint32_t> row(int y) {
        std::vector<uint32_t> r;
        for (int x = 0; x < fb.width; ++x) r.push_back(at(x, y));
        return r;
    }

    FrameBuffer fb;
};

class FrameBufferBlitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ASSERT_TRUE(testsupport::startDisplay());
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);  // the planes' grid lines
    }
    void TearDown() override { zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO); }
};

// ---- In-memory bitmaps ----------------------------------------------------

constexpr uint32_t DST = 0x11404040;  // the plane's word; its top byte shows what each rule writes
constexpr uint32_t OPAQUE = 0xFF102030, HALF = 0x80FFFFFF, CLEAR = 0x00ABCDEF;

enum Form { PLAIN, CODED, INDEXED, INDEXED_CODED };
const char* formName(Form f) {
    static const char* names[] = {"plain", "coded", "indexed", "indexed coded"};
    return names[f];
}

// The three source pixels (opaque, half transparent, alpha 0) in one storage form.
std::shared_ptr<Bitmap> threePixels(Form form, int8_t transparency) {
    if (form == PLAIN || form == CODED) {
        auto b = std::make_shared<Bitmap>(
            "argb", 3, 1, std::make_shared<std::vector<uint32_t>>(std::vector{OPAQUE, HALF, CLEAR}), transparency);
        if (form == CODED) b->doRLE();  // alpha 0 becomes a transparent run
        return b;
    }
    auto palette = std::make_shared<std::vector<uint32_t>>(256, 0u);
    (*palette)[0] = CLEAR, (*palette)[1] = OPAQUE, (*palette)[2] = HALF;
    auto b = std::make_shared<Bitmap>(
        "indexed", 3, 1, palette, std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 0}), transparency);
    if (form == INDEXED_CODED) b->doRLE();  // index 0 becomes a transparent run
    return b;
}

TEST_F(FrameBufferBlitsTest, EachTransparencyModeAndGlobalAlphaInEveryStorageForm) {
    struct Case {
        int8_t mode;
        int32_t alpha;
        uint32_t opaque, half, clear;  // expected words; DST where nothing is drawn
    };
    const Case cases[] = {
        // Solid: every pixel, top byte 0; alpha 0 draws as 255; others mix by alpha, top byte 0xFF.
        {Bitmap::TRANS_OPAQUE, 255, 0x00102030, 0x00FFFFFF, 0x00ABCDEF},
        {Bitmap::TRANS_OPAQUE, 0, 0x00102030, 0x00FFFFFF, 0x00ABCDEF},
        {Bitmap::TRANS_OPAQUE, 128, 0xFF000000 | mixed(OPAQUE, DST, 128), 0xFF000000 | mixed(HALF, DST, 128),
         0xFF000000 | mixed(CLEAR, DST, 128)},
        // Colour key: pixels of alpha 0 are left; the global alpha mixes, top byte 0.
        {Bitmap::TRANS_COLOR_KEY, 255, 0x00102030, 0x00FFFFFF, DST},
        {Bitmap::TRANS_COLOR_KEY, 128, mixed(OPAQUE, DST, 128), mixed(HALF, DST, 128), DST},
        // Alpha: mixed by the pixel's alpha (255 too: s * 255 >> 8), then by (c * a) >> 8 when
        // c * a > 255; top byte 0xFF.
        {Bitmap::TRANS_ALPHA, 255, 0xFF000000 | mixed(OPAQUE, DST, 255), 0xFF000000 | mixed(HALF, DST, 0x80), DST},
        {Bitmap::TRANS_ALPHA, 128, 0xFF000000 | mixed(OPAQUE, DST, 127), 0xFF000000 | mixed(HALF, DST, 64), DST},
        {Bitmap::TRANS_ALPHA, 2, 0xFF000000 | mixed(OPAQUE, DST, 1), 0xFF000000 | mixed(HALF, DST, 1), DST},
        {Bitmap::TRANS_ALPHA, 1, DST, DST, DST},  // 1 * 255 is not above 255
    };
    for (const Case& c : cases) {
        for (Form form : {PLAIN, CODED, INDEXED, INDEXED_CODED}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << int(c.mode) << ", alpha " << c.alpha << ", " << formName(form));
            BlitPlane plane(5, 3, DST);
            plane.fb.blitBitmap(1, 1, *threePixels(form, c.mode), c.alpha);
            // A coded source keeps its alpha-0 pixel as a run, which no rule draws.
            uint32_t clear = (form == CODED || form == INDEXED_CODED) ? DST : c.clear;
            EXPECT_EQ(plane.row(1), (std::vector<uint32_t>{DST, c.opaque, c.half, clear, DST}));
            EXPECT_EQ(plane.row(0), std::vector<uint32_t>(5, DST));
            EXPECT_EQ(plane.row(2), std::vector<uint32_t>(5, DST));
        }
    }
}

TEST_F(FrameBufferBlitsTest, KnownMixes) {
    // Half white over black at global alpha 128, translucent: w = (128 * 255) >> 8 = 127.
    BlitPlane plane(2, 1, 0xFF000000);
    auto white = std::make_shared<Bitmap>("w", 1, 1, std::make_shared<std::vector<uint32_t>>(1, 0xFFFFFFFFu),
                                          Bitmap::TRANS_ALPHA);
    plane.fb.blitBitmap(0, 0, *white, 128);
    EXPECT_EQ(plane.at(0, 0), 0xFF7E7E7Eu);  // (255 * 127) >> 8 = 126
    // Translucent at 255: an alpha-0x80 white pixel over black gives 127.
    auto half = std::make_shared<Bitmap>("h", 1, 1, std::make_shared<std::vector<uint32_t>>(1, 0x80FFFFFFu),
                                         Bitmap::TRANS_ALPHA);
    plane.fb.blitBitmap(1, 0, *half, 255);
    EXPECT_EQ(plane.at(1, 0), 0xFF7F7F7Fu);
}

TEST_F(FrameBufferBlitsTest, ANativeRunLengthImageDrawsItsPixelsAndSkipsItsRuns) {
    auto* image = new zun::image::RLEImage;
    image->w = 4, image->h = 1;
    image->pixels = {0xFF0000FF, 0, 2, 0x7F00FF00};
    image->nPixels = 4;
    image->lineOffsets = {0};
    Bitmap bitmap(image);
    BlitPlane plane(4, 1, DST);
    plane.fb.blitBitmap(0, 0, bitmap, 255);
    EXPECT_EQ(plane.row(0), (std::vector<uint32_t>{0x000000FF, DST, DST, 0x0000FF00}));
    bitmap.unload();
}

// One coded row of width 8: A, a run of 3, B, C, a run of 1, D.
std::shared_ptr<Bitmap> codedRow(bool indexed) {
    if (indexed) {
        auto palette = std::make_shared<std::vector<uint32_t>>(256, 0u);
        for (uint32_t i = 1; i <= 4; ++i) (*palette)[i] = 0xFF000000 | i;
        auto b = std::make_shared<Bitmap>(
            "row", 8, 1, palette, std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{1, 0, 0, 0, 2, 3, 0, 4}),
            Bitmap::TRANS_COLOR_KEY);
        b->doRLE();
        return b;
    }
    auto b = std::make_shared<Bitmap>("row", 8, 1,
                                      std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{
                                          0xFF000001, 0, 0, 0, 0xFF000002, 0xFF000003, 0, 0xFF000004}),
                                      Bitmap::TRANS_COLOR_KEY);
    b->doRLE();
    return b;
}

TEST_F(FrameBufferBlitsTest, ARunCrossingTheLeftClipEdgeStartsDrawingAfterIt) {
    const uint32_t D = DST;
    struct Case {
        int32_t clipLeft, clipRight;
        std::vector<uint32_t> row;
    };
    const Case cases[] = {
        {0, 8, {1, D, D, D, 2, 3, D, 4}}, {1, 8, {D, D, D, D, 2, 3, D, 4}},  // the run starts at the edge
        {2, 8, {D, D, D, D, 2, 3, D, 4}},                                    // the run crosses the edge
        {4, 8, {D, D, D, D, 2, 3, D, 4}},                                    // the run ends at the edge
        {5, 8, {D, D, D, D, D, 3, D, 4}}, {7, 8, {D, D, D, D, D, D, D, 4}},
        {2, 5, {D, D, D, D, 2, D, D, D}},  // and the right edge stops the row
        {0, 1, {1, D, D, D, D, D, D, D}},
    };
    for (bool indexed : {false, true}) {
        auto bitmap = codedRow(indexed);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << (indexed ? "indexed" : "argb") << ", clip " << c.clipLeft << ".." << c.clipRight);
            BlitPlane plane(8, 1, DST);
            plane.fb.setClipRect(c.clipLeft, 0, c.clipRight, 1);
            plane.fb.blitBitmap(0, 0, *bitmap, 255);
            EXPECT_EQ(plane.row(0), c.row);
        }
    }
    // Placed left of the plane: the run from image column 1 covers plane columns 0 and 1.
    BlitPlane plane(8, 1, DST);
    plane.fb.blitBitmap(-2, 0, *codedRow(false), 255);
    EXPECT_EQ(plane.row(0), (std::vector<uint32_t>{D, D, 2, 3, D, 4, D, D}));
}

TEST_F(FrameBufferBlitsTest, AFullyClippedBitmapChangesNothing) {
    struct Placement {
        int32_t x, y;
    };
    // The plane is 8 x 6 with the clip (2, 1) .. (6, 5); the bitmap 3 x 1.
    const Placement outside[] = {{6, 2},  {7, 2},       {-1, 2},     {-2, 2},         {2, 0},          {2, 5},
                                 {2, -1}, {-100000, 2}, {100000, 2}, {2, 2147483600}, {-2147483600, 2}};
    for (Form form : {PLAIN, CODED, INDEXED, INDEXED_CODED}) {
        for (int8_t mode : {Bitmap::TRANS_OPAQUE, Bitmap::TRANS_COLOR_KEY, Bitmap::TRANS_ALPHA}) {
            for (int32_t alpha : {255, 100}) {
                auto bitmap = threePixels(form, mode);
                for (const Placement& p : outside) {
                    SCOPED_TRACE(testing::Message() << formName(form) << " mode " << int(mode) << " alpha " << alpha
                                                    << " at " << p.x << ", " << p.y);
                    BlitPlane plane(8, 6, DST);
                    plane.fb.setClipRect(2, 1, 6, 5);
                    plane.fb.blitBitmap(p.x, p.y, *bitmap, alpha);
                    EXPECT_EQ(plane.words(), std::vector<uint32_t>(48, DST));
                }
            }
        }
    }
    // An empty clip rectangle draws nothing anywhere.
    BlitPlane plane(8, 6, DST);
    plane.fb.setClipRect(5, 5, 4, 4);
    plane.fb.blitBitmap(4, 4, *threePixels(PLAIN, Bitmap::TRANS_OPAQUE), 255);
    EXPECT_EQ(plane.words(), std::vector<uint32_t>(48, DST));
}

TEST_F(FrameBufferBlitsTest, ABitmapOfTooFewPixelsIsRefusedWithAnErrorLine) {
    // The line names the member blitBitmap chose for the mode, not the helper that found the fault.
    struct Case {
        int8_t transparency;
        const char* routine;
    };
    const Case cases[] = {{Bitmap::TRANS_OPAQUE, "blitSolidBitmap"},
                          {Bitmap::TRANS_ALPHA, "blitTranslucentBitmap"},
                          {Bitmap::TRANS_COLOR_KEY, "blitTransparentBitmap"}};
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        auto shortOne = std::make_shared<Bitmap>("short", 4, 4, std::make_shared<std::vector<uint32_t>>(3, 0xFFFFFFFFu),
                                                 c.transparency);
        BlitPlane plane(4, 4, DST);
        plane.fb.blitBitmap(0, 0, *shortOne, 255);
        EXPECT_EQ(plane.words(), std::vector<uint32_t>(16, DST)) << c.routine;
        const std::string line =
            std::string("ERROR: zun::kestavel::FrameBuffer::") + c.routine + ": short holds fewer pixels than 4 x 4";
        EXPECT_NE(log.lines().find(line), std::string::npos) << log.lines();
    }
}

TEST_F(FrameBufferBlitsTest, ACorruptRunLengthStreamNeverReadsPastItsEnd) {
    // Rows whose runs do not add up: a row offset past the stream, a count of
    // 0 and a stream that ends inside a row.
    auto b = std::make_shared<Bitmap>(
        "bad", 6, 3, std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0xFF000001, 0, 0, 0xFF000002, 0}),
        Bitmap::TRANS_COLOR_KEY);
    b->isRLE = true;
    b->lineOffsets = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 3, 99});
    BlitPlane plane(6, 3, DST);
    plane.fb.blitBitmap(0, 0, *b, 255);
    EXPECT_EQ(plane.row(0), (std::vector<uint32_t>{1, DST, DST, DST, DST, DST}));
    EXPECT_EQ(plane.row(1), (std::vector<uint32_t>{2, DST, DST, DST, DST, DST}));
    EXPECT_EQ(plane.row(2), std::vector<uint32_t>(6, DST));
}

// ---- Surface bitmaps --------------------------------------------------------

// A 2 x 1 32-bit surface bitmap without an alpha channel.
std::shared_ptr<Bitmap> surfaceBitmap(uint32_t left, uint32_t right) {
    SDL_Surface* s = SDLWrapper::createScreenSurface(2, 1, false);
    static_cast<uint32_t*>(s->pixels)[0] = left;
    static_cast<uint32_t*>(s->pixels)[1] = right;
    return std::make_shared<Bitmap>("surface", s);
}

TEST_F(FrameBufferBlitsTest, SurfaceBitmapsKeepTheirPerSurfaceAlpha) {
    auto bitmap = surfaceBitmap(0xFFFFFF, 0x000000);
    BlitPlane plane(4, 1, 0x000000);
    plane.fb.blitBitmap(0, 0, *bitmap, 0);  // alpha 0 draws like 255 and sets nothing
    EXPECT_EQ(plane.at(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    plane.fb.blitBitmap(2, 0, *bitmap, 128);
    const uint32_t once = plane.at(2, 0) & 0xFFFFFF;
    EXPECT_NEAR(static_cast<int>(once & 0xFF), 128, 1);
    plane.at(2, 0) = 0;
    plane.fb.blitBitmap(2, 0, *bitmap, 255);  // the alpha stays on the surface
    EXPECT_EQ(plane.at(2, 0) & 0xFFFFFF, once);
    bitmap->unload();
}

TEST_F(FrameBufferBlitsTest, SurfaceBitmapsAreClippedToThePlane) {
    auto bitmap = surfaceBitmap(0x0000FF, 0x00FF00);
    BlitPlane plane(4, 2, 0);
    plane.fb.setClipRect(1, 0, 3, 1);
    for (int32_t x : {-1, 0, 2, 3, -70000, 70000}) plane.fb.blitBitmap(x, 0, *bitmap, 255);
    EXPECT_EQ(plane.row(0)[0], 0u);
    EXPECT_EQ(plane.row(0)[1] & 0xFFFFFF, 0x00FF00u);  // from x = 0
    EXPECT_EQ(plane.row(0)[2] & 0xFFFFFF, 0x0000FFu);  // from x = 2
    EXPECT_EQ(plane.row(0)[3], 0u);
    EXPECT_EQ(plane.row(1), std::vector<uint32_t>(4, 0u));
    bitmap->unload();
}

// A surface image of the plane's layout is copied row by row, an image with a
// colour key or of another layout goes through SDL: either way each pixel ends
// as SDL's own blit leaves it, clip rectangle, plane edges and locks included.
TEST_F(FrameBufferBlitsTest, SurfaceBitmapsDrawAsSDLBlitsThem) {
    std::mt19937 rng(41);
    SDL_Surface* same = SDLWrapper::createScreenSurface(23, 7, false);
    SDL_Surface* other = SDL_CreateRGBSurface(SDL_SWSURFACE, 23, 7, 32, 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_NE(same, nullptr);
    ASSERT_NE(other, nullptr);
    for (SDL_Surface* img : {same, other})
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 23; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(img->pixels) + y * img->pitch)[x] = rng() & 0xFFFFFF;
    struct Case {
        SDL_Surface* image;
        bool keyed, locked;
    };
    const Case cases[] = {{same, false, false}, {same, false, true}, {same, true, false}, {other, false, false}};
    for (const Case& c : cases)
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{3, 2}, {-5, -3}, {20, 6}, {-23, 0}, {40, 1}}) {
            if (c.keyed) SDL_SetColorKey(c.image, SDL_SRCCOLORKEY, *static_cast<uint32_t*>(c.image->pixels));
            // The plane's surface has one spare row; with an offset SDL asks to lock it.
            SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 30, 13, 32, same->format->Rmask,
                                                        same->format->Gmask, same->format->Bmask, 0);
            SDL_Surface* reference = SDL_CreateRGBSurface(SDL_SWSURFACE, 30, 12, 32, same->format->Rmask,
                                                          same->format->Gmask, same->format->Bmask, 0);
            const uint32_t seed = rng();
            std::mt19937 fill(seed);
            for (int k = 0; k < 30 * 13; ++k) static_cast<uint32_t*>(surface->pixels)[k] = fill();
            for (int yy = 0; yy < 12; ++yy)
                for (int xx = 0; xx < 30; ++xx)
                    static_cast<uint32_t*>(reference->pixels)[yy * 30 + xx] =
                        static_cast<uint32_t*>(surface->pixels)[(yy + (c.locked ? 1 : 0)) * 30 + xx];
            surface->h = 12;
            if (c.locked) surface->offset = surface->pitch;
            {
                FrameBuffer fb(30, 12, 32, surface);
                fb.setClipRect(2, 1, 26, 10);
                SDL_Rect clip{2, 1, 24, 9};
                SDL_SetClipRect(reference, &clip);
                FrameBuffer::nativeBlitSolidBitmap(fb.sdlSurfacePtr, x, y, c.image, 23, 7);
                SDL_Rect at{static_cast<Sint16>(x), static_cast<Sint16>(y), 0, 0};
                SDL_BlitSurface(c.image, nullptr, reference, &at);
                EXPECT_EQ(surface->locked, 0);
                for (int yy = 0; yy < 12; ++yy)
                    for (int xx = 0; xx < 30; ++xx)
                        ASSERT_EQ(static_cast<uint32_t*>(surface->pixels)[(yy + (c.locked ? 1 : 0)) * 30 + xx],
                                  static_cast<uint32_t*>(reference->pixels)[yy * 30 + xx])
                            << "keyed " << c.keyed << " locked " << c.locked << " at " << x << "," << y << " pixel "
                            << xx << "," << yy;
            }
            surface->offset = 0;
            surface->h = 13;
            SDL_FreeSurface(surface);
            SDL_FreeSurface(reference);
            if (c.keyed) SDL_SetColorKey(c.image, 0, 0);
        }
    SDL_FreeSurface(same);
    SDL_FreeSurface(other);
}

// ---- Text -------------------------------------------------------------------

// A sheet with two glyphs: 'A' a white pixel and a grey one beside it, and
// 'B' a white pixel surrounded by key pixels.
void writeTextSheet() {
    std::vector<uint8_t> indices(256 * 256, 0);
    auto set = [&](int c, int x, int y, uint8_t index) { indices[(c / 16 * 16 + y) * 256 + c % 16 * 16 + x] = index; };
    set('A', 2, 5, 1);  // white: ink, coverage 254 at full alpha
    set('A', 3, 5, 2);  // grey 0x80: not ink, drawn in the spacing column
    set('B', 4, 6, 1);
    testsupport::writeFile(testsupport::InSampleRoot::fontsFolder() + "Text_10.png",
                           testsupport::PngWriter::indexed(256, 256, {0xFFFF00FF, 0xFFFFFFFF, 0xFF808080}, indices));
}

class TextTest : public FrameBufferBlitsTest {
protected:
    void SetUp() override {
        FrameBufferBlitsTest::SetUp();
        writeTextSheet();
    }
    testsupport::InSampleRoot inRoot;
};

TEST_F(TextTest, GlyphPixelsMixTheColourByCoverage) {
    auto font = KWFont::getInstance("Text", 10);
    ASSERT_EQ(font->getWidth(U'A'), 2);
    ASSERT_EQ(font->getLineHeight(), 13);  // rows 3 .. 15 of each cell
    BlitPlane plane(20, 16, 0xAAFFFFFF);
    plane.fb.drawString(*font, "A", 1, 0, 0xFF000000);
    // Coverage (255 * 255) >> 8 = 254: (255 * 1) >> 8 = 0; grey: k = 127, (255 * 128) >> 8 = 127.
    EXPECT_EQ(plane.at(1, 2), 0xAA000000u) << "the top byte is kept";
    EXPECT_EQ(plane.at(2, 2), 0xAA7F7F7Fu);
    int changed = 0;
    for (uint32_t w : plane.words()) changed += w != 0xAAFFFFFF;
    EXPECT_EQ(changed, 2);

    BlitPlane coloured(20, 16, 0xFF000000);
    coloured.fb.drawString(*font, "A", 1, 0, 0x80FF8040);  // k = (128 * 255) >> 8 = 127
    EXPECT_EQ(coloured.at(1, 2), 0xFF000000u | mixed(0xFF8040, 0, 127));

    BlitPlane none(20, 16, 0xFFFFFFFF);
    none.fb.drawString(*font, "AAA", 1, 0, 0x00000000);      // alpha 0 draws nothing
    none.fb.drawString(*font, "A", 0, 0, 1, 0, 0xFF000000);  // size 0 draws nothing
    EXPECT_EQ(none.words(), std::vector<uint32_t>(20 * 16, 0xFFFFFFFFu));
}

TEST_F(TextTest, TheStringEndsAtTheFirstGlyphWhoseCellLeavesTheClip) {
    auto font = KWFont::getInstance("Text", 10);
    struct Case {
        int32_t clipRight;
        int glyphsDrawn;
    };
    // "AAA" at x 0: the glyphs' cells are columns 0-1, 2-3, 4-5; one free column is needed right of a cell.
    const Case cases[] = {{7, 3}, {6, 2}, {5, 2}, {4, 1}, {2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipRight);
        BlitPlane plane(10, 16, 0xFFFFFFFF);
        plane.fb.setClipRect(0, 0, c.clipRight, 16);
        plane.fb.drawString(*font, "AAA", 0, 0, 0xFF000000);
        for (int g = 0; g < 3; ++g) EXPECT_EQ(plane.at(2 * g, 2) == 0xFF000000u, g < c.glyphsDrawn) << g;
    }
    // Nor is a glyph drawn whose cell reaches the clip's last row, or starts above or left of the clip.
    BlitPlane plane(10, 16, 0xFFFFFFFF);
    plane.fb.setClipRect(0, 0, 10, 13);
    plane.fb.drawString(*font, "A", 0, 0, 0xFF000000);
    plane.fb.setClipRect(0, 1, 10, 16);
    plane.fb.drawString(*font, "A", 0, 0, 0xFF000000);
    plane.fb.setClipRect(1, 0, 10, 16);
    plane.fb.drawString(*font, "A", 0, 0, 0xFF000000);
    EXPECT_EQ(plane.words(), std::vector<uint32_t>(10 * 16, 0xFFFFFFFFu));
}

TEST_F(TextTest, OffsetsCountCodePointsAndCharactersWithoutGlyphDrawNothing) {
    auto font = KWFont::getInstance("Text", 10);
    BlitPlane plane(10, 16, 0xFFFFFFFF);
    // é has no ink in this sheet and € no glyph at all: neither moves the pen.
    plane.fb.drawString(*font, "\u00E9\u20ACAA", 1, 2, 0, 0, 0xFF000000);
    EXPECT_EQ(plane.at(0, 2), 0xFF000000u);
    EXPECT_EQ(plane.at(2, 2), 0xFFFFFFFFu) << "only the one A from code point 2 on";
    int changed = 0;
    for (uint32_t w : plane.words()) changed += w != 0xFFFFFFFF;
    EXPECT_EQ(changed, 2);
}

TEST_F(TextTest, OutlinedGlyphsBlackenTheirOutlineAndOverlapByOneColumn) {
    auto font = KWFont::getInstance("Text", 10, KWFont::OUTLINE);
    ASSERT_EQ(font->getWidth(U'B'), 4);  // ink column 4, an outline column either side, one spacing
    ASSERT_EQ(font->getXOffset(U'B'), 2 * 16 + 3);
    ASSERT_EQ(font->getYOffset(U'B'), 4 * 16 + 2);  // lineYStart 2 when outlined
    BlitPlane plane(12, 16, 0xFF808080);
    plane.fb.drawString(*font, "BB", 0, 0, 0xFF0000FF);
    // Glyph B's ink at cell (4, 6) lands at (1, 4); its outline at (1, 3), (1, 5), (0, 4) and (2, 4).
    // The pen moves by the width minus 1: the second glyph starts three columns on.
    for (int shift : {0, 3}) {
        SCOPED_TRACE(shift);
        EXPECT_EQ(plane.at(shift + 1, 4), 0xFF000000u | mixed(0x0000FF, 0x808080, 254));
        for (auto [x, y] : {std::pair{shift + 1, 3}, {shift + 1, 5}, {shift, 4}, {shift + 2, 4}})
            EXPECT_EQ(plane.at(x, y), 0xFF000000u) << x << ", " << y;
    }
    int changed = 0;
    for (uint32_t w : plane.words()) changed += w != 0xFF808080;
    EXPECT_EQ(changed, 10);  // per glyph one ink pixel and four outline pixels
}

TEST_F(TextTest, CoverageIsTheRedOfThePaletteColourAndPureRedIsTheKeyWhateverItsBlue) {
    // Glyph 'C': two white ink pixels fix its width (columns 2 to 7), the row
    // below holds one pixel of each test colour.
    const std::vector<uint32_t> palette = {0xFFFF00FF, 0xFFFFFFFF, 0xFF40C020, 0xFFFF0000,
                                           0xFFFF00C8, 0xFFFF0100, 0xFF00FFFF, 0xFFFE00FF};
    std::vector<uint8_t> indices(256 * 256, 0);
    const int cellX = 'C' % 16 * 16, cellY = 'C' / 16 * 16;
    indices[(cellY + 4) * 256 + cellX + 2] = 1;
    indices[(cellY + 4) * 256 + cellX + 8] = 1;
    for (uint8_t i = 2; i < palette.size(); ++i) indices[(cellY + 5) * 256 + cellX + i] = i;
    testsupport::writeFile(testsupport::InSampleRoot::fontsFolder() + "Channels_10.png",
                           testsupport::PngWriter::indexed(256, 256, palette, indices));
    auto font = KWFont::getInstance("Channels", 10);
    ASSERT_EQ(font->getWidth(U'C'), 8);

    struct Case {
        uint32_t paletteColour;
        uint32_t coverageAtFullAlpha;  // 0: the pixel is left
        uint32_t coverageAtHalfAlpha;
    };
    const Case cases[] = {
        {0xFF40C020, 63, 32},  // red 0x40: (255 * 64) >> 8 and (128 * 64) >> 8, not green's or blue's
        {0xFFFF0000, 0, 0},    // pure red, blue 0: the key
        {0xFFFF00C8, 0, 0},    // pure red, blue 200: still the key
        {0xFFFF0100, 254, 127},  // green 1 is no longer the key
        {0xFF00FFFF, 0, 0},    // red 0 covers nothing, however bright green and blue are
        {0xFFFE00FF, 253, 127},  // red 254 is not the key
    };
    for (uint32_t alpha : {0xFFu, 0x80u}) {
        BlitPlane plane(20, 16, 0xAAFFFFFF);
        plane.fb.drawString(*font, "C", 1, 0, (alpha << 24) | 0x102030);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const uint32_t k = alpha == 0xFF ? c.coverageAtFullAlpha : c.coverageAtHalfAlpha;
            const uint32_t expected = k == 0 ? 0xAAFFFFFFu : 0xAA000000u | mixed(0x102030, 0xFFFFFF, k);
            EXPECT_EQ(plane.at(static_cast<int>(i) + 1, 2), expected) << std::hex << c.paletteColour << " alpha " << alpha;
        }
    }
}

TEST_F(TextTest, OutlinesAtPartialAlphaDarkenByTheScaledAlpha) {
    auto font = KWFont::getInstance("Text", 10, KWFont::OUTLINE);
    struct Case {
        uint32_t alpha;
        uint32_t outline;  // each channel of the grey 0x80 after darkening by S = (A * 255) >> 8
    };
    const Case cases[] = {{0xFF, 0x00}, {0xC0, (0x80 * (255 - 191)) >> 8}, {0x80, (0x80 * (255 - 127)) >> 8},
                          {0x02, (0x80 * (255 - 1)) >> 8}, {0x01, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        BlitPlane plane(12, 16, 0xAA808080);
        plane.fb.drawString(*font, "B", 0, 0, (c.alpha << 24) | 0x0000FF);
        const uint32_t grey = c.outline * 0x010101u;
        // Glyph B's outline pixels around its ink at (1, 4); the top byte is kept.
        for (auto [x, y] : {std::pair{1, 3}, {1, 5}, {0, 4}, {2, 4}})
            EXPECT_EQ(plane.at(x, y), 0xAA000000u | grey) << x << ", " << y;
        const uint32_t k = (c.alpha * 255) >> 8;
        EXPECT_EQ(plane.at(1, 4), k == 0 ? 0xAA808080u : 0xAA000000u | mixed(0x0000FF, 0x808080, k));
    }
}

TEST_F(TextTest, GlyphRectanglesOutsideTheSheetAreCutToIt) {
    auto font = KWFont::getInstance("Text", 10);
    BlitPlane plane(8, 8, 0xFFFFFFFF);
    // Straight to the glyph routine with rectangles reaching past the sheet and the plane.
    FrameBuffer::nativeDrawChar(plane.fb.sdlSurfacePtr, font->bitmap->sdlImagePtr, -5, -5, 300, 300, -3, -3,
                                0xFF000000);
    FrameBuffer::nativeDrawChar(plane.fb.sdlSurfacePtr, font->bitmap->sdlImagePtr, 250, 250, 20, 20, 4, 4, 0xFF000000);
    EXPECT_EQ(plane.words(), std::vector<uint32_t>(64, 0xFFFFFFFFu));
}

// A sheet or outline map shorter than the glyph rectangle, in a plane taller
// than either: the rows below the shorter one are neither read nor drawn. Each
// surface lies over a taller buffer of ink, so a row read past it shows.
TEST_F(TextTest, GlyphRowsBelowAShortSheetOrOutlineMapAreLeft) {
    constexpr int W = 8, BUFFER_ROWS = 12;
    std::vector<uint8_t> sheetInk(W * BUFFER_ROWS, 1), mapInk(W * BUFFER_ROWS, 1);
    // Index 0 is the key, index 1 white ink.
    auto surface = [](std::vector<uint8_t>& pixels, int rows) {
        SDL_Surface* s = SDL_CreateRGBSurfaceFrom(pixels.data(), W, rows, 8, W, 0, 0, 0, 0);
        SDL_Color colours[2] = {{255, 0, 0, 0}, {255, 255, 255, 0}};
        if (s != nullptr) SDL_SetColors(s, colours, 0, 2);
        return s;
    };
    struct Case {
        int sheetRows, mapRows;  // mapRows 0: no outline map
    };
    for (const Case c : {Case{4, 0}, Case{4, BUFFER_ROWS}, Case{BUFFER_ROWS, 4}}) {
        SCOPED_TRACE(std::to_string(c.sheetRows) + " sheet rows, " + std::to_string(c.mapRows) + " map rows");
        SDL_Surface* sheet = surface(sheetInk, c.sheetRows);
        SDL_Surface* map = c.mapRows > 0 ? surface(mapInk, c.mapRows) : nullptr;
        ASSERT_NE(sheet, nullptr);
        BlitPlane plane(12, 16, 0xFF808080);
        // Sheet rows 1 .. 9 asked for; rows 1 .. 3 exist, drawn at plane rows 3 .. 5.
        if (map != nullptr)
            FrameBuffer::nativeDrawChar(plane.fb.sdlSurfacePtr, sheet, map, 2, 1, 5, 10, 1, 3, 0xFF000000);
        else
            FrameBuffer::nativeDrawChar(plane.fb.sdlSurfacePtr, sheet, 2, 1, 5, 10, 1, 3, 0xFF000000);
        int wrong = 0;
        std::string first;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 12; ++x)
                if (plane.at(x, y) != (x >= 1 && x < 6 && y >= 3 && y < 6 ? 0xFF000000u : 0xFF808080u) && wrong++ == 0)
                    first = std::to_string(x) + ", " + std::to_string(y);
        EXPECT_EQ(wrong, 0) << "the first at " << first;
        if (map != nullptr) SDL_FreeSurface(map);
        SDL_FreeSurface(sheet);
    }
}

TEST_F(TextTest, GeneratedFontDrawsInsideItsCells) {
    auto font = KWFont::getInstance("Arial", 10);
    BlitPlane plane(200, 20, 0xFFFFFFFF);
    const std::string text = "Hello, World";
    plane.fb.drawString(*font, text, 3, 2, 0xFF000000);
    const int32_t end = 3 + font->getWidth(text);
    int inked = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (plane.at(x, y) == 0xFFFFFFFFu) continue;
            ++inked;
            EXPECT_GE(x, 3);
            EXPECT_LT(x, end);
            EXPECT_GE(y, 2);
            EXPECT_LT(y, 2 + font->getLineHeight());
        }
    }
    EXPECT_GT(inked, 40);
}

}  // namespace
