/*
 * Paints a KWBitmapBorder built from a KWBorderSet of solid bitmaps and checks every pixel of a
 * 40×30 buffer against a hand-computed map. It covers corners at their own sizes, edges tiled
 * between them, absent or empty pieces drawing nothing, and the clip the border leaves behind.
 * Each piece has its own small colour value, so a pixel tells which piece drew it. Equality and
 * hashing of sets and borders are checked last.
 */
#include "gui/border/KWBitmapBorder.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/ToolkitSupport.h"
#include "gui/border/KWBorderSet.h"
#include "kestavel/FrameBuffer.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::border::KWBitmapBorder;
using zun::gui::border::KWBorderSet;
using zun::kestavel::FrameBuffer;
using testsupport::solidBitmap;

constexpr uint32_t NW = 0x000001, NE = 0x000002, SE = 0x000003, SW = 0x000004;
constexpr uint32_t N_A = 0x000010, N_B = 0x000011, S = 0x000020, W = 0x000030, E = 0x000040;

class KWBitmapBorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        plane = std::make_unique<FrameBuffer>(40, 30, 32);
        // Zero everywhere, so any pixel no piece touches reads 0, as expected() says.
        testsupport::fillWords(fb(), 0);
    }
    void TearDown() override { zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO); }

    // Corners and edges of different sizes; the north edge has two columns of
    // different colours, so its tiling phase shows.
    static std::shared_ptr<KWBorderSet> fullSet() {
        auto set = std::make_shared<KWBorderSet>();
        set->setBitmap(solidBitmap("nw", 3, 2, NW), KWBorderSet::NORTH_WEST);
        set->setBitmap(solidBitmap("ne", 2, 4, NE), KWBorderSet::NORTH_EAST);
        set->setBitmap(solidBitmap("se", 4, 3, SE), KWBorderSet::SOUTH_EAST);
        set->setBitmap(solidBitmap("sw", 1, 1, SW), KWBorderSet::SOUTH_WEST);
        set->setBitmap(solidBitmap("n", 2, 1, {N_A, N_B}), KWBorderSet::NORTH);
        set->setBitmap(solidBitmap("s", 3, 2, S), KWBorderSet::SOUTH);
        set->setBitmap(solidBitmap("w", 1, 2, W), KWBorderSet::WEST);
        set->setBitmap(solidBitmap("e", 2, 3, E), KWBorderSet::EAST);
        return set;
    }

    // What the border of fullSet() over (5, 5, 20, 15) puts at a pixel (0 for nothing).
    static uint32_t expected(int x, int y) {
        // The border spans x 5..24 and y 5..19, and each corner sits at its own size at its end.
        // Each edge runs between its neighbouring corners with its bitmap's thickness. North runs
        // from x 8, after the 3-wide NW, to 23, where the 2-wide NE begins: 15 columns. South runs
        // x 6..20 in 2 rows from y 18, west y 7..18, and east y 9..16 in 2 columns from x 23.
        auto in = [&](int left, int top, int w, int h) { return x >= left && y >= top && x < left + w && y < top + h; };
        if (in(5, 5, 3, 2)) return NW;
        if (in(23, 5, 2, 4)) return NE;
        if (in(21, 17, 4, 3)) return SE;
        if (in(5, 19, 1, 1)) return SW;
        if (in(8, 5, 15, 1)) return (x - 8) % 2 == 0 ? N_A : N_B;  // the last tile is cut at 23
        if (in(6, 18, 15, 2)) return S;
        if (in(5, 7, 1, 12)) return W;
        if (in(23, 9, 2, 8)) return E;
        return 0;
    }

    FrameBuffer& fb() { return *plane; }

    // Made after the display has started.
    std::unique_ptr<FrameBuffer> plane;
};

