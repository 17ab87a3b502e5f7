/*
 * Checks the FrameBuffer plane of 32-bit words and the FrameBufferExt helpers with GoogleTest,
 * covering the dirty-cell and occlusion grids, clipping, fills, lines, scrolls, copies and the
 * x-ray blends. Most tests fill a plane with a seeded randomFill, take a row-by-row snapshot and
 * run one operation. Every word is then compared with a per-pixel reference written here
 * (alphaMix, plainScrolled, depthScrolled, plainBlend, mmxBlend), or with a second plane that
 * reached the same state by another path. The fixture starts the display before each test and puts
 * back the process-wide MMX flag afterwards, because many tests run the plain and MMX forms in
 * turn; tests that switch the AVX2 kernels set that flag back to true before they end. Coordinates
 * near INT_MIN and INT_MAX recur so that clipping sums are seen not to wrap.
 */
#include "kestavel/FrameBuffer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "PlaneWords.h"
#include "kestavel/FrameBufferExt.h"
#include "kestavel/Kestavel.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/Pixels.h"
#include "support/SDLSupport.h"
#include "support/VectorState.h"

using quilmar::sdl::SDLWrapper;
using testsupport::LogCapture;
using testsupport::word;
using zun::kestavel::FrameBuffer;
using zun::kestavel::FrameBufferExt;
using zun::kestavel::Kestavel;

namespace {


// Every word of the plane, row by row.
std::vector<uint32_t> snapshot(FrameBuffer& fb) {
    std::vector<uint32_t> out;
    // Index y * width + x of the result matches the before[y * w + x] lookups the tests use on
    // these snapshots.
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) out.push_back(word(fb, x, y));
    return out;
}

// A fixed seed gives the same words every time, so two planes filled with one seed start
// identical; several tests rely on this to compare planes reached by two different paths.
void randomFill(FrameBuffer& fb, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) word(fb, x, y) = rng();
}

// The cells of the grid (spare cells included) whose bit is set.
std::set<std::pair<int, int>> dirtyCells(const FrameBuffer& fb) {
    std::set<std::pair<int, int>> cells;
    for (int cy = 0; cy < fb.dirtyRegionsHeight; ++cy)
        for (int cx = 0; cx < fb.dirtyRegionsWidth * 32; ++cx)
            if (fb.isRegionDirty(cx * 16, cy * 16)) cells.insert({cx, cy});
    return cells;
}

// What the plain alpha fill makes of one pixel.
uint32_t alphaMix(uint32_t d, uint32_t c, uint32_t a) {
    // The destination's alpha byte passes through and only the three colour bytes are mixed. For
    // example d = 0xFF000000, c = 0x80FF0000 and a = 128 give red (255 * 128) >> 8 = 0x7F, so
    // 0xFF7F0000, the value the plain fill is expected to leave at the end of
    // FillRectMixesOrStoresWithinTheClip.
    uint32_t out = d & 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
        out |= ((((d >> s) & 0xFF) * (255 - a) + ((c >> s) & 0xFF) * a) >> 8) << s;
    return out;
}

// setClipRect accepts this by value and by pointer, and takes the four bounds as clipLeft,
// clipTop, clipRight and clipBottom unchanged.
struct FakeComponent {
    int getMinX() const { return 10; }
    int getMinY() const { return 20; }
    int getMaxX() const { return 30; }
    int getMaxY() const { return 45; }
};

class FrameBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // ASSERT stops the test at once if no display can be started, since every plane here is
        // backed by an SDL surface.
        ASSERT_TRUE(testsupport::startDisplay());
        // The MMX flag is shared by the whole process and many tests switch it; saving it here
        // lets TearDown restore it, so later tests see the starting value.
        mmx = SDLWrapper::HAS_MMX();
    }
    void TearDown() override { SDLWrapper::setHasMMX(mmx); }
    bool mmx = false;
};

TEST_F(FrameBufferTest, GridsAreSizedFromThePlaneAndLogged) {
    struct Case {
        int w, h, gridW, gridH, occW, occH;
    };
    // Cells are 16 pixels square, and a grid row holds one 32-bit word per 32 cells, rounded up.
    // For 1088 x 720 there are 68 cells across, hence 3 words, and 45 rows, and the occlusion grid
    // has one block per cell, 68 x 45. Widths 17 and 16 still need one word, and 17 pixels need
    // two cells.
    for (const Case& c : {Case{1088, 720, 3, 45, 68, 45}, Case{16, 16, 1, 1, 1, 1}, Case{17, 1, 1, 1, 2, 1},
                          Case{512, 288, 1, 18, 32, 18}, Case{1024, 768, 2, 48, 64, 48}}) {
        LogCapture log;
        FrameBuffer fb(c.w, c.h, 32);
        EXPECT_EQ(fb.dirtyRegionsWidth, c.gridW) << c.w;
        EXPECT_EQ(fb.dirtyRegionsHeight, c.gridH) << c.h;
        EXPECT_EQ(fb.dirtyRegions.size(), static_cast<size_t>(c.gridW * c.gridH));
        EXPECT_EQ(fb.occWidth, c.occW);
        EXPECT_EQ(fb.occHeight, c.occH);
        // Each occlusion block holds 19 int16 entries, all zero until clearOcclusionData runs.
        EXPECT_EQ(fb.occData, std::vector<int16_t>(static_cast<size_t>(c.occW * c.occH * 19), 0));
        EXPECT_NE(log.lines().find("INFO: zun::kestavel::FrameBuffer.initDirtyRegions(): " + std::to_string(c.gridW) +
                                   " x " + std::to_string(c.gridH)),
                  std::string::npos)
            << log.lines();
        EXPECT_EQ(fb.bgColor, 0xFF000000u);
        EXPECT_EQ(fb.depth, 32);
        EXPECT_EQ(fb.sdlSurfacePtr->w, c.w);
        EXPECT_EQ(fb.sdlSurfacePtr->format->BitsPerPixel, 32);
        // A new plane starts with no dirty cell and with a clip equal to the whole plane.
        EXPECT_TRUE(dirtyCells(fb).empty());
        EXPECT_EQ((std::vector<int>{fb.clipLeft, fb.clipTop, fb.clipRight, fb.clipBottom}),
                  (std::vector<int>{0, 0, c.w, c.h}));
    }
}

