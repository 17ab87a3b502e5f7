// The item views upkeep of the application object: every place that shows an
// item (map, character slots, bag views, container windows, trade window,
// pointer, information window) is kept consistent when the item leaves its
// place, disappears, changes its quantity or structure points, or when a
// container closes.
#include <memory>
#include <string>

#include "client/ContainerPanel.h"
#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/HotItemBar.h"
#include "client/InfoPanel.h"
#include "client/Inventory.h"
#include "client/ItemSlot.h"
#include "client/OpponentHitpointsPanel.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/magic/MagicPanel.h"
#include "client/shop/ShopPanel.h"
#include "client/trade/TradePanel.h"
#include "core/CharacterSlots.h"
#include "gui/KWPointer.h"
#include "kestavel/Character.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Map.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::CharacterSlots;
using zun::gui::KWPointer;
using zun::kestavel::Character;
using zun::kestavel::Container;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;
using zun::kestavel::Map;
using zun::kestavel::Player;
using zun::tools::Logger;

namespace {

// Items count as the same when their IDs match, even if they are different objects; a null pointer
// never matches.
bool sameId(const std::shared_ptr<Item>& a, const Item& b) { return a && a->getID() == b.getID(); }

bool rootIsLocalPlayer(const Item& item) {
    std::shared_ptr<Player> player = EngineFrame::localPlayer();
    // Compares the item's top-level owner with the player by address, so an item inside a
    // container inside the player's bag still counts as carried by the player.
    return player && item.getRootOwner() == static_cast<const quilmar::core::interfaces::ItemInterface*>(player.get());
}

// Whether the information window shows that object.
bool infoShows(const Item& item) {
    // False when the information window has not been made yet.
    return EngineFrame::infoPanel && sameId(EngineFrame::infoPanel->getItem(), item);
}

// The slot view of a container slot: the container window that shows the
// container, else the hot item bar or inventory when it is the bag; null when
// no window shows it.
std::shared_ptr<ItemSlot> containerView(const Container& container, int32_t index) {
    // Containers are matched by ID, so a window showing another copy of the same container still
    // counts.
    const auto shows = [&](const std::shared_ptr<Container>& shown) {
        return shown && shown->getID() == container.getID();
    };
    // The primary window is checked first; if both windows show the container, only the primary
    // window's slot is returned.
    if (EngineFrame::PRIM_PANEL && shows(EngineFrame::PRIM_PANEL->getContainer()))
        return EngineFrame::PRIM_PANEL->getSlot(index);
    if (EngineFrame::SEC_PANEL && shows(EngineFrame::SEC_PANEL->getContainer()))
        return EngineFrame::SEC_PANEL->getSlot(index);
    // The bag's contents are split over two views: indices below HotItemBar::SLOTS belong to the
    // hot item bar, and higher indices belong to the inventory.
    if (EngineFrame::inventory && shows(EngineFrame::inventory->getContainer())) {
        if (index < HotItemBar::SLOTS) return EngineFrame::hotItems ? EngineFrame::hotItems->getSlot(index) : nullptr;
        return EngineFrame::inventory->getSlot(index);
    }
    return nullptr;
}

// The view of one of the local player's character slots; null (logged) for a
// slot index the character slots do not have.
std::shared_ptr<ItemSlot> playerView(int16_t index, const char* operation) {
    // Checks the index before using it on ITEM_SLOTS, which has 13 entries, so a bad slot number
    // from the model cannot read past the array.
    if (index < 0 || index >= CharacterSlots::SIZE) {
        Logger::println(
            std::string(operation) + ": the player has no slot " + std::to_string(index) + ", no view changed",
            Logger::WARNING);
        return nullptr;
    }
    return EngineFrame::ITEM_SLOTS[static_cast<size_t>(index)];
}

void noViewFor(const Item& item, const Item& container, const char* operation) {
    Logger::println(std::string(operation) + ": no window shows container " + std::to_string(container.getID()) +
                        " that holds object " + std::to_string(item.getID()),
                    Logger::WARNING);
}

// The spell list and the capacity bar depend on what the player carries.
void refreshCarried(const Item& item) {
    if (EngineFrame::MAGIC_PANEL) EngineFrame::MAGIC_PANEL->update();
    if (EngineFrame::equipment && rootIsLocalPlayer(item)) EngineFrame::equipment->updateCapacityBar();
}

void clearPlayerSlot(int16_t index) {
    std::shared_ptr<ItemSlot> view = playerView(index, "clearAtCurrentPosition");
    if (!view) return;
    // Puts back the placeholder picture that matches this slot index, so the empty slot looks like
    // a free slot again.
    view->setFgBitmap(Player::DEFAULT_SLOT_GFX()[static_cast<size_t>(index)]);
    // Removing the bag also removes everything the inventory and hot item bar showed, so both
    // views are emptied along with the slot.
    if (index == CharacterSlots::BAG) {
        if (EngineFrame::inventory) EngineFrame::inventory->clear();
        if (EngineFrame::hotItems) EngineFrame::hotItems->clear();
    }
    view->setContent(nullptr);
    view->repaint();
    // An empty slot shows 0 structure points.
    if (EngineFrame::equipment) EngineFrame::equipment->updateStructurePoints(index, 0);
}

// Closes the window that shows the container (the bag's inventory is only repainted).
void closeWindowOf(const Container& container) {
    const std::shared_ptr<Container>* bag =
        EngineFrame::inventory ? &EngineFrame::inventory->getContainer() : nullptr;
    // The inventory is part of the game screen and is never closed, so it is only repainted, and
    // the container windows are not checked.
    if (bag && *bag && (*bag)->getID() == container.getID()) {
        EngineFrame::inventory->repaint();
        return;
    }
    // close reports whether that window showed the container, so the secondary window is only
    // tried when the primary one did not show it.
    if (EngineFrame::PRIM_PANEL && EngineFrame::PRIM_PANEL->close(container.getID())) return;
    if (EngineFrame::SEC_PANEL) EngineFrame::SEC_PANEL->close(container.getID());
}

// Works from the outside in: this container's window is closed first, then each container inside
// it, at any depth, and only then is the container itself marked closed.
void closeNested(Container& container) {
    closeWindowOf(container);
    for (const std::shared_ptr<Item>& inner : container.getSlots())
        if (auto* box = dynamic_cast<Container*>(inner.get())) closeNested(*box);
    container.close();
}

}  // namespace

