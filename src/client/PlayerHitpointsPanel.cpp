/*
 * Shows the local player's six body zone bars, a mana bar and a karma bar on a panel at a fixed
 * position. The setters first write the new value into the local player and then draw it against
 * the player's own maximum. This keeps the player object as the source that refresh redraws every
 * bar from. Without a local player the hit point and mana calls do nothing, while karma is still
 * drawn.
 */
#include "client/PlayerHitpointsPanel.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "core/constants/HitPointsConstants.h"
#include "gui/KWBar.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/border/KWBorderSet.h"
#include "kestavel/Player.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::constants::HitPointsConstants;
using zun::gui::KWBar;
using zun::tools::Logger;

namespace {

// Works like the opponent panel's helper but for plain bars: 7 hit points of 20 read "7/20".
void showOnBar(KWBar& bar, int32_t value, int32_t max) {
    bar.setMaximum(max);
    bar.setValue(value);
    bar.setText(std::to_string(value) + "/" + std::to_string(max));
    bar.repaint();
}

}  // namespace

PlayerHitpointsPanel::PlayerHitpointsPanel() {
    setLayoutManager(nullptr);
    for (auto& bar : hitpoints) bar = std::make_shared<KWBar>();
    manaBar = std::make_shared<KWBar>();
    karmaBar = std::make_shared<KWBar>();

    // The karma variants of the background and overlay are used here, matching the panel's extra
    // height of 104.
    setBgBitmap(GUIConstants::HP_BACKGROUND_KARMA());
    auto borderSet = std::make_shared<zun::gui::border::KWBorderSet>();
    borderSet->setBitmap(GUIConstants::HP_OVERLAY_KARMA(), zun::gui::border::KWBorderSet::NORTH_WEST);
    setBorder(zun::gui::border::KWBorderFactory::createBitmapBorder(borderSet));

    for (int32_t i = 0; i < ZONES; ++i) {
        KWBar& bar = *hitpoints[i];
        bar.setToolTip(std::string(HitPointsConstants::NAMES[i]));
        bar.setFont(GUIConstants::arial_6());
        bar.setFgColor(GUIConstants::HP_BAR_FG_COLOR);
        bar.setBgColor(0);
        add(hitpoints[i]);
        const auto& bounds = GUIConstants::HITPOINT_ZONE_BOUNDS[i];
        bar.setBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    }
    // Mana takes the same bounds the opponent panel gives its total bar; karma sits below it at y
    // 87, and 87 + 13 fits inside the height of 104.
    manaBar->setToolTip(std::string("Mana"));
    manaBar->setFgColor(GUIConstants::HP_BAR_MANA_COLOR);
    manaBar->setFont(GUIConstants::arial_6());
    manaBar->setBgColor(0);
    manaBar->setBounds(10, 68, 79, 13);
    add(manaBar);
    karmaBar->setFgColor(GUIConstants::HP_BAR_KARMA_COLOR);
    karmaBar->setFont(GUIConstants::arial_6());
    // The karma bar gets a background with its top byte set, where the other bars use 0.
    karmaBar->setBgColor(0xFF000000u);
    karmaBar->setBounds(10, 87, 79, 13);
    add(karmaBar);
    // The panel places itself with absolute bounds, where the opponent panel only sets its size.
    setBounds(210, 0, 100, 104);
}

void PlayerHitpointsPanel::setHitpoints(int16_t zone, int32_t hp) {
    // Both negative zones and zones of 6 or more are rejected.
    if (zone < 0 || zone >= ZONES) {
        Logger::println("PlayerHitpointsPanel.setHitpoints: no body zone " + std::to_string(zone), Logger::WARNING);
        return;
    }
    auto player = EngineFrame::localPlayer();
    if (!player) return;
    // The value is stored before it is drawn, so a later refresh shows the same number; the
    // maximum is read per zone from the player.
    player->setHitPoints(zone, hp);
    showOnBar(*hitpoints[zone], hp, player->getMaxHitPoints(zone));
}

void PlayerHitpointsPanel::refresh() {
    auto player = EngineFrame::localPlayer();
    if (!player) return;
    // updateMana and updateKarma store back the values just read, so refresh leaves the player
    // unchanged.
    for (int32_t zone = 0; zone < ZONES; ++zone)
        showOnBar(*hitpoints[zone], player->getHitPoints(zone), player->getMaxHitPoints(zone));
    updateMana(player->getMana());
    updateKarma(player->getGoodKarma());
}

void PlayerHitpointsPanel::updateMana(int32_t mana) {
    auto player = EngineFrame::localPlayer();
    if (!player) return;
    player->setMana(mana);
    showOnBar(*manaBar, mana, player->getMaxMana());
}

void PlayerHitpointsPanel::updateKarma(int32_t karma) {
    // The karma is stored only when there is a player, but the bar is drawn anyway against a fixed
    // maximum of 100, so 40 fills 40 of 100.
    if (auto player = EngineFrame::localPlayer()) player->setGoodKarma(karma);
    karmaBar->setMaximum(100);
    karmaBar->setValue(karma);
    karmaBar->repaint();
}

}  // namespace quilmar::client