TEST_F(FrameBufferTest, MarkDirtyRegionMarksEveryTouchedCellInsideTheGrid) {
    using Cells = std::set<std::pair<int, int>>;
    struct Case {
        int x, y, w, h;
        Cells cells;
    };
    // A 100 x 40 plane: 7 cells per row, one word per row (cells 7..31 spare), 3 rows.
    Cells all;
    for (int cy = 0; cy < 3; ++cy)
        for (int cx = 0; cx < 32; ++cx) all.insert({cx, cy});
    // A zero width marks nothing at x = 16 but marks cell 1 at x = 17; the expected cells follow
    // the pixel span x .. x + w - 1, which ends in cell 0 for 16 and in cell 1 for 17. Spans are
    // cut to the grid, not to the plane: 90 + 30 reaches cell 7, past the plane's 7 cells but
    // inside the row's word, and 2000 pixels stop at cell 31.
    const Case cases[] = {
        {16, 0, 0, 1, {}},
        {17, 0, 0, 1, {{1, 0}}},
        {-20, -20, 40, 40, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {15, 15, 2, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {100, 0, 10, 10, {}},
        {0, 40, 10, 10, {}},
        {-11, 0, 10, 10, {}},
        {-10, -10, 10, 10, {}},
        {90, 0, 30, 1, {{5, 0}, {6, 0}, {7, 0}}},
        {90, 0, 2000, 1, {{5, 0}, {6, 0}, {7, 0}, {8, 0},  {9, 0},  {10, 0}, {11, 0}, {12, 0}, {13, 0},
                          {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0},
                          {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {31, 0}}},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, {}},
        {INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX, all},
        {5, 5, INT_MAX, INT_MAX, all},
    };
    FrameBuffer fb(100, 40, 32);
    for (const Case& c : cases) {
        // Clearing before each case leaves only the cells that this one call marked.
        fb.clearDirtyRegions();
        // The INT sizes check that x + w does not wrap: INT_MIN + INT_MAX ends at -1 and marks
        // nothing, while 5 + INT_MAX overflows int and must still mark every cell of all 3 rows.
        fb.markDirtyRegion(c.x, c.y, c.w, c.h);
        EXPECT_EQ(dirtyCells(fb), c.cells) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    fb.markDirtyRegion(90, 0, 30, 1);
    EXPECT_TRUE(fb.isRegionDirty(127, 15));  // right of the plane, inside the row's word
    EXPECT_FALSE(fb.isRegionDirty(-1, 0));
    EXPECT_FALSE(fb.isRegionDirty(0, -1));
    // 512 is the first pixel past the row's only word and 48 the first row past the 3 grid rows,
    // so both read as clean.
    EXPECT_FALSE(fb.isRegionDirty(512, 0));
    EXPECT_FALSE(fb.isRegionDirty(0, 48));
    fb.clearDirtyRegions();
    EXPECT_TRUE(dirtyCells(fb).empty());
}

TEST_F(FrameBufferTest, DirtyRegionsAreDrawnAndDumped) {
    // drawDirtyRegions reads the cells marked on its argument and draws on the plane it is called
    // on, so the grid and the drawing are kept on separate planes.
    FrameBuffer grid(64, 32, 32);
    FrameBuffer fb(64, 32, 32);
    fb.clear(0u);
    grid.markDirtyRegion(16, 16, 1, 1);
    grid.markDirtyRegion(48, 0, 16, 16);
    fb.drawDirtyRegions(grid);
    // Cell (1, 1) spans pixels 16..31; its corners turn opaque red while (20, 20) inside it stays
    // 0, so a dirty cell is drawn as an outline, not filled.
    EXPECT_EQ(word(fb, 16, 16), 0xFFFF0000u);
    EXPECT_EQ(word(fb, 31, 31), 0xFFFF0000u);
    EXPECT_EQ(word(fb, 20, 20), 0u);
    EXPECT_EQ(word(fb, 48, 0), 0xFFFF0000u);
    EXPECT_EQ(word(fb, 0, 0), 0u);
    LogCapture log;
    grid.dumpDirtyRegions();
    // One line per grid row and one character per cell of the 64-pixel width, '#' for dirty: row 0
    // has cell 3 set and row 1 has cell 1.
    EXPECT_EQ(log.out.text, "---#\n-#--\n");
}

TEST_F(FrameBufferTest, OcclusionGridIsClearedAndRaised) {
    FrameBuffer fb(40, 33, 32);  // 3 x 3 blocks
    fb.clearOcclusionData();
    for (int b = 0; b < 9; ++b) {
        // After clearing, entry 0 of each block is the int16 maximum and entry 1 the int16
        // minimum, so the first updateOccData_MaxZ over a block always raises entry 1; entries
        // 2..18 are zeroed.
        EXPECT_EQ(fb.occData[b * 19], 0x7FFF);
        EXPECT_EQ(fb.occData[b * 19 + 1], -32768);
        for (int k = 2; k < 19; ++k) EXPECT_EQ(fb.occData[b * 19 + k], 0);
    }
    fb.occData[4 * 19 + 1] = 500;  // block (1, 1) already higher
    // The span -5..24 by 10..19, cut to the plane, covers blocks 0 and 1 on each axis. Each
    // covered block's entry 1 becomes the larger of its value and z, so block (1, 1) keeps 500.
    fb.updateOccData_MaxZ(-5, 10, 30, 10, 100);  // blocks x 0..1, y 0..1
    auto maxOf = [&](int bx, int by) { return fb.occData[(bx + by * 3) * 19 + 1]; };
    EXPECT_EQ(maxOf(0, 0), 100);
    EXPECT_EQ(maxOf(1, 0), 100);
    EXPECT_EQ(maxOf(0, 1), 100);
    EXPECT_EQ(maxOf(1, 1), 500);
    EXPECT_EQ(maxOf(2, 0), -32768);
    EXPECT_EQ(maxOf(0, 2), -32768);
    EXPECT_EQ(fb.occData[0], 0x7FFF);  // nothing else changes
    // INT_MIN / 2 + INT_MAX stays in range and covers every block; a rectangle lying wholly past
    // the plane at (100, 100) changes nothing.
    fb.updateOccData_MaxZ(INT_MIN / 2, INT_MIN / 2, INT_MAX, INT_MAX, -7);
    EXPECT_EQ(maxOf(2, 2), -7);
    fb.updateOccData_MaxZ(100, 100, 10, 10, 9000);
    EXPECT_EQ(maxOf(2, 2), -7);
}

TEST_F(FrameBufferTest, ClipRectangleIsClampedAndMirroredOnTheSurface) {
    struct Case {
        int l, t, r, b;
        int fl, ft, fr, fb;
        int sx, sy, sw, sh;
    };
    // Left and top are raised to 0 and right and bottom lowered to the plane size, but a left past
    // the right is kept: (2000, 10, 3000, 20) keeps left 2000 and cuts right to 1024. The surface
    // clip then gets width right - left and height bottom - top, floored at 0, so (10, 20, 30, 45)
    // gives 20 x 25 at (10, 20).
    const Case cases[] = {
        {-10, -10, 5000, 5000, 0, 0, 1024, 768, 0, 0, 1024, 768},
        {50, 50, 40, 40, 50, 50, 40, 40, 50, 50, 0, 0},
        {10, 20, 30, 45, 10, 20, 30, 45, 10, 20, 20, 25},
        {2000, 10, 3000, 20, 2000, 10, 1024, 20, 0, 0, 0, 10},
    };
    FrameBuffer fb(1024, 768, 32);
    for (const Case& c : cases) {
        fb.setClipRect(c.l, c.t, c.r, c.b);
        EXPECT_EQ((std::vector<int>{fb.clipLeft, fb.clipTop, fb.clipRight, fb.clipBottom}),
                  (std::vector<int>{c.fl, c.ft, c.fr, c.fb}));
        const SDL_Rect& s = fb.sdlSurfacePtr->clip_rect;
        EXPECT_EQ(s.w, c.sw);
        EXPECT_EQ(s.h, c.sh);
        // Where SDL puts an empty clip rectangle is not pinned, so its position is checked only
        // when the width is positive.
        if (c.sw > 0) {
            EXPECT_EQ((std::vector<int>{s.x, s.y}), (std::vector<int>{c.sx, c.sy}));
        }
    }
    // An empty clip draws nothing anywhere.
    fb.setClipRect(50, 50, 40, 40);
    randomFill(fb, 1);
    // Every writer below, including a copy into fb and both forms of scroll, must leave this
    // snapshot intact while the clip is empty.
    const auto before = snapshot(fb);
    fb.clear();
    fb.clear(0x12345678u);
    fb.clear(0, 0, 1024, 768, 1u);
    fb.fillRect(0, 0, 1024, 768, 0xFF00FF00u);
    fb.fillRect(0, 0, 1024, 768, 0x8000FF00u);
    fb.maskRect(0, 0, 1024, 768, 0u);
    fb.drawRect(40, 40, 20, 20, 5u);
    fb.drawHorizontalLine(0, 45, 1024, 5u);
    fb.drawVerticalLine(45, 0, 768, 5u);
    fb.setPixel(45, 45, 5u);
    FrameBuffer other(1024, 768, 32);
    FrameBuffer::copy(other, 0, 0, 1024, 768, fb, 0, 0);
    fb.scroll(16, 16);
    fb.scroll(16, 16, 3);
    EXPECT_EQ(snapshot(fb), before);

    // A component given by value and one given by pointer both set the clip from their min and max
    // getters without clamping against each other.
    fb.setClipRect(FakeComponent{});
    EXPECT_EQ((std::vector<int>{fb.clipLeft, fb.clipTop, fb.clipRight, fb.clipBottom}),
              (std::vector<int>{10, 20, 30, 45}));
    const FakeComponent component;
    fb.resetClipRect();
    fb.setClipRect(&component);
    EXPECT_EQ(fb.clipRight, 30);
    fb.resetClipRect();
    EXPECT_EQ((std::vector<int>{fb.clipLeft, fb.clipTop, fb.clipRight, fb.clipBottom}),
              (std::vector<int>{0, 0, 1024, 768}));
}

TEST_F(FrameBufferTest, BackgroundColourIsOpaqueAndClearFillsTheClip) {
    FrameBuffer fb(40, 30, 32);
    fb.setBGColor(0x00FF00FFu);
    // setBGColor forces the alpha byte to 0xFF, so 0x00FF00FF is stored as 0xFFFF00FF.
    EXPECT_EQ(fb.getBGColor(), 0xFFFF00FFu);
    randomFill(fb, 2);
    fb.setClipRect(5, 6, 20, 25);
    auto before = snapshot(fb);
    // clear() with no colour fills only the clip rectangle with the background colour; words
    // outside keep their random values.
    fb.clear();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 5 && x < 20 && y >= 6 && y < 25;
            EXPECT_EQ(word(fb, x, y), inside ? 0xFFFF00FFu : before[y * 40 + x]) << x << "," << y;
        }
    // A colour passed to clear is stored as given, alpha 0 included.
    fb.clear(0x00000001u);
    EXPECT_EQ(word(fb, 5, 6), 1u);
    // The rectangle -100..9 by 10..11 is cut at the clip's left edge, 5, so only columns 5..9 of
    // rows 10 and 11 change. Column 4 lies outside the clip and column 10 outside the rectangle.
    fb.clear(-100, 10, 110, 2, 0x84000000u);
    EXPECT_EQ(word(fb, 4, 10), before[10 * 40 + 4]);
    EXPECT_EQ(word(fb, 5, 10), 0x84000000u);
    EXPECT_EQ(word(fb, 9, 11), 0x84000000u);
    EXPECT_EQ(word(fb, 10, 10), 1u);
    EXPECT_EQ(word(fb, 5, 12), 1u);
}

// The alpha fill in both forms against the per-pixel rule, at odd and even
// widths and partly clipped.
TEST_F(FrameBufferTest, FillRectMixesOrStoresWithinTheClip) {
    struct Case {
        int x, y, w, h;
        uint32_t color;
    };
    const Case cases[] = {
        {0, 0, 1, 1, 0x80FF0000u},     {3, 2, 7, 5, 0x80123456u},       {4, 1, 8, 3, 0x01FFFFFFu},
        {-5, -5, 12, 12, 0xFE808080u}, {20, 10, 100, 100, 0x7F00FF00u}, {2, 2, 5, 5, 0xFFABCDEFu},
        {2, 2, 5, 5, 0x00FFFFFFu},     {-30, 3, 20, 5, 0x80FFFFFFu},    {31, 3, 5, 5, 0x80FFFFFFu},
    };
    // The plain and MMX forms are checked against one per-pixel rule; they differ only in the
    // alpha byte of mixed pixels, which the MMX form leaves at 0.
    for (bool useMMX : {false, true}) {
        SDLWrapper::setHasMMX(useMMX);
        FrameBuffer fb(32, 24, 32);
        for (const Case& c : cases) {
            randomFill(fb, 3);
            // The clip stops one column short, at 31, so every case also checks that the last
            // column is never written.
            fb.setClipRect(0, 0, 31, 24);
            const auto before = snapshot(fb);
            fb.fillRect(c.x, c.y, c.w, c.h, c.color);
            const uint32_t a = c.color >> 24;
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x) {
                    const uint32_t d = before[y * 32 + x];
                    const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && x < 31;
                    // Alpha 255 stores the colour word itself, alpha 0 leaves the pixel untouched,
                    // and anything in between mixes the colour bytes as alphaMix does.
                    uint32_t expected = d;
                    if (inside && a == 255) expected = c.color;
                    if (inside && a != 255 && a != 0) {
                        expected = alphaMix(d, c.color, a);
                        if (useMMX) expected &= 0xFFFFFFu;
                    }
                    ASSERT_EQ(word(fb, x, y), expected) << "mmx " << useMMX << " case " << c.x << "," << c.y
                                                         << " at " << x << "," << y;
                }
        }
        fb.resetClipRect();
        fb.clear(0xFF000000u);
        // Pixels 0 and 2 of an odd 3-pixel run: 0x80FF0000 over opaque black gives red 0x7F, with
        // alpha 0xFF kept by the plain form and cleared by the MMX form.
        fb.fillRect(0, 0, 3, 1, 0x80FF0000u);
        EXPECT_EQ(word(fb, 0, 0), useMMX ? 0x007F0000u : 0xFF7F0000u);
        EXPECT_EQ(word(fb, 2, 0), useMMX ? 0x007F0000u : 0xFF7F0000u);
    }
}

TEST_F(FrameBufferTest, MaskRectAndsTheMaskIntoTheClippedRectangle) {
    FrameBuffer fb(10, 10, 32);
    fb.clear(0xFFFFFFFFu);
    fb.setClipRect(0, 0, 5, 5);
    // The rectangle 3..12 is cut to the clip 0..4, so only (3, 3)..(4, 4) are ANDed with the mask,
    // while (5, 5) and (2, 3) stay white.
    fb.maskRect(3, 3, 10, 10, 0x00FF00FFu);
    EXPECT_EQ(word(fb, 3, 3), 0x00FF00FFu);
    EXPECT_EQ(word(fb, 4, 4), 0x00FF00FFu);
    EXPECT_EQ(word(fb, 5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(word(fb, 2, 3), 0xFFFFFFFFu);
}

TEST_F(FrameBufferTest, LinesAndPixelsStopAtTheClipEdges) {
    struct Case {
        const char* what;
        int x, y, n;
        std::vector<std::pair<int, int>> drawn;
    };
    // Clip (2, 3) .. (8, 7) exclusive on a 10 x 10 plane.
    const Case cases[] = {
        {"h", -5, 3, 100, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
        {"h", 7, 6, 5, {{7, 6}}},
        {"h", 0, 7, 10, {}},
        {"h", 0, 2, 10, {}},
        {"h", 8, 4, 3, {}},
        {"h", 4, 4, 0, {}},
        {"h", 4, 4, -3, {}},
        {"h", INT_MAX, 4, INT_MAX, {}},
        {"v", 2, -5, 100, {{2, 3}, {2, 4}, {2, 5}, {2, 6}}},
        {"v", 7, 6, 9, {{7, 6}}},
        {"v", 8, 0, 10, {}},
        {"v", 1, 0, 10, {}},
        {"v", INT_MIN, INT_MIN, INT_MAX, {}},
        {"p", 2, 3, 0, {{2, 3}}},
        {"p", 7, 6, 0, {{7, 6}}},
        {"p", 8, 6, 0, {}},
        {"p", 7, 7, 0, {}},
        {"p", 1, 3, 0, {}},
        {"p", 2, 2, 0, {}},
        {"r1", 4, 4, 1, {{4, 4}}},
        {"r", 3, 4, 3, {{3, 4}, {4, 4}, {5, 4}, {3, 5}, {5, 5}, {3, 6}, {4, 6}, {5, 6}}},
        {"r", 1, 5, 4, {{4, 5}, {4, 6}, {2, 5}, {3, 5}}},
        {"r", INT_MIN, INT_MIN, INT_MIN, {}},
        {"r", INT_MAX, INT_MAX, INT_MAX, {}},
    };
    // A rectangle of size 4 at (1, 5) spans 1..4 by 5..8. Its top edge keeps x 2..4 inside the
    // clip, its right edge x = 4 keeps y 5 and 6, and the left edge x = 1 and the bottom edge y =
    // 8 fall outside, giving the four expected pixels. The INT cases must draw nothing without
    // their sums wrapping.
    FrameBuffer fb(10, 10, 32);
    for (const Case& c : cases) {
        // The clip is reset before clear so the whole plane is zeroed, then narrowed for the draw;
        // any non-zero word found afterwards was drawn.
        fb.resetClipRect();
        fb.clear(0u);
        fb.setClipRect(2, 3, 8, 7);
        const std::string what = c.what;
        if (what == "h") fb.drawHorizontalLine(c.x, c.y, c.n, 9u);
        if (what == "v") fb.drawVerticalLine(c.x, c.y, c.n, 9u);
        if (what == "p") fb.setPixel(c.x, c.y, 9u);
        if (what == "r1") fb.drawRect(c.x, c.y, 1, 1, 9u);
        if (what == "r") fb.drawRect(c.x, c.y, c.n, c.n, 9u);
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                if (word(fb, x, y) != 0) {
                    EXPECT_EQ(word(fb, x, y), 9u);
                    drawn.insert({x, y});
                }
        const std::set<std::pair<int, int>> expected(c.drawn.begin(), c.drawn.end());
        EXPECT_EQ(drawn, expected)
            << what << " " << c.x << "," << c.y << " " << c.n;
    }
    word(fb, 9, 9) = 0xDEADBEEFu;
    // getPixel reads (9, 9) although it lies outside the clip (2, 3)..(8, 7) left over from the
    // loop, and a coordinate off the plane such as x = 10 reads 0.
    EXPECT_EQ(fb.getPixel(9, 9), 0xDEADBEEFu);
    EXPECT_EQ(fb.getPixel(10, 0), 0u);
}

// The one clipper of the blits, fills and copies: a rectangle cut to an area,
// far-off and negative sizes included, never leaves the area; an empty cut is
// the empty area at its corner.
TEST(FrameBufferExtTest, AreasCutRectanglesInsideThemselves) {
    using Area = FrameBufferExt::Area;
    struct Case {
        int64_t x, y, w, h;
        Area cut;
    };
    // The area covers x 3..32 and y 5..34, with x1 and y1 exclusive, as the case {10, 12, 4, 6}
    // giving ends 14 and 18 shows.
    const Area area{3, 5, 33, 35};
    // The inputs are int64, so INT32_MIN plus 2^33 reaches past the area without wrapping, and
    // -INT32_MIN, one past INT32_MAX, cuts to empty. {-10, -20, 14, 26} ends at x 4 and y 6,
    // leaving only (3, 5). Every empty cut is the area's top-left corner with zero size.
    const Case cases[] = {
        {0, 0, 100, 100, {3, 5, 33, 35}},
        {10, 12, 4, 6, {10, 12, 14, 18}},
        {30, 31, 10, 10, {30, 31, 33, 35}},
        {-10, -20, 14, 26, {3, 5, 4, 6}},
        {33, 5, 1, 1, {3, 5, 3, 5}},
        {10, 12, -4, 6, {3, 5, 3, 5}},
        {INT32_MIN, INT32_MIN, -5, -5, {3, 5, 3, 5}},
        {-int64_t{INT32_MIN}, 7, 1, 1, {3, 5, 3, 5}},
        {INT32_MIN, INT32_MIN, INT64_C(1) << 33, INT64_C(1) << 33, {3, 5, 33, 35}},
    };
    for (const Case& c : cases) {
        const Area r = area.cut(c.x, c.y, c.w, c.h);
        EXPECT_EQ((std::array{r.x0, r.y0, r.x1, r.y1}), (std::array{c.cut.x0, c.cut.y0, c.cut.x1, c.cut.y1}))
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
        // empty() holds when either exclusive end does not pass its start.
        EXPECT_EQ(r.empty(), c.cut.x1 <= c.cut.x0 || c.cut.y1 <= c.cut.y0);
    }
    // A surface's clip rectangle, cut to the surface.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 30, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    ASSERT_NE(s, nullptr);
    s->clip_rect = SDL_Rect{-3, 4, 50, 20};
    // clipOf cuts the clip rectangle to the surface: x -3..46 becomes 0..39 and y 4..23 stays, so
    // the exclusive ends are 40 and 24.
    const Area clip = Area::clipOf(s);
    EXPECT_EQ((std::array{clip.x0, clip.y0, clip.x1, clip.y1}), (std::array{0, 4, 40, 24}));
    SDL_FreeSurface(s);
}

TEST_F(FrameBufferTest, RegionCompletelyOutside) {
    FrameBuffer fb(100, 50, 32);
    struct Case {
        int x, y, w, h;
        bool outside;
    };
    // A region counts as outside when it starts at or past the width or height, or when its end x
    // + w or y + h is below 0. So (-10, 0, 10, 10), ending at 0, is not outside, while (-11, 0,
    // 10, 10), ending at -1, is. INT_MIN + INT_MAX ends at -1, and -5 + INT_MAX stays in range.
    for (const Case& c : {Case{-10, 0, 10, 10, false}, Case{-11, 0, 10, 10, true}, Case{0, -10, 5, 10, false},
                          Case{0, -11, 5, 10, true}, Case{99, 49, 1, 1, false}, Case{100, 0, 1, 1, true},
                          Case{0, 50, 1, 1, true}, Case{INT_MIN, INT_MIN, INT_MAX, INT_MAX, true},
                          Case{-5, -5, INT_MAX, INT_MAX, false}})
        EXPECT_EQ(fb.isRegionCompletelyOutside(c.x, c.y, c.w, c.h), c.outside) << c.x << "," << c.y;
}

// What scroll(dx, dy) leaves: every pixel inside the clip whose source lies in
// the plane takes the source's word.
std::vector<uint32_t> plainScrolled(const std::vector<uint32_t>& old, int w, int h, int dx, int dy, int l, int t,
                                    int r, int b) {
    // Words are read from old and written to out, so the reference acts as if every source were
    // read before any word moved. Source coordinates are int64, so INT_MAX and INT_MIN shifts
    // cannot wrap.
    std::vector<uint32_t> out = old;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            const int64_t sx = static_cast<int64_t>(x) - dx, sy = static_cast<int64_t>(y) - dy;
            // Only the destination is limited to the clip: a source outside the clip but inside
            // the plane is still copied, and a pixel whose source lies off the plane keeps its
            // word.
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) out[y * w + x] = old[sy * w + sx];
        }
    return out;
}

// What the depth scroll leaves: the clip area's block moved, each word + dz << 21.
std::vector<uint32_t> depthScrolled(const std::vector<uint32_t>& old, int w, int dx, int dy, int dz, int l, int t,
                                    int r, int b) {
    // Unlike plainScrolled, the source must also lie inside the clip. The add wraps in uint32: dz
    // = 2 adds 2 << 21 = 0x400000, and a negative dz such as -3 subtracts through wraparound.
    std::vector<uint32_t> out = old;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            const int64_t sx = static_cast<int64_t>(x) - dx, sy = static_cast<int64_t>(y) - dy;
            if (sx >= l && sx < r && sy >= t && sy < b)
                out[y * w + x] = old[sy * w + sx] + (static_cast<uint32_t>(dz) << 21);
        }
    return out;
}

struct ScrollCase {
    int dx, dy, dz;
};
// The shifts include multiples of 16, odd steps, zero, moves past the plane and the INT limits,
// paired with dz values of 0, negative, large and INT_MIN.
const ScrollCase SCROLLS[] = {{16, 0, 2},  {-16, 0, 1},  {0, 16, -3}, {0, -16, 5},    {1, 0, 1},
                              {-1, 0, -1}, {3, -2, 7},   {-5, 4, 1},  {0, 0, 1},      {32, 0, 1},
                              {0, 100, 1}, {-40, 0, 1},  {16, 0, 0},  {-7, -9, 0},    {INT_MAX, 0, 1},
                              {INT_MIN, INT_MIN, 1},     {5, 5, 1024}, {2, 1, INT_MIN}};

TEST_F(FrameBufferTest, ScrollMovesThePlaneAtOddAndEvenWidths) {
    for (int w : {32, 33, 17, 1}) {
        for (const ScrollCase& s : SCROLLS) {
            // Only dz = 0 is taken here; the depth form is covered by the next test.
            if (s.dz != 0) continue;
            FrameBuffer fb(w, 20, 32);
            randomFill(fb, 4);
            // For w = 1 the clip becomes (1, 2, 1, 18), which is empty, so that plane must come
            // out unchanged.
            fb.setClipRect(1, 2, w - 1 > 1 ? w - 1 : w, 18);
            const auto before = snapshot(fb);
            fb.scroll(s.dx, s.dy);
            EXPECT_EQ(snapshot(fb), plainScrolled(before, w, 20, s.dx, s.dy, fb.clipLeft, fb.clipTop, fb.clipRight,
                                                  fb.clipBottom))
                << "w " << w << " d " << s.dx << "," << s.dy;
        }
        // The whole plane, as the renderer scrolls.
        FrameBuffer fb(w, 20, 32);
        randomFill(fb, 5);
        const auto before = snapshot(fb);
        // With the default clip over the whole plane, pixels whose source lies off the plane keep
        // their words along the uncovered edges.
        fb.scroll(-3, 2);
        EXPECT_EQ(snapshot(fb), plainScrolled(before, w, 20, -3, 2, 0, 0, w, 20));
    }
}

TEST_F(FrameBufferTest, DepthScrollGivesTheSameWordsInBothForms) {
    for (int w : {40, 41, 16, 17, 2, 1}) {
        for (const ScrollCase& s : SCROLLS) {
            for (bool whole : {true, false}) {
                std::vector<uint32_t> results[2];
                for (bool useMMX : {false, true}) {
                    SDLWrapper::setHasMMX(useMMX);
                    FrameBuffer fb(w, 24, 32);
                    randomFill(fb, 6);
                    // The partial clip (1, 3, w - 2, 21) is empty for w of 2 or 1, and both forms
                    // must then leave the plane as it was.
                    if (!whole) fb.setClipRect(1, 3, w - 2, 21);
                    const auto before = snapshot(fb);
                    fb.scroll(s.dx, s.dy, s.dz);
                    // A dz of 0 in the three-argument form must act as the plain scroll, whose
                    // sources may lie outside the clip; any other dz moves only words from inside
                    // the clip.
                    const auto expected =
                        s.dz == 0 ? plainScrolled(before, w, 24, s.dx, s.dy, fb.clipLeft, fb.clipTop, fb.clipRight,
                                                  fb.clipBottom)
                                  : depthScrolled(before, w, s.dx, s.dy, s.dz, fb.clipLeft, fb.clipTop,
                                                  fb.clipRight, fb.clipBottom);
                    results[useMMX] = snapshot(fb);
                    EXPECT_EQ(results[useMMX], expected) << "mmx " << useMMX << " w " << w << " d " << s.dx << ","
                                                         << s.dy << "," << s.dz << " whole " << whole;
                }
                // Besides matching the reference, the plain and MMX results must be equal word for
                // word.
                EXPECT_EQ(results[0], results[1]);
            }
        }
    }
    // scroll(16, 0, 2): (20, 5) takes (4, 5) + 0x400000, x < 16 keep their words,
    // the rightmost column takes the word 16 to its left.
    for (bool useMMX : {false, true}) {
        SDLWrapper::setHasMMX(useMMX);
        // An odd width of 1089 with a whole-plane clip: column 1088 is filled from 1072, exactly
        // 16 to its left, so the odd last column is covered too.
        FrameBuffer fb(1089, 8, 32);
        randomFill(fb, 7);
        const auto before = snapshot(fb);
        fb.scroll(16, 0, 2);
        EXPECT_EQ(word(fb, 20, 5), before[5 * 1089 + 4] + 0x400000u);
        EXPECT_EQ(word(fb, 15, 5), before[5 * 1089 + 15]);
        EXPECT_EQ(word(fb, 1088, 7), before[7 * 1089 + 1072] + 0x400000u);
    }
}

TEST_F(FrameBufferTest, CopyCutsTheSourceToItsPlaneAndTheDestinationToItsClip) {
    struct Case {
        int x0, y0, w, h, x1, y1;
    };
    // The cases cut the source on each side, shift the destination past its clip, use zero and
    // negative widths, and use INT values whose sums must not wrap.
    const Case cases[] = {{0, 0, 30, 20, 0, 0},   {-5, -3, 10, 10, 2, 2},      {25, 15, 10, 10, 0, 0},
                          {0, 0, 30, 20, -4, -6}, {0, 0, 30, 20, 20, 12},      {3, 4, 0, 5, 0, 0},
                          {3, 4, -5, 5, 0, 0},    {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
                          {0, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
    FrameBuffer src(30, 20, 32);
    FrameBuffer dst(28, 22, 32);
    randomFill(src, 8);
    for (const Case& c : cases) {
        randomFill(dst, 9);
        dst.setClipRect(1, 2, 26, 21);
        const auto s = snapshot(src);
        const auto before = snapshot(dst);
        FrameBuffer::copy(src, c.x0, c.y0, c.w, c.h, dst, c.x1, c.y1);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 28; ++x) {
                // The source of each destination word is found by undoing the shift; int64 keeps x
                // - x1 + x0 in range for the INT cases.
                const int64_t sx = static_cast<int64_t>(x) - c.x1 + c.x0;
                const int64_t sy = static_cast<int64_t>(y) - c.y1 + c.y0;
                const bool inRect = x - static_cast<int64_t>(c.x1) >= 0 && x - static_cast<int64_t>(c.x1) < c.w &&
                                    y - static_cast<int64_t>(c.y1) >= 0 && y - static_cast<int64_t>(c.y1) < c.h;
                // A word is copied only when it lies in the destination rectangle, its source lies
                // in the 30 x 20 source plane, and it lies inside the destination clip (1,
                // 2)..(26, 21).
                const bool copied = inRect && sx >= 0 && sx < 30 && sy >= 0 && sy < 20 && x >= 1 && x < 26 &&
                                    y >= 2 && y < 21;
                ASSERT_EQ(word(dst, x, y), copied ? s[sy * 30 + sx] : before[y * 28 + x])
                    << c.x0 << "," << c.y0 << " at " << x << "," << y;
            }
    }
    // Inside one plane, overlapping.
    FrameBuffer fb(20, 20, 32);
    randomFill(fb, 10);
    const auto before = snapshot(fb);
    // The source 2..11 by 2..11 and the target 5..14 by 6..15 overlap, yet each target word must
    // hold the source word as it was before the copy.
    FrameBuffer::copy(fb, 2, 2, 10, 10, fb, 5, 6);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(word(fb, 5 + x, 6 + y), before[(2 + y) * 20 + 2 + x]);
}

TEST_F(FrameBufferTest, CopyBetweenFormatsGoesThroughSDL) {
    FrameBuffer src(8, 8, 32);
    SDL_Surface* other = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0);
    // The fourth argument makes the plane draw on the given surface, whose red mask is the low
    // byte.
    FrameBuffer dst(8, 8, 32, other);
    src.clear(0x00112233u);
    dst.clear(0u);
    FrameBuffer::copy(src, 0, 0, 4, 4, dst, 2, 2);
    EXPECT_EQ(word(other, 2, 2) & 0xFFFFFFu, 0x332211u);  // converted, not copied
    // (1, 1) lies outside the 4 x 4 target at (2, 2) and stays 0.
    EXPECT_EQ(word(other, 1, 1), 0u);
    SDL_FreeSurface(other);
}

// A reference of the x-ray blend of one pixel.
uint32_t plainBlend(uint32_t x, uint32_t d, uint32_t m) {
    // A zero weight returns the destination word whole, alpha included.
    if (m == 0) return d;
    uint32_t out = 0;
    // Any other weight rebuilds the word from the three colour bytes only, leaving alpha 0. Each
    // byte is (x * m + d * (255 - m)) >> 8, so m = 150 over x = 0 and d = 0xFF gives 26775 >> 8 =
    // 0x68.
    for (int s = 0; s < 24; s += 8) out |= ((((x >> s) & 0xFF) * m + ((d >> s) & 0xFF) * (255 - m)) >> 8) << s;
    return out;
}
// There is one weight per byte of the word, alpha byte included, and each byte becomes db +
// floor((xb - db) * m / 256); a weight byte of 0 leaves that destination byte as it was.
uint32_t mmxBlend(uint32_t x, uint32_t d, uint32_t weights) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        const int xb = (x >> s) & 0xFF, db = (d >> s) & 0xFF, m = (weights >> s) & 0xFF;
        const int diff = (xb - db) * m;
        // Integer division rounds toward zero, so negative products are rounded down by hand: x =
        // 0, d = 255 and m = 150 give -38250, whose floor over 256 is -150 rather than -149,
        // leaving 105 = 0x69.
        const int fl = diff >= 0 ? diff / 256 : -((-diff + 255) / 256);
        out |= static_cast<uint32_t>(db + fl) << s;
    }
    return out;
}