std::shared_ptr<Player> EngineFrame::localPlayer() {
    std::shared_ptr<Kestavel> engine = Kestavel::getEngine();
    // Null before the engine exists, or when the engine has no player yet.
    return engine ? engine->getPlayer() : nullptr;
}

bool EngineFrame::isLocalPlayer(const Item* item) {
    std::shared_ptr<Player> player = localPlayer();
    // Compares by address, not by ID, so only the engine's own player object matches.
    return item && player && item == player.get();
}

void EngineFrame::showStatus(const std::optional<std::string>& text, int32_t colour) {
    if (statusPanel) statusPanel->update(text, colour);
}

void EngineFrame::removeItem(const std::shared_ptr<Item>& item) {
    if (!item) return;
    // The information window is dealt with first. If it shows an opponent the player is fighting,
    // the opponent's hit-point panel is reset and the attack is stopped before the window is
    // hidden.
    if (infoShows(*item)) {
        const bool fighter = item->isAnimal() || item->isMonster() || item->isPlayer();
        if (fighter && infoPanel->getMarkedOpponent() == item->getID()) {
            if (const auto& hp = InfoPanel::hp()) hp->reset();
            stopAttack();
        }
        infoPanel->setVisible(false);
    }
    ItemType::removeItem(item);
    // A player's held items leave the registry together with the player, since nothing else will
    // remove them.
    if (item->isPlayer()) {
        if (auto* character = dynamic_cast<Character*>(item.get())) {
            for (int32_t i = 0; i < Character::SLOTS; ++i)
                if (std::shared_ptr<Item> held = character->getSlot(i)) ItemType::removeItem(held);
        }
    }
    // Windows showing the container, or anything inside it, are closed before the item leaves its
    // place, so no window still shows a container that has gone.
    if (item->isContainer()) closeContainer(item);
    clearAtCurrentPosition(item);
    if (infoPanel) infoPanel->refresh();
    // If the removed object was the marked tile's map entry, that selection is dropped, so the
    // mark does not stay on a missing object.
    if (Player::markedTile().getMapEntry() == static_cast<quilmar::core::MapEntryCore*>(item.get()))
        SlotMouseListener::unselectOldItem();
}

