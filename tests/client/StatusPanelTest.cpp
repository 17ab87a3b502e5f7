/*
 * Checks the status panel's scrolling lines: each new text enters at the bottom, pushes the oldest
 * line out and re-arms a timer 5 s past the engine clock, Map::now. When that timer fires it
 * pushes an empty line, so old messages scroll away. The panel is built inside the sample root
 * with freshly reset theme constants, and the static clock and constants are put back at the end.
 */
#include "client/StatusPanel.h"

#include <gtest/gtest.h>

#include "client/GUIConstants.h"
#include "core/util/Palette.h"
#include "engine/SampleTheme.h"
#include "gui/KWLabel.h"
#include "kestavel/Map.h"
#include "support/SDLSupport.h"

using quilmar::client::StatusPanel;
using quilmar::core::util::Palette;

namespace {

// Returns "<null>" for a line with no text, so that case is not confused with an empty line.
std::string lineText(StatusPanel& panel, int i) { return panel.getLine(i)->getText().value_or("<null>"); }

}  // namespace

TEST(StatusPanelTest, NewLinesPushOlderOnesUpAndReArmTheScrollTimer) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    quilmar::client::GUIConstants::resetForTests();
    {
        StatusPanel panel;
        EXPECT_EQ(panel.getX(), 112);
        EXPECT_EQ(panel.getY(), 550);
        EXPECT_EQ(panel.getHeight(), 72);
        EXPECT_EQ(panel.getTimer().getTime(), 0);

        zun::kestavel::Map::now = 1'000'000;
        const int colours[] = {2, 3, 5, 7, -3};
        // Five texts into four lines: m1 is pushed out, leaving m2 to m5. The last update, at now
        // 1'000'000, sets the timer to 1'005'000.
        for (int i = 0; i < 5; ++i) panel.update("m" + std::to_string(i + 1), colours[i]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(lineText(panel, i), "m" + std::to_string(i + 2));
        EXPECT_EQ(panel.getLine(0)->getFgColor(), Palette::getRGBColor(3));
        EXPECT_EQ(panel.getLine(2)->getFgColor(), Palette::getRGBColor(7));
        // A negative colour from the server shows white rather than nothing.
        EXPECT_EQ(panel.getLine(3)->getFgColor(), Palette::getRGBColor(1));
        EXPECT_EQ(panel.getTimer().getTime(), 1'005'000);

        // A null text changes neither the lines nor the timer.
        zun::kestavel::Map::now = 1'004'900;
        // Had this re-armed the timer, it would read 1'009'900 rather than 1'005'000.
        panel.update(std::nullopt, 2);
        EXPECT_EQ(lineText(panel, 3), "m5");
        EXPECT_EQ(panel.getTimer().getTime(), 1'005'000);

        // The timer pushes an empty line and moves itself 5 s on from the engine clock.
        zun::kestavel::Map::now = 1'005'000;
        // The lines become m3, m4, m5 and an empty line, and the timer moves to 1'005'000 + 5'000.
        panel.getTimer().trigger(1'005'000);
        EXPECT_EQ(lineText(panel, 3), "");
        EXPECT_EQ(lineText(panel, 0), "m3");
        EXPECT_EQ(panel.getTimer().getTime(), 1'010'000);
        // A trigger before the timer's time (1'009'999 < 1'010'000) leaves the lines unchanged.
        panel.getTimer().trigger(1'009'999);
        EXPECT_EQ(lineText(panel, 0), "m3");
    }
    // Map::now is static, so it is returned to 0 for the tests that follow.
    zun::kestavel::Map::now = 0;
    quilmar::client::GUIConstants::resetForTests();
}