TEST_F(FrameBufferTest, NativeBlendMixesThroughTheMaskInBothForms) {
    // A 70 x 68 x-ray plane: a 6 x 4 mask area.
    FrameBuffer xRay(70, 68, 32);
    FrameBuffer dst(20, 10, 32);
    // One mask byte per pixel of the 6 x 4 area, rows of six.
    const std::vector<uint8_t> mask = {0, 1, 128, 150, 255, 7, 9, 0, 150, 150, 100, 50,
                                       3, 4, 5,   6,   7,   8, 255, 0, 0, 1, 2, 3};
    std::vector<uint32_t> words;
    // The MMX form has one word per pixel pair, three a row, built from the second byte of each
    // pair copied into the three colour bytes, with alpha weight 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 1; c < 6; c += 2) {
            const uint32_t v = mask[r * 6 + c];
            words.push_back(v | v << 8 | v << 16);
        }
    struct Case {
        int xSrc, ySrc, xDst, yDst;
        bool drawn;
    };
    // Areas that end at the right or bottom edge (14 + 6 = 20, 6 + 4 = 10) or start left of 0 are
    // not drawn at all. Where the x-ray source lies partly or wholly off the 70 x 68 plane, only
    // pixels with a source change, which for (40, 40) and the INT_MAX case is none.
    const Case cases[] = {{0, 0, 3, 2, true},    {-3, 1, 0, 0, true},   {14, 0, 13, 5, true},
                          {0, 0, 14, 0, false},  {0, 0, 0, 6, false},   {0, 0, -1, 0, false},
                          {-40, -40, 2, 2, true}, {40, 40, 2, 2, true}, {INT_MAX, INT_MIN, 2, 2, true}};
    for (const Case& c : cases)
        for (bool useMMX : {false, true}) {
            randomFill(xRay, 11);
            randomFill(dst, 12);
            const auto x = snapshot(xRay);
            const auto before = snapshot(dst);
            if (useMMX)
                FrameBuffer::nativeBlend_MMX(dst.sdlSurfacePtr, xRay.sdlSurfacePtr, words, c.xSrc, c.ySrc, c.xDst,
                                             c.yDst);
            else
                FrameBuffer::nativeBlend(dst.sdlSurfacePtr, xRay.sdlSurfacePtr, mask, c.xSrc, c.ySrc, c.xDst,
                                         c.yDst);
            for (int y = 0; y < 10; ++y)
                for (int xx = 0; xx < 20; ++xx) {
                    const int r = y - c.yDst, col = xx - c.xDst;
                    // The mask area starts 32 pixels into the x-ray plane on each axis; int64
                    // keeps INT_MAX + 32 from wrapping.
                    const int64_t sx = static_cast<int64_t>(c.xSrc) + 32 + col;
                    const int64_t sy = static_cast<int64_t>(c.ySrc) + 32 + r;
                    uint32_t expected = before[y * 20 + xx];
                    if (c.drawn && r >= 0 && r < 4 && col >= 0 && col < 6 && sx >= 0 && sx < 70 && sy >= 0 &&
                        sy < 68) {
                        const uint32_t xs = x[sy * 70 + sx];
                        expected = useMMX ? mmxBlend(xs, expected, words[r * 3 + col / 2])
                                          : plainBlend(xs, expected, mask[r * 6 + col]);
                    }
                    ASSERT_EQ(word(dst, xx, y), expected)
                        << "mmx " << useMMX << " case " << c.xSrc << "," << c.ySrc << " at " << xx << "," << y;
                }
        }
    // The two forms weight the destination by 255 - m and 256 - m.
    EXPECT_EQ(plainBlend(0xFF000000u, 0x00FFFFFFu, 150), 0x00686868u);
    EXPECT_EQ(mmxBlend(0xFF000000u, 0x00FFFFFFu, 0x969696u), 0x00696969u);
    // A mask smaller than the area is refused.
    LogCapture log;
    randomFill(dst, 12);
    const auto before = snapshot(dst);
    // The 6 x 4 area needs 24 mask bytes or 12 words; one short is refused with an error log and
    // no pixel changed.
    FrameBuffer::nativeBlend(dst.sdlSurfacePtr, xRay.sdlSurfacePtr, std::span(mask).first(23), 0, 0, 0, 0);
    FrameBuffer::nativeBlend_MMX(dst.sdlSurfacePtr, xRay.sdlSurfacePtr, std::span(words).first(11), 0, 0, 0, 0);
    EXPECT_EQ(snapshot(dst), before);
    EXPECT_NE(log.lines().find("ERROR: zun::kestavel::FrameBuffer::nativeBlend: the mask does not cover"),
              std::string::npos);
    EXPECT_NE(log.lines().find("ERROR: zun::kestavel::FrameBuffer::nativeBlend_MMX: the mask does not cover"),
              std::string::npos);
}

