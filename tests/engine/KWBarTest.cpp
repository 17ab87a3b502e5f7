/*
 * Paints KWBar widgets into a 140×60 frame buffer and checks the pixels. It covers the constructor
 * defaults, how wide a horizontal bar fills for a given range and value, the upward fill of a
 * vertical bar inside its spacers, and text drawn over a full bar. SetUp clears the buffer to
 * opaque black so untouched pixels read 0. paint() puts every bar at (10, 5), so the checks can
 * use fixed coordinates.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "gui/KWBar.h"
#include "gui/KWFont.h"
#include "gui/border/KWBorderFactory.h"
#include "kestavel/FrameBuffer.h"
#include "support/SDLSupport.h"

namespace {

using testsupport::rgbAt;
using zun::gui::KWBar;
using zun::kestavel::FrameBuffer;

constexpr uint32_t BAR_BG = 0xFF101010u;

class KWBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(displayStarted);
        testsupport::fillWords(fb, 0xFF000000u);
    }
    // Paints the bar at (10, 5) with its background BAR_BG.
    void paint(KWBar& bar, int32_t w, int32_t h) {
        bar.setBounds(10, 5, w, h);
        bar.setBgColor(BAR_BG);
        // The mark makes the next paint call draw the bar; the component paint tests show that an
        // unmarked component draws nothing.
        bar.repaint();
        bar.paint(fb);
    }
    // The number of bar-coloured pixels along a row or a column of the bar.
    int countRow(int y, int w) {
        int n = 0;
        for (int x = 10; x < 10 + w; ++x) n += rgbAt(fb, x, y) == (KWBar::FG_BAR & 0xFFFFFFu);
        return n;
    }

    // Before any plane: the display must be open when a plane is made.
    bool displayStarted = testsupport::startDisplay();
    testsupport::InSampleRoot theme;
    FrameBuffer fb{140, 60, 32};
};

TEST_F(KWBarTest, ConstructorsFillInTheRangeAndTheBarColour) {
    // Each constructor takes one argument more than the last: direction, then maximum, then
    // minimum and maximum, then value. Omitted ones default to horizontal, 0, 100 and 0.
    KWBar a, b(KWBar::VERTICAL), c(KWBar::VERTICAL, 50), d(KWBar::HORIZONTAL, 5, 50), e(KWBar::VERTICAL, -5, 5, 3);
    struct Expect {
        const KWBar* bar;
        int32_t direction, min, max, value;
    };
    for (Expect x : {Expect{&a, KWBar::HORIZONTAL, 0, 100, 0}, Expect{&b, KWBar::VERTICAL, 0, 100, 0},
                     Expect{&c, KWBar::VERTICAL, 0, 50, 0}, Expect{&d, KWBar::HORIZONTAL, 5, 50, 0},
                     Expect{&e, KWBar::VERTICAL, -5, 5, 3}}) {
        EXPECT_EQ(x.bar->getDirection(), x.direction);
        EXPECT_EQ(x.bar->getMinimum(), x.min);
        EXPECT_EQ(x.bar->getMaximum(), x.max);
        EXPECT_EQ(x.bar->getValue(), x.value);
        EXPECT_EQ(x.bar->getFgColor(), KWBar::FG_BAR);
        EXPECT_EQ(x.bar->getTextColor(), 0xFFFFFFFFu);
    }
    // Plain setters: nothing is clamped.
    a.setValue(500);
    a.setMinimum(7);
    a.setMaximum(3);
    EXPECT_EQ(a.getValue(), 500);
    EXPECT_EQ(a.getMinimum(), 7);
    EXPECT_EQ(a.getMaximum(), 3);
}

TEST_F(KWBarTest, HorizontalFillIsTheValueOverTheRangeWidthNotShiftedByTheMinimum) {
    struct Case {
        int32_t min, max, value, filled;
    };
    // Expected fill is value * 100 / (max - min), truncated and kept in 0..100. So 50 * 100 / 200
    // = 25, and {50, 150, 50} gives 50, not 0, as the minimum is not subtracted. 1 * 100 / 300
    // gives 0, and an empty range or a negative value gives 0. INT_MAX over a range of 1 is cut to
    // 100. INT_MAX * 100 / (2^32 - 1) is just under 50, so 49, which needs a product wider than 32
    // bits.
    for (Case c :
         {Case{0, 200, 50, 25}, Case{0, 200, 200, 100}, Case{7, 7, 5, 0}, Case{50, 150, 50, 50}, Case{0, 300, 1, 0},
          Case{0, 100, -20, 0}, Case{0, 1, INT_MAX, 100}, Case{INT_MIN, INT_MAX, INT_MAX, 49}}) {
        testsupport::fillWords(fb, 0xFF000000u);
        KWBar bar(KWBar::HORIZONTAL, c.min, c.max, c.value);
        paint(bar, 100, 10);
        EXPECT_EQ(countRow(5, 100), c.filled) << c.min << " " << c.max << " " << c.value;
        if (c.filled > 0) {
            // Row 14 is the bar's last row (5 + 10 - 1), so this left-column pixel shows the fill
            // spans the full height.
            EXPECT_EQ(rgbAt(fb, 10, 14), KWBar::FG_BAR & 0xFFFFFFu) << "from the left edge, the full height";
            EXPECT_EQ(rgbAt(fb, 10 + c.filled - 1, 5), KWBar::FG_BAR & 0xFFFFFFu);
        }
        // x = 110 is the first column past the 100-wide bar.
        EXPECT_EQ(rgbAt(fb, 110, 5), 0u) << "cut to the bar";
    }
}

TEST_F(KWBarTest, VerticalFillGrowsUpwardsInsideTheSpacers) {
    KWBar bar(KWBar::VERTICAL, 0, 40, 40);
    bar.setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF0000FFu, 2, 2, 2, 2));
    paint(bar, 12, 20);
    const uint32_t barRgb = KWBar::FG_BAR & 0xFFFFFFu;
    for (int y = 5; y < 25; ++y) {
        // The fill area is the bar inset by 2 on each side: columns 12 to 19 and rows 7 to 22, 16
        // rows in all.
        bool inside = y >= 5 + 2 && y <= 5 + 17;
        EXPECT_EQ(rgbAt(fb, 10 + 2, y) == barRgb, inside) << y;
        EXPECT_EQ(rgbAt(fb, 10 + 9, y) == barRgb, inside) << y;
        EXPECT_EQ(rgbAt(fb, 10 + 1, y), BAR_BG & 0xFFFFFFu) << "left spacer " << y;
        EXPECT_EQ(rgbAt(fb, 10 + 10, y), BAR_BG & 0xFFFFFFu) << "right spacer " << y;
    }
    testsupport::fillWords(fb, 0xFF000000u);
    bar.setValue(10);  // a quarter of the 16 inner rows, from the inner bottom edge
    paint(bar, 12, 20);
    // Only the bottom 4 inner rows, 19 to 22, are filled; the rows above and the spacer rows are
    // not.
    for (int y = 5; y < 25; ++y) EXPECT_EQ(rgbAt(fb, 14, y) == barRgb, y >= 19 && y <= 22) << y;
}

TEST_F(KWBarTest, AHorizontalBarDrawsItsTextAgainOverTheFillInTheTextColour) {
    KWBar bar(KWBar::HORIZONTAL, 0, 100, 100);
    bar.setText("88");
    bar.setTextColor(0xFFFF0000u);
    paint(bar, 60, 20);
    FrameBuffer expected(140, 60, 32);
    testsupport::fillWords(expected, 0xFF000000u);
    // The expected picture is built as background, text in the bar colour, a full-width fill, then
    // the text again in the text colour, all under the bar's clip (10, 5)–(70, 25). The
    // word-by-word comparison then checks the bar's result against it.
    expected.setClipRect(10, 5, 70, 25);
    expected.fillRect(10, 5, 60, 20, BAR_BG);
    auto font = bar.getFont();
    int32_t tx = 10 + bar.getXOffset(std::string("88"));
    int32_t ty = 5 + bar.getYOffset(std::string("88"));
    expected.drawString(*font, "88", tx, ty, KWBar::FG_BAR);
    expected.fillRect(10, 5, 60, 20, KWBar::FG_BAR);
    expected.drawString(*font, "88", tx, ty, 0xFFFF0000u);
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));
    bool red = false;
    for (int y = 5; y < 25; ++y)
        for (int x = 10; x < 70; ++x) red |= (rgbAt(fb, x, y) >> 16) > 200 && (rgbAt(fb, x, y) & 0xFFFFu) == 0;
    EXPECT_TRUE(red) << "the text shows over the fill";
}

}  // namespace
