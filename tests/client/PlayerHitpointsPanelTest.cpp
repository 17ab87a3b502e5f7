/*
 * Tests the local player's panel of six body-zone hit point bars plus mana and karma bars. Setters
 * write the value into the fixture's player and into the matching bar, while refresh rereads every
 * bar from the player. Hit point and mana bars show "value/maximum" using the player's current
 * maxima. The karma bar has no text or tooltip and an opaque black background.
 */
#include "client/PlayerHitpointsPanel.h"

#include <gtest/gtest.h>

#include "client/InfoWindowFixture.h"
#include "core/constants/StatConstants.h"
#include "gui/KWBar.h"
#include "support/Capture.h"

namespace {

using quilmar::client::PlayerHitpointsPanel;
using quilmar::core::constants::StatConstants;

// Adds nothing; the panel reads and writes the fixture's player.
class PlayerHitpointsPanelTest : public testsupport::InfoWindowFixture {};

TEST_F(PlayerHitpointsPanelTest, ZoneBarsShowThePlayersHitPointsAgainstTheirMaximum) {
    PlayerHitpointsPanel panel;
    // The panel sits at a fixed place, x 210 on the top edge.
    EXPECT_EQ(panel.getX(), 210);
    EXPECT_EQ(panel.getY(), 0);
    EXPECT_EQ(panel.getWidth(), 100);
    EXPECT_EQ(panel.getHeight(), 104);
    EXPECT_EQ(panel.getHitpointBar(3)->getX(), 8);  // the right arm on the viewer's left
    EXPECT_EQ(panel.getHitpointBar(3)->getToolTip(), "Right Arm");
    EXPECT_EQ(panel.getManaBar()->getToolTip(), "Mana");
    EXPECT_FALSE(panel.getKarmaBar()->getToolTip().has_value());
    EXPECT_EQ(panel.getKarmaBar()->getBgColor(), 0xFF000000u);

    // The maximum comes from the player's zone maximum, so the text is "4/" followed by that
    // number rather than a fixed value.
    panel.setHitpoints(0, 4);
    const int32_t max = player->getMaxHitPoints(0);
    EXPECT_EQ(player->getHitPoints(0), 4);
    EXPECT_EQ(panel.getHitpointBar(0)->getValue(), 4);
    EXPECT_EQ(panel.getHitpointBar(0)->getMaximum(), max);
    EXPECT_EQ(panel.getHitpointBar(0)->getText(), "4/" + std::to_string(max));

    testsupport::LogCapture log;
    // Zones 6 and -1 are logged and rejected; no bar takes the value 99.
    panel.setHitpoints(6, 99);
    panel.setHitpoints(-1, 99);
    EXPECT_TRUE(log.contains("PlayerHitpointsPanel.setHitpoints: no body zone 6"));
    EXPECT_TRUE(log.contains("no body zone -1"));
    for (int i = 0; i < 6; ++i) EXPECT_NE(panel.getHitpointBar(i)->getValue(), 99);
}

TEST_F(PlayerHitpointsPanelTest, RefreshRedrawsEveryBarFromThePlayer) {
    PlayerHitpointsPanel panel;
    panel.updateMana(7);
    EXPECT_EQ(player->getMana(), 7);
    EXPECT_EQ(panel.getManaBar()->getText(), "7/" + std::to_string(player->getMaxMana()));

    // A stat change raises the maxima; refresh shows them with unchanged values.
    const int32_t oldBody = panel.getHitpointBar(1)->getMaximum();
    for (int32_t stat : {StatConstants::CONSTITUTION, StatConstants::INTUITION, StatConstants::WILLPOWER})
        player->setStat(stat, 30, 0, 100);
    // These writes bypass the panel, so only refresh can bring them onto the bars; the distinct
    // values 1..6 show each zone lands on its own bar.
    for (int zone = 0; zone < 6; ++zone) player->setHitPoints(zone, zone + 1);
    panel.refresh();
    EXPECT_NE(panel.getHitpointBar(1)->getMaximum(), oldBody);
    EXPECT_GT(player->getMaxMana(), 0);
    for (int zone = 0; zone < 6; ++zone) {
        EXPECT_EQ(panel.getHitpointBar(zone)->getValue(), zone + 1);
        EXPECT_EQ(panel.getHitpointBar(zone)->getText(),
                  std::to_string(zone + 1) + "/" + std::to_string(player->getMaxHitPoints(zone)));
    }
    // The mana value set earlier survives refresh, while its text takes the recomputed maximum.
    EXPECT_EQ(panel.getManaBar()->getValue(), 7);
    EXPECT_EQ(panel.getManaBar()->getText(), "7/" + std::to_string(player->getMaxMana()));

    // Karma is kept as it comes, beyond the bar's maximum, and carries no text.
    panel.updateKarma(150);
    EXPECT_EQ(player->getGoodKarma(), 150);
    EXPECT_EQ(panel.getKarmaBar()->getValue(), 150);
    // The maximum stays 100 while the value is 150, so nothing clamps karma.
    EXPECT_EQ(panel.getKarmaBar()->getMaximum(), 100);
    EXPECT_FALSE(panel.getKarmaBar()->getText().has_value());
}

}  // namespace