// Random masks (weights 0 and 255 frequent, pair words with unequal bytes) over
// random places: both forms, with the SSE2 and the AVX2 kernels, against the
// per-pixel references, so every group width, start column and tail is met.
// The AVX2 kernels return with the upper register halves cleared.
TEST_F(FrameBufferTest, BlendKernelsMatchTheReferenceOverRandomMasks) {
    std::mt19937 rng(31);
    // Width 37 is odd, so the MMX form has 18 words a row and leaves the last column undrawn, as
    // col < mw / 2 * 2 expects.
    FrameBuffer xRay(64 + 37, 64 + 9, 32);  // a 37 x 9 mask area
    FrameBuffer dst(60, 20, 32);
    const int mw = 37, mh = 9;
    // Weights 0 and 255 each come with probability 1/4, so skipped and fully taken pixels occur
    // among the mixed ones.
    auto weight = [&rng] {
        const uint32_t k = rng() % 4;
        return k == 0 ? 0u : k == 1 ? 255u : rng() & 0xFFu;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> mask(mw * mh);
        for (uint8_t& m : mask) m = static_cast<uint8_t>(weight());
        std::vector<uint32_t> words(mw / 2 * mh);
        for (uint32_t& w : words)
            w = round % 2 ? weight() * 0x010101u : weight() | weight() << 8 | weight() << 16 | weight() << 24;
        const int xSrc = static_cast<int>(rng() % 21) - 10, ySrc = static_cast<int>(rng() % 7) - 3;
        // These ranges keep the area inside the 60 x 20 destination (22 + 37 = 59, 10 + 9 = 19)
        // and its sources inside the 101 x 73 x-ray plane (sx 22..78, sy 29..43), so every mask
        // pixel gets a source.
        const int xDst = static_cast<int>(rng() % (60 - mw)), yDst = static_cast<int>(rng() % (20 - mh));
        randomFill(xRay, rng());
        // One destination seed per round, so all four pairs of form and kernel start from the same
        // words.
        const uint32_t dstSeed = rng();
        const auto x = snapshot(xRay);
        for (bool useMMX : {false, true})
            for (bool avx2 : {false, true}) {
                FrameBufferExt::setPlaneAVX2(avx2);
                randomFill(dst, dstSeed);
                const auto before = snapshot(dst);
                testsupport::clearUpperVectorHalves();
                if (useMMX)
                    FrameBuffer::nativeBlend_MMX(dst.sdlSurfacePtr, xRay.sdlSurfacePtr, words, xSrc, ySrc, xDst, yDst);
                else
                    FrameBuffer::nativeBlend(dst.sdlSurfacePtr, xRay.sdlSurfacePtr, mask, xSrc, ySrc, xDst, yDst);
                ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << "mmx " << useMMX << " avx2 " << avx2;
                for (int y = 0; y < 20; ++y)
                    for (int xx = 0; xx < 60; ++xx) {
                        const int r = y - yDst, col = xx - xDst;
                        const int sx = xSrc + 32 + col, sy = ySrc + 32 + r;
                        uint32_t expected = before[y * 60 + xx];
                        const bool inside = r >= 0 && r < mh && col >= 0 && col < (useMMX ? mw / 2 * 2 : mw) &&
                                            sx >= 0 && sx < xRay.width && sy >= 0 && sy < xRay.height;
                        if (inside) {
                            const uint32_t xs = x[sy * xRay.width + sx];
                            expected = useMMX ? mmxBlend(xs, expected, words[r * (mw / 2) + col / 2])
                                              : plainBlend(xs, expected, mask[r * mw + col]);
                        }
                        ASSERT_EQ(word(dst, xx, y), expected) << "round " << round << " mmx " << useMMX << " avx2 "
                                                              << avx2 << " at " << xx << "," << y;
                    }
            }
    }
    // The AVX2 switch is process-wide and is set back to true so that later tests run with it on.
    FrameBufferExt::setPlaneAVX2(true);
}

