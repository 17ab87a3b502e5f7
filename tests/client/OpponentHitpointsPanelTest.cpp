/*
 * Tests the opponent hit point panel: six body-zone bars plus a total bar, where clicking a zone
 * bar aims at that zone and clicking the total aims at none. Each test builds a fresh panel on the
 * info-window fixture and drives it with simulated clicks or setter calls. It then checks the
 * layout, tooltips, values, texts, which bars are pressed and the requests the fixture recorded.
 * The tests rely on requests() returning only what was sent since its previous call, and they
 * expect exactly one bar pressed at any time.
 */
#include "client/OpponentHitpointsPanel.h"

#include <gtest/gtest.h>

#include "client/InfoWindowFixture.h"
#include "gui/KWToggleBar.h"
#include "gui/event/KWEvent.h"
#include "support/Capture.h"

namespace {

using quilmar::client::OpponentHitpointsPanel;
using zun::gui::KWToggleBar;

class OpponentHitpointsPanelTest : public testsupport::InfoWindowFixture {
protected:
    // A left click on the bar as the toolkit delivers it: press and release inside.
    static void click(KWToggleBar& bar) {
        // The mouse handlers take screen coordinates, so the point is built from the bar's
        // absolute position; the 2-pixel offset keeps it inside even the 13-pixel-high bars.
        const int32_t x = bar.getAbsX() + 2, y = bar.getAbsY() + 2;
        bar.mousePressed(&bar, x, y, zun::gui::event::KWEvent::LEFT_BUTTON_MASK);
        bar.mouseReleased(&bar, x, y, zun::gui::event::KWEvent::LEFT_BUTTON_MASK);
    }
    // Which of the seven bars are pressed: zones 0..5, then the total.
    static std::string pressed(const OpponentHitpointsPanel& panel) {
        std::string text;
        // Gives one character per bar, zones first and the total last; after a click on the left
        // arm (bar 2) this reads "0010000".
        for (int i = 0; i < 6; ++i) text += panel.getHitpointBar(i)->isPressed() ? '1' : '0';
        return text + (panel.getSumBar()->isPressed() ? '1' : '0');
    }
};

// The bounds form a front view: the head on top, then the wide body, the arms, the legs and the
// wide total at the bottom, with the right arm (bar 3, x 8) on the viewer's left. Only the total
// starts pressed, and building the panel sends nothing.
TEST_F(OpponentHitpointsPanelTest, BarsSitAsAFrontViewAndStartAimingAtNoZone) {
    OpponentHitpointsPanel panel;
    EXPECT_EQ(panel.getWidth(), 100);
    EXPECT_EQ(panel.getHeight(), 85);
    const int bounds[7][4] = {{30, 4, 39, 13}, {10, 20, 79, 13}, {52, 36, 39, 13}, {8, 36, 39, 13},
                              {52, 52, 39, 13}, {8, 52, 39, 13}, {10, 68, 79, 13}};
    const char* tips[7] = {"Head: Click to aim",      "Body: Click to aim",      "Left Arm: Click to aim",
                           "Right Arm: Click to aim", "Left Leg: Click to aim",  "Right Leg: Click to aim",
                           "All : Click to not aim"};
    for (int i = 0; i < 7; ++i) {
        const KWToggleBar& bar = i < 6 ? *panel.getHitpointBar(i) : *panel.getSumBar();
        EXPECT_EQ(bar.getX(), bounds[i][0]) << i;
        EXPECT_EQ(bar.getY(), bounds[i][1]) << i;
        EXPECT_EQ(bar.getWidth(), bounds[i][2]) << i;
        EXPECT_EQ(bar.getHeight(), bounds[i][3]) << i;
        EXPECT_EQ(bar.getToolTip(), tips[i]);
        EXPECT_EQ(bar.getValue(), 0);
        // No text is shown until hit points are set.
        EXPECT_FALSE(bar.getText().has_value());
    }
    EXPECT_EQ(pressed(panel), "0000001");
    EXPECT_TRUE(requests().empty());
}

// Clicking an already pressed bar sends the same request again and leaves the state unchanged, as
// the repeated steps for bar 2 and the total show; the total always sends region -1.
TEST_F(OpponentHitpointsPanelTest, EveryAimingClickSendsItsRegionAndLeavesOneBarPressed) {
    OpponentHitpointsPanel panel;
    const struct {
        int bar;  // 6 is the total
        const char* request;
        const char* pressed;
    } steps[] = {
        {2, "SET_HIT_REGION_LB(2)", "0010000"},  {2, "SET_HIT_REGION_LB(2)", "0010000"},
        {5, "SET_HIT_REGION_LB(5)", "0000010"},  {0, "SET_HIT_REGION_LB(0)", "1000000"},
        {6, "SET_HIT_REGION_LB(-1)", "0000001"}, {6, "SET_HIT_REGION_LB(-1)", "0000001"},
    };
    for (const auto& step : steps) {
        // Index 6 selects the total bar.
        click(step.bar < 6 ? *panel.getHitpointBar(step.bar) : *panel.getSumBar());
        EXPECT_EQ(requests(), std::vector<std::string>{step.request}) << step.bar;
        EXPECT_EQ(pressed(panel), step.pressed) << step.bar;
    }
}

// Reset zeroes every bar's value but leaves the "value/max" texts. It moves the aim back to the
// total, which sends -1 even though the aim had been set by a click.
TEST_F(OpponentHitpointsPanelTest, ResetEmptiesTheBarsKeepsTheTextsAndAimsAtNoZone) {
    OpponentHitpointsPanel panel;
    panel.setHitpoints(1, 12, 20);
    panel.setCurrentHitpoints(40, 66);
    EXPECT_EQ(panel.getHitpointBar(1)->getText(), "12/20");
    EXPECT_EQ(panel.getHitpointBar(1)->getValue(), 12);
    EXPECT_EQ(panel.getSumBar()->getText(), "40/66");
    click(*panel.getHitpointBar(3));
    // Drains the click's request so that the later check sees only the one sent by reset.
    requests();

    panel.reset();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(panel.getHitpointBar(i)->getValue(), 0);
    EXPECT_EQ(panel.getSumBar()->getValue(), 0);
    EXPECT_EQ(panel.getHitpointBar(1)->getText(), "12/20");
    EXPECT_EQ(panel.getSumBar()->getText(), "40/66");
    EXPECT_EQ(pressed(panel), "0000001");
    EXPECT_EQ(requests(), std::vector<std::string>{"SET_HIT_REGION_LB(-1)"});
}

// Zones outside 0..5, including both int8 extremes, are logged with their number. They change no
// bar's text, the total's included.
TEST_F(OpponentHitpointsPanelTest, AZoneFromOutsideTheBodyIsLoggedAndIgnored) {
    OpponentHitpointsPanel panel;
    testsupport::LogCapture log;
    for (int8_t zone : {int8_t{6}, int8_t{-1}, int8_t{127}, int8_t{-128}}) panel.setHitpoints(zone, 9, 9);
    EXPECT_TRUE(log.contains("OpponentHitpointsPanel.setHitpoints: no body zone 6"));
    EXPECT_TRUE(log.contains("no body zone -128"));
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(panel.getHitpointBar(i)->getText().has_value());
    EXPECT_FALSE(panel.getSumBar()->getText().has_value());
}

}  // namespace