void EngineFrame::clearAtCurrentPosition(const std::shared_ptr<Item>& item) {
    if (!item) return;
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    // The pointer is emptied only if it is dragging this item; content that is a button is left
    // alone.
    if (!pointer->isContentButton() && sameId(ItemSlot::itemOf(pointer->getContent()), *item)) pointer->clear();
    if (item->isInTradeSlot()) trade::TradePanel::clearTradeSlot(item);

    std::shared_ptr<Item> owner = item->getOwnerItem();
    const int16_t slot = item->getSlotIndex();
    // An item with no owner lies on the map. Its coordinates are logged, its particles are kept
    // and it is taken off the map. The early return skips the loot and carried-weight steps, which
    // only apply to owned items.
    if (!owner) {
        Logger::println("clearAtCurrentPosition: Coords of item: " + std::to_string(item->getID()) + ", " +
                            std::to_string(item->getWIndex()) + "/" + std::to_string(item->getXIndex()) + "/" +
                            std::to_string(item->getY()) + "/" + std::to_string(item->getZIndex()),
                        Logger::INFO);
        Map::preserveParticles(*item);
        item->removeFromMap();
        return;
    }
    if (auto* container = dynamic_cast<Container*>(owner.get())) {
        // The model's slot is emptied before the view, so the slot is empty even when no window
        // shows the container.
        container->setSlot(nullptr, slot);
        if (std::shared_ptr<ItemSlot> view = containerView(*container, slot)) {
            view->setFgBitmap(nullptr);
            view->setContent(nullptr);
            view->repaint();
        } else {
            // The container's slot is already empty; the views of a container no window shows need nothing.
            noViewFor(*item, *container, "clearAtCurrentPosition");
        }
    } else if (auto* character = dynamic_cast<Character*>(owner.get())) {
        // The on-screen slot views only ever show the local player. An NPC keeps its slot content,
        // but its look is rebuilt if the item gave it a texture for that slot.
        if (EngineFrame::isLocalPlayer(character)) clearPlayerSlot(slot);
        if (!character->isNPC()) character->setSlot(nullptr, slot);
        if (item->getTexture(slot)) character->recalcTexture();
    }
    closeLootContainer(owner);
    refreshCarried(*item);
}

// Only the view of the item's slot changes. Items lying on the map have no slot view, so they
// return early. Items held by other characters get no view update but still refresh the carried
// state.
void EngineFrame::updateMenge(const std::shared_ptr<Item>& item) {
    if (!item) return;
    std::shared_ptr<Item> owner = item->getOwnerItem();
    if (!owner) return;
    std::shared_ptr<ItemSlot> view;
    if (const auto* container = dynamic_cast<const Container*>(owner.get())) {
        view = containerView(*container, item->getSlotIndex());
        if (!view) noViewFor(*item, *container, "updateMenge");
    } else if (EngineFrame::isLocalPlayer(owner.get())) {
        view = playerView(item->getSlotIndex(), "updateMenge");
    }
    if (view) {
        view->updateMenge(item);
        view->repaint();
    }
    refreshCarried(*item);
}

void EngineFrame::closeContainer(const std::shared_ptr<Item>& container) {
    // Anything that is not a container, null included, is ignored.
    if (auto* box = dynamic_cast<Container*>(container.get())) closeNested(*box);
}

void EngineFrame::updateStructurePoints(const std::shared_ptr<Item>& item, int16_t points) {
    if (!item) return;
    // The model changes first. The equipment window is only updated when the item's direct owner
    // is the local player; an item inside the player's bag does not qualify.
    item->setStructurePoints(points);
    if (equipment && EngineFrame::isLocalPlayer(item->getOwnerItem().get()))
        equipment->updateStructurePoints(item->getSlotIndex(), points);
    if (infoShows(*item)) infoPanel->refresh();
}

void EngineFrame::updateMoney() {
    if (equipment) equipment->updateMoney();
    if (shopPanel) shopPanel->updateMoney();
}

// The equipment window shows the new total, and the shop window is also told about the purchase
// itself.
void EngineFrame::updateMoney(int32_t amount, const std::string& name) {
    if (equipment) equipment->updateMoney();
    if (shopPanel) shopPanel->updateMoney(amount, name);
}

void EngineFrame::stopAttack() {
    // The server is told only when a dispatcher exists, but the local opponent is always
    // deselected and forgotten, even without a connection.
    if (sed) sed->stopAttack();
    std::shared_ptr<Player> player = EngineFrame::localPlayer();
    if (!player) return;
    if (const std::shared_ptr<Item>& opponent = player->getOpponent()) {
        opponent->setSelected(false);
        player->setOpponent(nullptr);
    }
}

void EngineFrame::closeLootContainer(const std::shared_ptr<Item>&) {}

}  // namespace quilmar::client