TEST_F(FrameBufferTest, MaskRunsHoldEveryNonZeroWordOfTheirRow) {
    // Four words a row; the trailing partial row has no run.
    const std::vector<uint32_t> mask = {0, 0, 0, 0,  0, 5, 0, 0,  7, 0, 0, 9,  0, 0, 3, 3,  1, 0, 0, 0,  0, 0};
    // Each run is the first non-zero word of its row and one past the last: row 1 holds only index
    // 1, giving {1, 2}; row 2 has 7 and 9 at its ends, giving {0, 4}; the all-zero row 0 gives {0,
    // 0}.
    const std::vector<FrameBuffer::MaskRun> expected = {{0, 0}, {1, 2}, {0, 4}, {2, 4}, {0, 1}};
    EXPECT_EQ(FrameBuffer::maskWordRuns(mask, 4), expected);
    // A row width of 0 yields no runs.
    EXPECT_TRUE(FrameBuffer::maskWordRuns(mask, 0).empty());
}

TEST_F(FrameBufferTest, BlendOverMaskRunsMatchesTheWholeRowBlend) {
    // A 12-pixel-wide, 5-row mask area whose rows have zero words at either end, one
    // row all zero; the screen must come out as the blend over whole rows leaves it.
    FrameBuffer xRay(76, 69, 32);
    // The runs are {2, 4}, {0, 1}, {0, 0}, {5, 6} and {1, 5}. A zero word has weight 0 in every
    // byte, which leaves the destination word as it is, so blending only inside the runs must give
    // the same screen.
    const std::vector<uint32_t> words = {0, 0, 0x404040, 0x010101, 0, 0,   0x808080, 0, 0, 0, 0, 0,
                                         0, 0, 0,        0,        0, 0,   0,        0, 0, 0, 0, 0x0A0B0C,
                                         0, 0x000100, 0, 0, 0x00FF00, 0};
    const auto runs = FrameBuffer::maskWordRuns(words, 6);
    ASSERT_EQ(runs.size(), 5u);
    struct Place {
        int xSrc, ySrc, xDst, yDst;
    };
    for (const Place& p : {Place{0, 0, 2, 1}, Place{-3, 0, 0, 0}, Place{-1, -2, 3, 2}, Place{5, 0, 1, 1},
                           Place{2, 1, 0, 3}})
        for (bool avx2 : {false, true}) {
            FrameBufferExt::setPlaneAVX2(avx2);
            FrameBuffer whole(20, 10, 32), skipped(20, 10, 32);
            randomFill(xRay, 21);
            randomFill(whole, 22);
            randomFill(skipped, 22);
            // Both planes were filled with seed 22, so any difference can only come from passing
            // the runs.
            FrameBuffer::nativeBlend_MMX(whole.sdlSurfacePtr, xRay.sdlSurfacePtr, words, p.xSrc, p.ySrc, p.xDst,
                                         p.yDst);
            FrameBuffer::nativeBlend_MMX(skipped.sdlSurfacePtr, xRay.sdlSurfacePtr, words, p.xSrc, p.ySrc, p.xDst,
                                         p.yDst, runs);
            EXPECT_EQ(snapshot(skipped), snapshot(whole)) << p.xSrc << "," << p.ySrc << " avx2 " << avx2;
        }
    // The AVX2 switch is set back to true for later tests.
    FrameBufferExt::setPlaneAVX2(true);
    // The engine mask's own runs: blend() must leave the screen as the whole-row blend does.
    SDLWrapper::setHasMMX(true);
    // With the MMX flag on, blend() on the engine plane must match the MMX blend over the engine's
    // MMX mask with no runs given.
    FrameBuffer engineXRay(512, 288, 32);
    FrameBuffer viaBlend(800, 400, 32), viaRows(800, 400, 32);
    randomFill(engineXRay, 23);
    randomFill(viaBlend, 24);
    randomFill(viaRows, 24);
    viaBlend.blend(engineXRay, -3, 5, 335, 160);
    FrameBuffer::nativeBlend_MMX(viaRows.sdlSurfacePtr, engineXRay.sdlSurfacePtr, Kestavel::XRAY_MASK_MMX(), -3, 5,
                                 335, 160);
    EXPECT_EQ(snapshot(viaBlend), snapshot(viaRows));
}

