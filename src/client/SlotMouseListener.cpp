/*
 * Handles mouse releases on item slots and keeps the client's item windows consistent when
 * containers open or a drag is aborted. A left release selects the slot's item: it shows the item
 * in the information window, marks its tile, and remembers both the slot and the marked item's
 * address, which unselectOldItem later clears. A right release runs the default action.
 * openContainer and isShown choose between the inventory and the primary and secondary container
 * windows, while abortItemMove puts an item back into its holder and redraws whichever window
 * shows that slot.
 */
#include "client/SlotMouseListener.h"

#include <string>

#include "client/ContainerPanel.h"
#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/HotItemBar.h"
#include "client/Inventory.h"
#include "client/ItemSlot.h"
#include "client/SlotHooks.h"
#include "core/CharacterSlots.h"
#include "gui/KWPointer.h"
#include "gui/KWSlot.h"
#include "gui/event/KWEvent.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::CharacterSlots;
using zun::gui::event::KWEvent;
using zun::kestavel::Container;
using zun::kestavel::Item;
using zun::kestavel::Kestavel;
using zun::kestavel::Player;
using zun::tools::Logger;

namespace {

// The slot is held as a raw pointer in a static shared by all listeners; forgetSlot lets a slot
// that goes away clear it.
zun::gui::KWSlot*& selectedSlot() {
    static zun::gui::KWSlot* slot = nullptr;
    return slot;
}

// The item a slot click marked last, by address: the marker keeps only a raw
// pointer, and an item shown in a slot may be gone by the time it is unmarked
// (a closed container forgets its contents).
const quilmar::core::MapEntryCore*& markedBySlot() {
    static const quilmar::core::MapEntryCore* entry = nullptr;
    return entry;
}

// Whether the window shows a container with the same id.
bool showsContainer(const std::shared_ptr<ContainerPanel>& panel, int64_t id) {
    // Each step guards the next: no window, or a window without a container, counts as not showing
    // it.
    return panel && panel->getContainer() && panel->getContainer()->getID() == id;
}

}  // namespace

// Selection and actions happen on release only.
void SlotMouseListener::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void SlotMouseListener::mouseReleased(zun::gui::KWComponent* source, int32_t, int32_t, int32_t mods) {
    auto* slot = dynamic_cast<zun::gui::KWSlot*>(source);
    if (slot == nullptr) return;
    // Content buttons give no item, so a left release on one behaves like a click on an empty
    // slot.
    ItemPtr item = slot->isContentButton() ? nullptr : ItemSlot::itemOf(slot->getContent());
    if ((mods & KWEvent::LEFT_BUTTON_MASK) != 0) {
        // The previous selection is cleared first, including its map mark, before the new one is
        // recorded.
        unselectOldItem();
        if (item) {
            SlotHooks::showInfo(item);
            selectedSlot() = slot;
            Player::setMarkedTile(*item);
            // The address is recorded so that unselectOldItem can recognise this mark without
            // touching the item.
            markedBySlot() = item.get();
        } else {
            Player::markedTile().clear();
            SlotHooks::hideInfo();
        }
    } else if ((mods & KWEvent::RIGHT_BUTTON_MASK) != 0) {
        // A right release on an empty slot does nothing.
        if (item) SlotHooks::defaultAction(item);
    }
}

void SlotMouseListener::openContainer(const ItemPtr& item) {
    std::shared_ptr<Container> container =
        item && item->isContainer() ? std::dynamic_pointer_cast<Container>(item) : nullptr;
    if (!container) {
        Logger::println("SlotMouseListener.openContainer: object is not a container", Logger::WARNING);
        return;
    }
    // A container already on screen is left alone, and no new request goes to the server.
    if (isShown(container)) return;
    // The player's own bag opens the inventory window instead of a container window.
    if (EngineFrame::isLocalPlayer(container->getOwnerItem().get()) &&
        container->getSlotIndex() == CharacterSlots::BAG) {
        if (EngineFrame::inventory) EngineFrame::inventory->show();
        return;
    }
    // The primary window is used unless it is already visible; then the secondary window takes the
    // container and replaces whatever it showed.
    const std::shared_ptr<ContainerPanel>& panel =
        EngineFrame::PRIM_PANEL && EngineFrame::PRIM_PANEL->isVisible() ? EngineFrame::SEC_PANEL : EngineFrame::PRIM_PANEL;
    if (panel) {
        panel->setContainer(container);
        panel->setVisible(true);
    }
    Logger::println(std::string("SlotMouseListener.openContainer: isOpen: ") + (container->isOpen() ? "true" : "false"),
                    Logger::INFO);
    // The server is asked once per container, because isOpen is set after the request; without a
    // dispatcher the container stays closed, so the next open asks again.
    if (EngineFrame::sed != nullptr && !container->isOpen()) {
        EngineFrame::sed->openContainer(container->getID());
        container->setOpen(true);
    }
}

