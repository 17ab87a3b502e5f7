/*
 * Lays out the equipment window: the shared slot views from EngineFrame::ITEM_SLOTS are placed by
 * the PLACES table, a structure bar is added for each slot that has structure points, and a
 * vertical capacity bar and a money label follow. The constructor needs ITEM_SLOTS filled first
 * and leaves the window hidden. Later calls refresh single parts from the engine's player. The
 * capacity bar is only refreshed while shown, so setVisible(true) brings it up to date.
 */
#include "client/Equipment.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/ItemSlot.h"
#include "client/SlotHooks.h"
#include "core/CharacterSlots.h"
#include "gui/KWBar.h"
#include "gui/KWLabel.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::CharacterSlots;
using zun::gui::KWBar;
using zun::gui::KWLabel;
using zun::tools::Logger;

namespace {

// Pixel place of one character slot view inside the window; x and y are the view's top-left
// corner.
struct SlotPlace {
    int16_t slot;
    int32_t x, y;
    // Structure bar position; negative for slots without one.
    int32_t barX, barY;
};

// One entry per character slot, 13 in all. Where a bar exists it sits 2 pixels left of and 50
// below its slot; for example, HEAD at (79,14) has its bar at (77,64).
constexpr SlotPlace PLACES[] = {
    {CharacterSlots::RIGHTARM, 30, 14, 28, 64},    {CharacterSlots::HEAD, 79, 14, 77, 64},
    {CharacterSlots::LEFTARM, 128, 14, 126, 64},   {CharacterSlots::RIGHTLEG, 30, 77, 28, 127},
    {CharacterSlots::BODY, 79, 77, 77, 127},       {CharacterSlots::LEFTLEG, 128, 77, 126, 127},
    {CharacterSlots::WEAPON, 54, 142, 52, 192},    {CharacterSlots::SHIELD, 103, 142, 101, 192},
    {CharacterSlots::AMMO, 41, 207, -1, -1},       {CharacterSlots::BAG, 116, 207, -1, -1},
    {CharacterSlots::RIGHT_RING, 30, 266, -1, -1}, {CharacterSlots::MIDDLE_RING, 79, 266, -1, -1},
    {CharacterSlots::LEFT_RING, 128, 266, -1, -1}};

}  // namespace

Equipment::Equipment() {
    setBgColor(0x897B7D89u);
    setBorder(GUIConstants::PANEL_BORDER());
    // Bar size is taken from the structure overlay picture of the theme, so every bar matches that
    // picture; this first call builds the theme table if needed.
    const int32_t barW = GUIConstants::STRUCTURE_BAR_BORDER_WIDTH(), barH = GUIConstants::STRUCTURE_BAR_BORDER_HEIGHT();
    for (const SlotPlace& place : PLACES) {
        const std::shared_ptr<ItemSlot>& view = EngineFrame::ITEM_SLOTS[static_cast<size_t>(place.slot)];
        // A missing view, or one that reports itself as a trade slot, is not placed in this
        // window.
        if (view && !view->isTradeslot()) {
            view->setBounds(place.x, place.y, ItemSlot::WIDTH, ItemSlot::HEIGHT);
            add(view);
        }
    }
    for (const SlotPlace& place : PLACES) {
        // Only slots with structure points get a bar; the other entries of structureBars stay
        // null, and updateStructurePoints skips them.
        if (!CharacterSlots::hasStructurePoints(place.slot)) continue;
        auto bar = std::make_shared<KWBar>(KWBar::HORIZONTAL, 0, 100, 1);
        bar->setBgColor(0);
        bar->setFgColor(GUIConstants::STRUCTURE_BAR_FG_COLOR);
        bar->setBorder(GUIConstants::STRUCTURE_BAR_BORDER());
        bar->setBounds(place.barX, place.barY, barW, barH);
        structureBars[static_cast<size_t>(place.slot)] = bar;
        add(bar);
    }
    capacityBar = std::make_shared<KWBar>(KWBar::VERTICAL, 0, 100, 50);
    capacityBar->setBgColor(0);
    capacityBar->setFgColor(GUIConstants::CAPACITY_BAR_COLOR);
    capacityBar->setBorder(GUIConstants::CAPACITY_BAR_BORDER());
    capacityBar->setBounds(162, 140, 29, 121);
    add(capacityBar);
    // The text is replaced by updateMoney.
    money = std::make_shared<KWLabel>("12345");
    money->setBgColor(0);
    money->setFont(GUIConstants::arial_8());
    money->setBounds(0, 350, 202, 30);
    add(money);
    setBounds(814, 90, 206, 439);
    // Starts hidden; the capacity bar gets its first values when the window is shown.
    KWContainer::setVisible(false);
}

void Equipment::setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot) {
    if (!slot) return;
    // Content is set even for a null item. The foreground bitmap is only set here for a non-null
    // item.
    slot->setContent(item);
    if (item) slot->setFgBitmap(item->getThumbnailSmall());
    slot->repaint();
}

void Equipment::setSlot(const ItemPtr& item, int32_t slotIndex) {
    // Null comes back both for an index outside 0..12 and for an in-range slot whose view was
    // never made; both cases are logged and ignored.
    std::shared_ptr<ItemSlot> slot = getSlot(slotIndex);
    if (!slot) {
        Logger::println("Equipment.setSlot: no view for character slot " + std::to_string(slotIndex), Logger::WARNING);
        return;
    }
    setSlot(item, slot);
}

std::shared_ptr<ItemSlot> Equipment::getSlot(int32_t index) {
    if (index < 0 || index >= SLOTS) return nullptr;
    return EngineFrame::ITEM_SLOTS[static_cast<size_t>(index)];
}

// Skipped while hidden; setVisible(true) calls this again, so the bar is current when it appears.
void Equipment::updateCapacityBar() {
    if (!isVisible()) return;
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (!player) return;
    // The capacity is asked with argument 2, the same one getToolTip uses, so the bar and the
    // tooltip agree.
    capacityBar->setMaximum(player->getCapacity(2));
    capacityBar->setValue(player->getCarriageWeight());
    capacityBar->repaint();
}

void Equipment::setVisible(bool visible) {
    KWContainer::setVisible(visible);
    if (visible) updateCapacityBar();
}

void Equipment::updateStructurePoints(int16_t index, int16_t sp) {
    // Rejects indices outside 0..12 and slots without a bar; sp goes to the bar unscaled.
    if (index < 0 || index >= SLOTS || !structureBars[static_cast<size_t>(index)]) return;
    structureBars[static_cast<size_t>(index)]->setValue(sp);
    structureBars[static_cast<size_t>(index)]->repaint();
}

void Equipment::updateMoney() {
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (!player) return;
    // For example, 250 money shows "Money 250".
    money->setText("Money " + std::to_string(player->getMoney()));
    money->repaint();
}

std::optional<std::string> Equipment::getToolTip() const {
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (!player) return std::nullopt;
    // The difference is taken in 64 bits. For example, capacity 100 and weight 30 leave 70, which
    // SlotHooks::formatWeight then formats.
    const int64_t left = static_cast<int64_t>(player->getCapacity(2)) - player->getCarriageWeight();
    return "Left capacity: " + SlotHooks::formatWeight(left);
}

}  // namespace quilmar::client