// The copy with the blend folded in must leave every word as the copy followed by the
// blend does: copies that cover, cross or miss the window, clipped or cut at the source,
// windows cut by the x-ray plane or not drawn at all, with and without row runs.
TEST_F(FrameBufferTest, CopyBlendLeavesTheWordsOfCopyThenBlend) {
    FrameBuffer src(40, 30, 32);
    FrameBuffer xRay(64 + 13, 64 + 9, 32);  // a 13 x 9 mask area: six words a row, the odd column left
    std::mt19937 rng(41);
    std::vector<uint32_t> words(6 * 9);
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t k = rng() % 4;
        // Row 4 is all zero, which gives it a {0, 0} run; other words are zero with probability
        // 1/4, and otherwise hold equal-byte weights or a full random word.
        words[i] = (i / 6 == 4 || k == 0) ? 0u : k == 1 ? (rng() & 0xFFu) * 0x010101u : rng();
    }
    const auto runs = FrameBuffer::maskWordRuns(words, 6);
    struct Case {
        int x0, y0, w, h, x1, y1;  // the copy
        int clipL, clipT, clipR, clipB;
        int xSrc, ySrc, xDst, yDst;  // the blend
    };
    const Case table[] = {
        {0, 0, 40, 30, 0, 0, 0, 0, 36, 28, 0, 0, 5, 4},         // the copy covers the window
        {0, 0, 40, 30, -3, -2, 0, 0, 36, 28, 0, 0, 7, 3},       // shifted copy, odd window column
        {0, 0, 10, 30, 0, 0, 0, 0, 36, 28, 0, 0, 5, 4},         // ends inside the window's columns
        {0, 0, 40, 30, 11, 0, 0, 0, 36, 28, 0, 0, 5, 4},        // starts inside them, on an odd column
        {0, 0, 40, 8, 0, 0, 0, 0, 36, 28, 0, 0, 5, 4},          // ends inside its rows
        {0, 0, 40, 30, 0, 9, 0, 0, 36, 28, 0, 0, 5, 4},         // starts inside them
        {0, 0, 4, 4, 0, 0, 0, 0, 36, 28, 0, 0, 20, 15},         // misses the window
        {0, 0, 40, 30, 0, 0, 8, 6, 14, 11, 0, 0, 5, 4},         // a clip through the window
        {-6, -5, 40, 30, 0, 0, 0, 0, 36, 28, 1, 1, 3, 2},       // the source cut on the left and top
        {30, 25, 40, 30, 0, 0, 0, 0, 36, 28, 0, 0, 5, 4},       // the source cut on the right and bottom
        {0, 0, 40, 30, 0, 0, 0, 0, 36, 28, -36, -34, 5, 4},     // the window cut by the x-ray plane
        {0, 0, 40, 30, 0, 0, 0, 0, 36, 28, 30, 30, 5, 4},       // the x-ray plane cut on the right
        {0, 0, 40, 30, 0, 0, 0, 0, 36, 28, 0, 0, 23, 4},        // a window ending at the edge: not drawn
        {0, 0, 40, 30, 0, 0, 0, 0, 36, 28, 0, 0, -1, 4},        // nor one starting left of it
        {0, 0, 0, 30, 0, 0, 0, 0, 36, 28, 0, 0, 5, 4},          // an empty copy
    };
    std::vector<Case> cases(std::begin(table), std::end(table));
    for (int i = 0; i < 150; ++i) {
        // Random cases keep the clip inside the 36 x 28 plane, with right and bottom never below
        // left and top, and keep the blend window inside it (22 + 13 = 35, 18 + 9 = 27). Copies
        // and x-ray offsets may run off either plane.
        auto in = [&rng](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<uint32_t>(hi - lo + 1)); };
        const int clipL = in(0, 20), clipT = in(0, 15);
        cases.push_back({in(-8, 30), in(-8, 25), in(0, 44), in(0, 34), in(-10, 30), in(-10, 25), clipL, clipT,
                         in(clipL, 36), in(clipT, 28), in(-40, 40), in(-40, 40), in(0, 22), in(0, 18)});
    }
    randomFill(src, 42);
    randomFill(xRay, 43);
    FrameBuffer twoStep(36, 28, 32), folded(36, 28, 32);
    for (const Case& c : cases)
        for (bool withRuns : {false, true})
            for (bool avx2 : {false, true}) {
                FrameBufferExt::setPlaneAVX2(avx2);
                const std::span<const FrameBuffer::MaskRun> r =
                    withRuns ? std::span<const FrameBuffer::MaskRun>(runs) : std::span<const FrameBuffer::MaskRun>();
                // Both planes get the same seed and clip before each pair of calls, so they can
                // differ only by the path taken.
                for (FrameBuffer* fb : {&twoStep, &folded}) {
                    randomFill(*fb, 44);
                    fb->setClipRect(c.clipL, c.clipT, c.clipR, c.clipB);
                }
                // The reference path copies first, then blends the copied words through the mask.
                FrameBuffer::copy(src, c.x0, c.y0, c.w, c.h, twoStep, c.x1, c.y1);
                FrameBuffer::nativeBlend_MMX(twoStep.sdlSurfacePtr, xRay.sdlSurfacePtr, words, c.xSrc, c.ySrc, c.xDst,
                                             c.yDst, r);
                testsupport::clearUpperVectorHalves();
                FrameBuffer::nativeCopyBlend_MMX(src.sdlSurfacePtr, c.x0, c.y0, c.w, c.h, folded.sdlSurfacePtr, c.x1,
                                                 c.y1, xRay.sdlSurfacePtr, words, c.xSrc, c.ySrc, c.xDst, c.yDst, r);
                ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << "avx2 " << avx2;
                ASSERT_EQ(snapshot(folded), snapshot(twoStep))
                    << "copy " << c.x0 << "," << c.y0 << " " << c.w << "x" << c.h << " to " << c.x1 << "," << c.y1
                    << " clip " << c.clipL << "," << c.clipT << "-" << c.clipR << "," << c.clipB << " blend "
                    << c.xSrc << "," << c.ySrc << " to " << c.xDst << "," << c.yDst << " runs " << withRuns
                    << " avx2 " << avx2;
            }
    FrameBufferExt::setPlaneAVX2(true);
    // The engine's window through the class-wide form, in both mask forms, with the
    // screen clipped as the engine view clips it.
    FrameBuffer lit(1088, 720, 32), engineXRay(512, 288, 32);
    randomFill(lit, 45);
    randomFill(engineXRay, 46);
    // copyBlend must leave the screen as copy followed by blend does, in both the plain and MMX
    // forms, at three vertical offsets with the clip's bottom at min(768, absY + 650).
    for (bool useMMX : {false, true}) {
        SDLWrapper::setHasMMX(useMMX);
        for (int absY : {0, 40, 200}) {
            FrameBuffer a(1024, 768, 32), b(1024, 768, 32);
            randomFill(a, 47);
            randomFill(b, 47);
            a.setClipRect(0, absY, 1024, std::min(768, absY + 650));
            b.setClipRect(0, absY, 1024, std::min(768, absY + 650));
            FrameBuffer::copy(lit, 29, 35, 1024, 650, a, 0, absY);
            a.blend(engineXRay, -3, 3, 336, 160);
            FrameBuffer::copyBlend(lit, 29, 35, 1024, 650, b, 0, absY, engineXRay, -3, 3, 336, 160);
            ASSERT_EQ(snapshot(b), snapshot(a)) << "mmx " << useMMX << " at " << absY;
        }
    }
}

