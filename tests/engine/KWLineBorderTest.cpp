/*
 * Tests a line border on a 32-bit frame buffer. A thickness of n paints n nested one-pixel
 * outlines inward from the rectangle's edge, and zero or negative thickness paints nothing.
 * Painting respects the buffer's clip rectangle. The four spacers are kept in left, top, right,
 * bottom order and count toward equality and hash. The fixture only starts the display and
 * quietens the logger.
 */
#include "gui/border/KWLineBorder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ToolkitSupport.h"
#include "kestavel/FrameBuffer.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::border::KWLineBorder;
using zun::kestavel::FrameBuffer;

class KWLineBorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    }
    void TearDown() override { zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO); }
};

TEST_F(KWLineBorderTest, EachStepOfThicknessIsAnOutlineOnePixelFurtherIn) {
    FrameBuffer fb(16, 16, 32);
    testsupport::fillWords(fb, 0);
    KWLineBorder border(0xFF123456u, 3, 9, 9, 9, 9);
    border.paint(fb, 2, 3, 10, 10);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int rx = x - 2, ry = y - 3;
            bool inside = rx >= 0 && ry >= 0 && rx < 10 && ry < 10;
            // A pixel is in the ring when its distance to the nearest edge of the 10x10 rectangle
            // is below the thickness. For example, rx = 1 and ry = 5 give a minimum of 1 < 3, so
            // the pixel is inked, while rx = ry = 4 gives 4, so it stays black.
            bool ring = inside && std::min({rx, ry, 9 - rx, 9 - ry}) < 3;
            EXPECT_EQ(testsupport::rgbAt(fb, x, y), ring ? 0x123456u : 0u) << x << "," << y;
        }
    }
}

TEST_F(KWLineBorderTest, NoThicknessDrawsNothingAndTheClipRectangleHolds) {
    FrameBuffer fb(8, 8, 32);
    testsupport::fillWords(fb, 0);
    // A zero thickness and a negative one (the next line) must both leave the buffer untouched;
    // otherwise the later check for a lone outline would fail.
    KWLineBorder(0xFFFFFFFFu, 0, 0, 0, 0, 0).paint(fb, 0, 0, 8, 8);
    KWLineBorder(0xFFFFFFFFu, -2, 0, 0, 0, 0).paint(fb, 0, 0, 8, 8);
    // The clip runs from corner (0,0) to (4,8), which keeps columns 0..3. The right edge at column
    // 7 is clipped away, and the top and bottom rows are cut off after x = 3.
    fb.setClipRect(0, 0, 4, 8);
    KWLineBorder(0xFFFFFFFFu, 1, 0, 0, 0, 0).paint(fb, 0, 0, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool outline = x < 4 && (x == 0 || y == 0 || y == 7);
            EXPECT_EQ(testsupport::rgbAt(fb, x, y), outline ? 0xFFFFFFu : 0u) << x << "," << y;
        }
}

TEST_F(KWLineBorderTest, SpacersAreStoredLeftTopRightBottomAndTakePartInEquality) {
    KWLineBorder border(0xFF000000u, 1, 1, 2, 3, 4);
    EXPECT_EQ(border.getLeftSpacer(), 1);
    EXPECT_EQ(border.getTopSpacer(), 2);
    EXPECT_EQ(border.getRightSpacer(), 3);
    EXPECT_EQ(border.getBottomSpacer(), 4);
    KWLineBorder same(0xFF000000u, 1, 1, 2, 3, 4);
    EXPECT_TRUE(border == same);
    EXPECT_EQ(border.hash(), same.hash());
    // Swapping the right and bottom arguments shows that setSpacer uses the same left, top, right,
    // bottom order as the constructor.
    same.setSpacer(1, 2, 4, 3);
    EXPECT_EQ(same.getRightSpacer(), 4);
    EXPECT_EQ(same.getBottomSpacer(), 3);
    EXPECT_FALSE(border == same);
    EXPECT_FALSE(border == KWLineBorder(0xFF000001u, 1, 1, 2, 3, 4));
    EXPECT_FALSE(border == KWLineBorder(0xFF000000u, 2, 1, 2, 3, 4));
}

}  // namespace