TEST_F(KWBitmapBorderTest, CornersSitFlushAndEdgesRunExactlyBetweenThem) {
    KWBitmapBorder(fullSet()).paint(fb(), 5, 5, 20, 15);
    for (int y = 0; y < fb().height; ++y)
        for (int x = 0; x < fb().width; ++x)
            ASSERT_EQ(testsupport::rgbAt(fb(), x, y), expected(x, y)) << x << "," << y;
    // The last edge's strip is left as the clip rectangle.
    EXPECT_EQ(fb().clipLeft, 23);
    EXPECT_EQ(fb().clipTop, 9);
    EXPECT_EQ(fb().clipRight, 25);
    EXPECT_EQ(fb().clipBottom, 17);
}

TEST_F(KWBitmapBorderTest, EdgeStripsReplaceTheClipWhileCornersAreClipped) {
    // The caller's clip covers only the NW corner's area. Corners obey it, but the edges replace
    // it with their own strips and are painted in full.
    fb().setClipRect(0, 0, 10, 10);
    KWBitmapBorder(fullSet()).paint(fb(), 5, 5, 20, 15);
    for (int y = 0; y < fb().height; ++y) {
        for (int x = 0; x < fb().width; ++x) {
            uint32_t want = expected(x, y);
            bool corner = want == NW || want == NE || want == SE || want == SW;
            if (corner && (x >= 10 || y >= 10)) want = 0;
            ASSERT_EQ(testsupport::rgbAt(fb(), x, y), want) << x << "," << y;
        }
    }
}

TEST_F(KWBitmapBorderTest, AbsentPiecesCountAsNothing) {
    auto set = std::make_shared<KWBorderSet>();
    set->setBitmap(solidBitmap("n", 4, 1, N_A), KWBorderSet::NORTH);
    set->setBitmap(solidBitmap("e", 1, 4, E), KWBorderSet::EAST);
    // A picture without width or height could never advance a tiling.
    set->setBitmap(std::make_shared<zun::image::Bitmap>(0, 0, zun::image::Bitmap::TRANS_OPAQUE), KWBorderSet::SOUTH);
    // With no corners, north runs the full width 2..11 on row 3 and east the full height 3..8 at x
    // 11; the spacers 1, 2, 3, 4 do not move the pieces. Where both meet, at (11, 3), east wins,
    // so it is painted after north.
    KWBitmapBorder(set, 1, 2, 3, 4).paint(fb(), 2, 3, 10, 6);
    for (int y = 0; y < fb().height; ++y) {
        for (int x = 0; x < fb().width; ++x) {
            uint32_t want = 0;
            if (y == 3 && x >= 2 && x < 12) want = N_A;
            if (x == 11 && y >= 3 && y < 9) want = E;
            ASSERT_EQ(testsupport::rgbAt(fb(), x, y), want) << x << "," << y;
        }
    }
}

TEST_F(KWBitmapBorderTest, EqualityFollowsTheSetsAndTheSpacers) {
    auto a = fullSet();
    auto b = fullSet();
    // Two sets built the same way are equal and hash alike. Borders over them also need equal
    // spacers, as the setSpacer change shows.
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(a->hash(), b->hash());
    KWBitmapBorder first(a, 1, 2, 3, 4);
    KWBitmapBorder second(b, 1, 2, 3, 4);
    EXPECT_TRUE(first == second);
    EXPECT_EQ(first.hash(), second.hash());
    EXPECT_EQ(first.getTopSpacer(), 2);
    second.setSpacer(1, 2, 3, 5);
    EXPECT_EQ(second.getBottomSpacer(), 5);
    EXPECT_FALSE(first == second);

    // A missing piece against a present one, or a different bitmap name, makes the sets unequal.
    b->setBitmap(nullptr, KWBorderSet::EAST);
    EXPECT_FALSE(*a == *b);
    b->setBitmap(solidBitmap("other", 2, 3, E), KWBorderSet::EAST);
    EXPECT_FALSE(*a == *b);
    b->setBitmap(solidBitmap("e", 9, 9, 0), KWBorderSet::EAST);
    EXPECT_TRUE(*a == *b) << "bitmaps are compared by name";
}

}  // namespace