TEST_F(FrameBufferTest, BlendUsesTheEngineMaskOfTheSelectedForm) {
    FrameBuffer xRay(512, 288, 32);
    for (bool useMMX : {false, true}) {
        SDLWrapper::setHasMMX(useMMX);
        FrameBuffer screen(800, 400, 32);
        randomFill(xRay, 13);
        randomFill(screen, 14);
        const auto x = snapshot(xRay);
        const auto before = snapshot(screen);
        screen.blend(xRay, -3, 5, 336, 160);
        // Every 7th row and 3rd column of the 448 x 224 engine area is sampled. The plain form
        // reads XRAY_MASK at one byte per pixel (448 a row), and the MMX form reads XRAY_MASK_MMX
        // at one word per pixel pair (224 a row).
        for (int r = 0; r < 224; r += 7)
            for (int c = 0; c < 448; c += 3) {
                const uint32_t xs = x[(5 + 32 + r) * 512 + (-3 + 32 + c)];
                const uint32_t d = before[(160 + r) * 800 + 336 + c];
                const uint32_t expected =
                    useMMX ? mmxBlend(xs, d, Kestavel::XRAY_MASK_MMX()[r * 224 + c / 2])
                           : plainBlend(xs, d, Kestavel::XRAY_MASK()[r * 448 + c]);
                ASSERT_EQ(word(screen, 336 + c, 160 + r), expected) << c << "," << r;
            }
        // (335, 160) lies one column left of the area and keeps its word.
        EXPECT_EQ(word(screen, 335, 160), before[160 * 800 + 335]);
        // An area that would end exactly at the right or bottom edge draws nothing.
        randomFill(screen, 15);
        const auto edge = snapshot(screen);
        // Areas ending exactly at 800 or 400, or starting at x = -1, draw nothing; one pixel
        // further in, at (351, 175), the blend draws.
        screen.blend(xRay, 0, 0, 800 - 448, 0);
        screen.blend(xRay, 0, 0, 0, 400 - 224);
        screen.blend(xRay, 0, 0, -1, 0);
        EXPECT_EQ(snapshot(screen), edge);
        screen.blend(xRay, 0, 0, 800 - 449, 400 - 225);
        EXPECT_NE(snapshot(screen), edge);
    }
}

