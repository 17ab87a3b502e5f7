/*
 * Builds the opponent's hit point display: six zone toggle bars placed from the zone bounds table,
 * plus a total bar, all with this panel as their action listener. A click on any bar goes through
 * actionPerformed, which leaves only that bar pressed through pressOnly and sends the matching
 * region to the server dispatcher when one exists. setHitpoints and setCurrentHitpoints only
 * redraw bars, while reset empties them and returns the aim to no zone.
 */
#include "client/OpponentHitpointsPanel.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "core/constants/HitPointsConstants.h"
#include "gui/KWToggleBar.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/border/KWBorderSet.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::constants::HitPointsConstants;
using zun::gui::KWToggleBar;
using zun::tools::Logger;

namespace {

// The maximum is set first, then the value; the text shows both, so a value of 12 and a maximum of
// 30 read "12/30".
void showOnToggleBar(KWToggleBar& bar, int32_t value, int32_t max) {
    bar.setMaximum(max);
    bar.setValue(value);
    bar.setText(std::to_string(value) + "/" + std::to_string(max));
    bar.repaint();
}

void sendHitRegion(int8_t region) {
    // Without a dispatcher the aim lives only in which bar is pressed, and nothing reaches the
    // server.
    if (EngineFrame::sed != nullptr) EngineFrame::sed->setHitRegion(region);
}

}  // namespace

OpponentHitpointsPanel::OpponentHitpointsPanel() {
    setLayoutManager(nullptr);
    // Every bar is created before the setup below, because the loops dereference each entry.
    for (auto& bar : hitpoints) bar = std::make_shared<KWToggleBar>();
    sumHP = std::make_shared<KWToggleBar>();

    setBgBitmap(GUIConstants::HP_BACKGROUND());
    auto borderSet = std::make_shared<zun::gui::border::KWBorderSet>();
    borderSet->setBitmap(GUIConstants::HP_OVERLAY(), zun::gui::border::KWBorderSet::NORTH_WEST);
    setBorder(zun::gui::border::KWBorderFactory::createBitmapBorder(borderSet));

    for (int32_t i = 0; i < ZONES; ++i) {
        KWToggleBar& bar = *hitpoints[i];
        bar.setToolTip(std::string(HitPointsConstants::NAMES[i]) + ": Click to aim");
        bar.setPressedAttributes(GUIConstants::HP_PRESSED_ATTRIBS());
        bar.setFgColor(GUIConstants::HP_BAR_FG_COLOR);
        bar.setFont(GUIConstants::arial_6());
        bar.setBgColor(0);
        // The action id is the zone index, which actionPerformed turns into the region byte sent
        // to the server, so zone 3 sends region 3.
        bar.setActionID(i);
        bar.addActionListener(this);
        add(hitpoints[i]);
        const auto& bounds = GUIConstants::HITPOINT_ZONE_BOUNDS[i];
        bar.setBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    }
    // The total bar never gets an action id; actionPerformed relies on its default id to mean no
    // zone.
    sumHP->setToolTip(std::string("All : Click to not aim"));
    sumHP->setPressedAttributes(GUIConstants::HP_PRESSED_ATTRIBS());
    sumHP->setFgColor(GUIConstants::HP_BAR_FG_COLOR);
    sumHP->setBgColor(0);
    sumHP->setFont(GUIConstants::arial_6());
    sumHP->setBounds(10, 68, 79, 13);
    sumHP->addActionListener(this);
    add(sumHP);
    // The panel starts aimed at no zone, the same state reset restores.
    sumHP->setPressed(true);
    setSize(100, 85);
}

void OpponentHitpointsPanel::setHitpoints(int8_t zone, int32_t hp, int32_t max) {
    // The zone is a signed byte, so negative values are caught here as well as values of 6 or
    // more.
    if (zone < 0 || zone >= ZONES) {
        Logger::println("OpponentHitpointsPanel.setHitpoints: no body zone " + std::to_string(zone), Logger::WARNING);
        return;
    }
    showOnToggleBar(*hitpoints[zone], hp, max);
}

// The total has a single bar, so no zone check is needed.
void OpponentHitpointsPanel::setCurrentHitpoints(int32_t hp, int32_t max) { showOnToggleBar(*sumHP, hp, max); }

void OpponentHitpointsPanel::reset() {
    for (auto& bar : hitpoints) {
        bar->setValue(0);
        bar->repaint();
    }
    // Only the values are zeroed; each bar keeps its last maximum and its "value/max" text.
    sumHP->setValue(0);
    sumHP->repaint();
    // Pressing the total and sending NO_REGION keeps the server's aim in step with the panel.
    pressOnly(sumHP.get());
    sendHitRegion(NO_REGION);
}

void OpponentHitpointsPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    KWToggleBar* source = nullptr;
    for (auto& bar : hitpoints)
        if (event.getSource() == static_cast<const zun::gui::KWButton*>(bar.get())) source = bar.get();
    if (event.getSource() == static_cast<const zun::gui::KWButton*>(sumHP.get())) source = sumHP.get();
    // Events from anything other than these seven bars are ignored.
    if (source == nullptr) return;
    // The total's default action id 0x7FFFFFFF reads -1 as a signed byte: no zone.
    const auto region = static_cast<int8_t>(source->getActionID() & 0xFF);
    // The bar is pressed before the region is sent, so the panel shows the choice even when no
    // dispatcher exists.
    pressOnly(source);
    sendHitRegion(region);
}

void OpponentHitpointsPanel::pressOnly(KWToggleBar* bar) {
    // Every bar is released before the chosen one is pressed, and the repaints come only after all
    // states are set.
    for (auto& zoneBar : hitpoints) zoneBar->setPressed(false);
    sumHP->setPressed(false);
    bar->setPressed(true);
    for (auto& zoneBar : hitpoints) zoneBar->repaint();
    sumHP->repaint();
}

}  // namespace quilmar::client