void SlotMouseListener::abortItemMove(zun::gui::KWPointer& pointer, const ItemPtr& item) {
    // The pointer is emptied first, even when there is no item to put back.
    pointer.clear();
    if (!item) return;
    ItemPtr holder = item->getOwnerItem();
    if (!holder) return;
    const int16_t slot = item->getSlotIndex();
    // The item returns to the same holder and slot index it already records.
    item->setPos(holder, slot);
    if (EngineFrame::isLocalPlayer(holder.get()))
        updatePlayerPanels(item, slot);
    else
        updateContainerPanels(item, holder, slot);
    // Spells depend on what the player carries, so they are rechecked after any return.
    SlotHooks::refreshSpells();
}

void SlotMouseListener::updatePlayerPanels(const ItemPtr& item, int16_t slot) {
    // A container in the bag slot becomes the content of both the hot item bar and the inventory,
    // and is marked open so that openContainer will not ask the server for it.
    if (slot == CharacterSlots::BAG && item && item->isContainer()) {
        auto bag = std::dynamic_pointer_cast<Container>(item);
        if (EngineFrame::hotItems) {
            EngineFrame::hotItems->setContainer(bag);
            EngineFrame::hotItems->repaint();
        }
        if (EngineFrame::inventory) {
            EngineFrame::inventory->setContainer(bag);
            EngineFrame::inventory->repaint();
        }
        if (bag) bag->setOpen(true);
    }
    if (!EngineFrame::equipment) return;
    EngineFrame::equipment->setSlot(item, static_cast<int32_t>(slot));
    // Structure points are updated only for slots that have them.
    if (item && CharacterSlots::hasStructurePoints(slot))
        EngineFrame::equipment->updateStructurePoints(slot, item->getStructurePoints());
}

void SlotMouseListener::updateContainerPanels(const ItemPtr& item, const ItemPtr& container, int32_t slot) {
    if (!container) return;
    const int64_t id = container->getID();
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    // The first match wins: the primary window, then the secondary window, then the player's bag.
    if (showsContainer(EngineFrame::PRIM_PANEL, id)) {
        EngineFrame::PRIM_PANEL->setSlot(item, slot);
    } else if (showsContainer(EngineFrame::SEC_PANEL, id)) {
        EngineFrame::SEC_PANEL->setSlot(item, slot);
    } else if (player && player->getSlot(CharacterSlots::BAG) == container) {
        // The bag's slots 0 to 9 are shown on the hot item bar and the higher ones in the
        // inventory, so slot 12 goes to the inventory and slot 4 to the hot bar.
        if (slot > 9) {
            if (EngineFrame::inventory) EngineFrame::inventory->setSlot(item, slot);
        } else if (EngineFrame::hotItems) {
            EngineFrame::hotItems->setSlot(item, slot);
        }
    }
    // The capacity bar is updated whenever the item's root owner is the local player, even when no
    // window shows the slot.
    if (item && EngineFrame::isLocalPlayer(dynamic_cast<const Item*>(item->getRootOwner())) && EngineFrame::equipment)
        EngineFrame::equipment->updateCapacityBar();
}

bool SlotMouseListener::isShown(const std::shared_ptr<Container>& container) {
    if (!container) return false;
    const int64_t id = container->getID();
    // An open depot counts as shown without checking any window.
    if (container->isDepot() && container->isOpen()) return true;
    if (showsContainer(EngineFrame::PRIM_PANEL, id) && EngineFrame::PRIM_PANEL->getContainer()->isOpen()) {
        Logger::println("shown in prim display", Logger::DEBUG);
        return true;
    }
    if (showsContainer(EngineFrame::SEC_PANEL, id) && EngineFrame::SEC_PANEL->getContainer()->isOpen()) {
        Logger::println("shown in sec display", Logger::DEBUG);
        return true;
    }
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    ItemPtr bag = player ? player->getSlot(CharacterSlots::BAG) : nullptr;
    // The bag counts as shown only while the inventory window is visible.
    if (bag && bag->getID() == id && EngineFrame::inventory && EngineFrame::inventory->isVisible()) {
        Logger::println("shown in inventory", Logger::DEBUG);
        return true;
    }
    Logger::println("not shown", Logger::DEBUG);
    return false;
}

zun::gui::KWSlot* SlotMouseListener::getSelectedSlot() { return selectedSlot(); }

void SlotMouseListener::unselectOldItem() { unselectOldItem(false); }

// With keepMapSelection true, the marked tile and the remembered address are both kept; only the
// slot and the other windows' selections are cleared.
void SlotMouseListener::unselectOldItem(bool keepMapSelection) {
    if (!keepMapSelection) {
        zun::kestavel::TileIndex& marked = Player::markedTile();
        // The address comparison comes first, so isItem is never called on an entry marked from a
        // slot; a mark on an entry that is not an item stays.
        const quilmar::core::MapEntryCore* entry = marked.getMapEntry();
        // An item marked from a slot is not asked: it may no longer exist.
        if (entry != nullptr && (entry == markedBySlot() || entry->isItem())) marked.clear();
        // The address is forgotten even when the mark was not cleared.
        markedBySlot() = nullptr;
    }
    selectedSlot() = nullptr;
    SlotHooks::clearOtherSelections();
}

void SlotMouseListener::forgetSlot(const zun::gui::KWSlot* slot) {
    // Only a matching slot is cleared; any other selection is kept.
    if (selectedSlot() == slot) selectedSlot() = nullptr;
}

}  // namespace quilmar::client
