#include "client/PlayerHitpointsPanel.h"

#include <string>

#include "client/GUIConstants.h"
#include "core/constants/HitPointsConstants.h"
#include "gui/KWBar.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/border/KWBorderSet.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::constants::HitPointsConstants;
using zun::gui::KWBar;
using zun::tools::Logger;

namespace {

// Zone bar bounds as a front view of a body: the right limbs on the viewer's left.
constexpr int32_t ZONE_BOUNDS[6][4] = {{30, 4, 39, 13},  {10, 20, 79, 13}, {52, 36, 39, 13},
                                       {8, 36, 39, 13},  {52, 52, 39, 13}, {8, 52, 39, 13}};

std::shared_ptr<zun::kestavel::Player> localPlayer() {
    auto engine = zun::kestavel::Kestavel::getEngine();
    return engine ? engine->getPlayer() : nullptr;
}

void show(KWBar& bar, int32_t value, int32_t max) {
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
        bar.setBounds(ZONE_BOUNDS[i][0], ZONE_BOUNDS[i][1], ZONE_BOUNDS[i][2], ZONE_BOUNDS[i][3]);
    }
    manaBar->setToolTip(std::string("Mana"));
    manaBar->setFgColor(GUIConstants::HP_BAR_MANA_COLOR);
    manaBar->setFont(GUIConstants::arial_6());
    manaBar->setBgColor(0);
    manaBar->setBounds(10, 68, 79, 13);
    add(manaBar);
    karmaBar->setFgColor(GUIConstants::HP_BAR_KARMA_COLOR);
    karmaBar->setFont(GUIConstants::arial_6());
    karmaBar->setBgColor(0xFF000000u);
    karmaBar->setBounds(10, 87, 79, 13);
    add(karmaBar);
    setBounds(210, 0, 100, 104);
}

void PlayerHitpointsPanel::setHitpoints(int16_t zone, int32_t hp) {
    if (zone < 0 || zone >= ZONES) {
        Logger::println("PlayerHitpointsPanel.setHitpoints: no body zone " + std::to_string(zone), Logger::WARNING);
        return;
    }
    auto player = localPlayer();
    if (!player) return;
    player->setHitPoints(zone, hp);
    show(*hitpoints[zone], hp, player->getMaxHitPoints(zone));
}

void PlayerHitpointsPanel::refresh() {
    auto player = localPlayer();
    if (!player) return;
    for (int32_t zone = 0; zone < ZONES; ++zone)
        show(*hitpoints[zone], player->getHitPoints(zone), player->getMaxHitPoints(zone));
    updateMana(player->getMana());
    updateKarma(player->getGoodKarma());
}

void PlayerHitpointsPanel::updateMana(int32_t mana) {
    auto player = localPlayer();
    if (!player) return;
    player->setMana(mana);
    show(*manaBar, mana, player->getMaxMana());
}

void PlayerHitpointsPanel::updateKarma(int32_t karma) {
    if (auto player = localPlayer()) player->setGoodKarma(karma);
    karmaBar->setMaximum(100);
    karmaBar->setValue(karma);
    karmaBar->repaint();
}

}  // namespace quilmar::client