TEST_F(FrameBufferTest, ColourFunctions) {
    // Each colour byte is halved and the halves summed, with the first word's alpha kept: 0x20 / 2
    // + 0xFF / 2 = 0x8F. The cases show only the blue byte gets back a shared low bit: 0x01 with
    // 0x01 gives 0x01 in blue but 0x00 in green and red.
    EXPECT_EQ(FrameBuffer::blendRGBs(0xFF000001u, 0x00000001u), 0xFF000001u);
    EXPECT_EQ(FrameBuffer::blendRGBs(0xFF010101u, 0x00010101u), 0xFF000001u);
    EXPECT_EQ(FrameBuffer::blendRGBs(0xFF204060u, 0x00FFFFFFu), 0xFF8F9FAFu);
    EXPECT_EQ(FrameBuffer::blendRGBs(0xFF808080u, 0u), 0xFF404040u);
    EXPECT_EQ(FrameBuffer::blendRGBs(0x12FFFFFFu, 0xFFFFFFFFu), 0x12FEFEFFu);
    std::mt19937 rng(16);
    for (int i = 0; i < 1000; ++i) {
        const uint32_t a = rng(), b = rng();
        // The FrameBufferExt version must agree on 1000 random pairs.
        EXPECT_EQ(FrameBufferExt::blendRGBs(a, b), FrameBuffer::blendRGBs(a, b));
    }
    // addRGBs saturates each colour byte at 0xFF (0xF0 + 0x20, 0x80 + 0xFF), keeps the first
    // alpha, and gives 0x01 + 0x02 = 0x03.
    EXPECT_EQ(FrameBuffer::addRGBs(0x11F08001u, 0xFF20FF02u), 0x11FFFF03u);
    // multiplyRGBs takes (a * b) >> 8 for all four bytes, alpha included: 0xFF * 0x80 >> 8 = 0x7F
    // and 0x10 * 0x10 >> 8 = 1.
    EXPECT_EQ(FrameBuffer::multiplyRGBs(0xFF80FF10u, 0x80FF8010u), 0x7F7F7F01u);
    // halfPixel halves each colour byte and sets alpha to 0xFF: 0xFF, 0x80 and 0x01 become 0x7F,
    // 0x40 and 0x00.
    EXPECT_EQ(FrameBuffer::halfPixel(0x00FF8001u), 0xFF7F4000u);
}

TEST_F(FrameBufferTest, PlaneWithoutSurfaceKeepsItsBufferAndDrawsNothing) {
    LogCapture log;
    // With no surface the plane still owns a width * height word buffer. Every writer below, as
    // source or target, leaves it untouched, and getPixel reads from it.
    FrameBuffer fb(20, 10, 32, nullptr);
    EXPECT_EQ(fb.pixelBuffer.size(), 200u);
    fb.pixelBuffer[5 * 20 + 3] = 77u;
    fb.clear(1u);
    fb.fillRect(0, 0, 20, 10, 0x80FFFFFFu);
    fb.drawRect(0, 0, 20, 10, 1u);
    fb.setPixel(3, 5, 1u);
    fb.scroll(1, 1);
    fb.scroll(1, 1, 1);
    FrameBuffer other(20, 10, 32);
    FrameBuffer::copy(other, 0, 0, 20, 10, fb, 0, 0);
    FrameBuffer::copy(fb, 0, 0, 20, 10, other, 0, 0);
    other.blend(fb, 0, 0, 0, 0);
    fb.setClipRect(1, 1, 5, 5);
    EXPECT_EQ(fb.getPixel(3, 5), 77u);
    EXPECT_EQ(fb.getPixel(30, 5), 0u);
    // Sizes below 0 make an empty plane.
    FrameBuffer empty(-5, -7, 32, nullptr);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.dirtyRegionsWidth, 0);
    EXPECT_TRUE(empty.occData.empty());
    empty.markDirtyRegion(0, 0, 10, 10);
    empty.updateOccData_MaxZ(0, 0, 10, 10, 1);
    EXPECT_FALSE(empty.isRegionDirty(0, 0));
}

// A surface with an offset must be locked before its pixels are touched: the
// lock moves the pixel pointer. Every writer then lands on the locked rows and
// leaves the surface unlocked.
TEST_F(FrameBufferTest, WritersLockSurfacesThatNeedIt) {
    // Nine rows are allocated so that the row above the 8 visible ones is real memory the test can
    // watch.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 9, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0);
    ASSERT_NE(s, nullptr);
    std::fill_n(static_cast<uint32_t*>(s->pixels), 16 * 9, 0u);
    s->h = 8;
    s->offset = s->pitch;  // the locked pixels start one row down
    SDL_SetClipRect(s, nullptr);
    // A non-zero offset makes SDL_MUSTLOCK true, so every writer must lock the surface first.
    ASSERT_TRUE(SDL_MUSTLOCK(s));
    // Reads through the unlocked pointer, shifted one row, since the test itself holds no lock.
    auto locked = [&](int x, int y) { return static_cast<uint32_t*>(s->pixels)[(y + 1) * 16 + x]; };
    for (bool useMMX : {false, true}) {
        SDLWrapper::setHasMMX(useMMX);
        FrameBuffer fb(16, 8, 32, s);
        fb.setPixel(1, 0, 5u);
        fb.drawHorizontalLine(0, 1, 4, 6u);
        fb.drawVerticalLine(5, 0, 3, 7u);
        fb.fillRect(8, 0, 3, 2, 0xFFFFFFFFu);
        fb.fillRect(12, 0, 3, 2, 0x80FFFFFFu);
        EXPECT_EQ(locked(1, 0), 5u);
        EXPECT_EQ(locked(3, 1), 6u);
        EXPECT_EQ(locked(5, 2), 7u);
        EXPECT_EQ(locked(10, 1), 0xFFFFFFFFu);
        // 0x80FFFFFF over 0 gives (255 * 128) >> 8 = 0x7F in each colour byte; the alpha byte
        // differs between the forms and is masked off.
        EXPECT_EQ(locked(12, 0) & 0xFFFFFFu, 0x7F7F7Fu);
        EXPECT_EQ(fb.getPixel(1, 0), 5u);
        // The depth scroll moves (1, 0) down to (1, 1) and adds 1 << 21, then the plain scroll
        // moves that word on to (1, 2) unchanged.
        fb.scroll(0, 1, 1);
        EXPECT_EQ(locked(1, 1), 5u + 0x200000u);
        fb.scroll(0, 1);
        EXPECT_EQ(locked(1, 2), 5u + 0x200000u);
        FrameBuffer other(16, 8, 32);
        other.clear(0x00ABCDEFu);
        FrameBuffer::copy(other, 0, 0, 2, 2, fb, 14, 6);
        EXPECT_EQ(locked(15, 7), 0x00ABCDEFu);
        // Every writer has unlocked the surface again, and the row above the locked pixels is
        // still zero.
        EXPECT_EQ(s->locked, 0);
        for (int x = 0; x < 16; ++x) EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[x], 0u);  // the row above
        // Re-zeroed so that the MMX pass starts from the same blank pixels.
        std::fill_n(static_cast<uint32_t*>(s->pixels), 16 * 9, 0u);
    }
    // The surface's own offset and height are put back before SDL frees it.
    s->offset = 0;
    s->h = 9;
    SDL_FreeSurface(s);
}

}  // namespace
