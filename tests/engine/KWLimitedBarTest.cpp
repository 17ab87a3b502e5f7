/*
 * Tests that a limited bar paints the part up to its value in the bar colour and the stretch from
 * the value up to the limit in the limit colour, leaving the rest as the background. Horizontal
 * bars fill from the left and vertical bars fill from the bottom; an empty range, or a limit below
 * the value, adds no limit stretch.
 */
#include "gui/KWLimitedBar.h"

#include <gtest/gtest.h>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "kestavel/FrameBuffer.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWBar;
using zun::gui::KWLimitedBar;

// The alpha byte is masked off because the pixel reads compare RGB only.
constexpr uint32_t BAR = KWBar::FG_BAR & 0xFFFFFFu;
constexpr uint32_t LIMIT = KWLimitedBar::FG_LIMIT_BAR & 0xFFFFFFu;
constexpr uint32_t LIMITED_BG = 0x101010u;

class KWLimitedBarTest : public testsupport::PaintPlaneTest {
protected:
    // The area is first painted an opaque LIMITED_BG, so any pixel the bar leaves alone reads back
    // as LIMITED_BG.
    void paint(KWLimitedBar& bar, int32_t w, int32_t h) { paintAt(bar, 0, 0, w, h, 0xFF000000u | LIMITED_BG); }
};

TEST_F(KWLimitedBarTest, TheStretchBetweenValueAndLimitIsMarked) {
    KWLimitedBar bar(KWBar::HORIZONTAL, 0, 100, 60, 30);
    EXPECT_EQ(bar.getLimit(), 60);
    EXPECT_EQ(bar.getLimitColor(), KWLimitedBar::FG_LIMIT_BAR);
    paint(bar, 100, 10);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(rgb(x, 9), x < 30 ? BAR : x < 60 ? LIMIT : LIMITED_BG) << x;

    KWLimitedBar vertical(KWBar::VERTICAL, 0, 50, 40, 10);
    vertical.setLimitColor(0xFF0000FFu);
    paint(vertical, 8, 100);
    // Range 0..50 over 100 rows is two rows per unit. The value 10 fills the bottom 20 rows (y
    // 80..99), and the limit 40 reaches 80 rows up, so y 20..79 take the limit colour.
    for (int y = 0; y < 100; ++y) EXPECT_EQ(rgb(4, y), y >= 80 ? BAR : y >= 20 ? 0x0000FFu : LIMITED_BG) << y;
}

TEST_F(KWLimitedBarTest, AnEmptyRangeOrALimitBelowTheValueMarksNothing) {
    KWLimitedBar empty(KWBar::HORIZONTAL, 5, 5, 60, 30);
    paint(empty, 100, 10);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(rgb(x, 5), LIMITED_BG) << x;
    KWLimitedBar below(KWBar::HORIZONTAL, 0, 100, 10, 30);
    paint(below, 100, 10);
    for (int x = 0; x < 100; ++x) EXPECT_EQ(rgb(x, 5), x < 30 ? BAR : LIMITED_BG) << x;
}

}  // namespace
