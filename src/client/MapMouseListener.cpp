/*
 * Turns mouse input on the map into picks, drags and drops of items. getItem resolves a screen
 * point in three steps: the drawn item, then the item registered on the tile, then the item
 * stacked above the tile's height in its floor column. A left drag with an empty pointer lifts or
 * pushes that item into the shared pointer. A left release either clicks, which selects and marks
 * a target, or drops the carried item onto the tile under the mouse, where it is moved, bought
 * from a shop or handed back. A right release runs the item's default action, and points over GUI
 * components are left to those components.
 */
#include "client/MapMouseListener.h"

#include <string>

#include "client/DefaultAction.h"
#include "client/EngineFrame.h"
#include "client/InfoPanel.h"
#include "client/ItemSlot.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/shop/ShopPanel.h"
#include "core/Messages.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "core/interfaces/MapInterface.h"
#include "gui/KWPointer.h"
#include "gui/event/KWEvent.h"
#include "kestavel/Animal.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/TileIndex.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::Messages;
using quilmar::core::collision::CollisionInterface;
using zun::gui::KWPointer;
using zun::gui::event::KWEvent;
using zun::kestavel::Animal;
using zun::kestavel::Item;
using zun::kestavel::Kestavel;
using zun::kestavel::Player;
using zun::kestavel::TileIndex;
using zun::tools::Logger;

namespace {

// The refusal text of a negative take code; nothing for a code without one.
void showRefusal(int32_t code) {
    const std::string_view text = CollisionInterface::getErrorText(code);
    if (!text.empty()) EngineFrame::showStatus(std::string(text));
}

// weak_from_this gives an empty pointer for an item not owned by a shared_ptr, so such an item
// counts as nothing hit.
std::shared_ptr<Item> shared(Item* item) { return item ? item->weak_from_this().lock() : nullptr; }

// Without the slot mouse listener the carried item cannot be sent back, so the pointer is simply
// emptied.
void abortMove(KWPointer& pointer, const std::shared_ptr<Item>& item) {
    if (EngineFrame::SML) EngineFrame::SML->abortItemMove(pointer, item);
    else pointer.clear();
}

// A shop item dropped onto the map is bought there when the shop sells it and
// the player can pay; it stays in the pointer, to go back to its shop slot.
void buyOnMap(Player& player, const std::shared_ptr<Item>& item, int16_t w, int16_t x, int16_t z, int32_t y) {
    // Each failing check returns without charging the player or sending a request.
    if (!EngineFrame::shopPanel) return;
    const quilmar::core::interfaces::ItemInterface* npc = item->getRootOwner();
    if (!npc) return;
    const int32_t price = EngineFrame::shopPanel->getSellPrice(npc->getID(), item->getID());
    if (price == -1 || player.getMoney() < price) return;
    // Money is taken locally before the buy request, which is addressed by map, tile and height.
    player.setMoney(player.getMoney() - price);
    EngineFrame::updateMoney(price, item->getTypeName().value_or(""));
    if (EngineFrame::sed)
        EngineFrame::sed->buy(npc->getID(), item->getID(), w, x, z, y);
}

}  // namespace

MapMouseListener& MapMouseListener::getInstance() {
    static MapMouseListener instance;
    return instance;
}

// Presses are ignored; picking up starts in mouseDragged, and clicks are handled on release.
void MapMouseListener::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

std::shared_ptr<Item> MapMouseListener::getItem(int32_t x, int32_t y) {
    std::shared_ptr<Kestavel> engine = Kestavel::getEngine();
    if (!engine->isPointInside(x, y)) return nullptr;
    std::shared_ptr<Player> player = engine->getPlayer();
    if (!player) return nullptr;
    // The item drawn under the point wins over anything registered on the tile.
    if (std::shared_ptr<Item> drawn = shared(player->getItem(x, y))) return drawn;
    TileIndex* tile = player->getTile(x, y);
    if (!tile) return nullptr;
    if (std::shared_ptr<Item> own = shared(dynamic_cast<Item*>(tile->getMapEntry()))) return own;
    std::shared_ptr<quilmar::core::interfaces::MapInterface> map =
        quilmar::core::World::getWorld().getMap(tile->getMapIndex());
    if (!map) return nullptr;
    std::shared_ptr<quilmar::core::TileStack> column = map->getFloors(tile->getXIndex(), tile->getZIndex());
    if (!column) return nullptr;
    // Falls back to the item stacked above the tile's height in its floor column; null if there is
    // none.
    return std::dynamic_pointer_cast<Item>(column->getItemAbove(tile->getYPos()));
}

void MapMouseListener::mouseMoved(zun::gui::KWComponent*, int32_t x, int32_t y, int32_t) {
    std::shared_ptr<Kestavel> engine = Kestavel::getEngine();
    if (engine->isInsideComponent(x, y)) return;
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    // The pointer is reset on each move and becomes the attack pointer only over an animal that
    // can be attacked.
    pointer->setFgBitmap(KWPointer::DEFAULT_POINTER());
    std::shared_ptr<Player> player = engine->getPlayer();
    if (!player) return;
    const auto* animal = dynamic_cast<const Animal*>(player->getItem(x, y));
    if (animal && animal->isAttackable()) pointer->setFgBitmap(KWPointer::ATTACK_POINTER());
}

void MapMouseListener::mouseDragged(zun::gui::KWComponent*, int32_t x, int32_t y, int32_t mods) {
    std::shared_ptr<Kestavel> engine = Kestavel::getEngine();
    if (engine->isInsideComponent(x, y)) return;
    // Only a left drag with an empty pointer picks something up, and the player cannot pick up
    // itself.
    if ((mods & KWEvent::LEFT_BUTTON_MASK) == 0) return;
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    if (pointer->getContent()) return;
    std::shared_ptr<Player> player = engine->getPlayer();
    std::shared_ptr<Item> item = getItem(x, y);
    if (!player || !item || item == player) return;
    Logger::println("Angeklicktes item: " + std::to_string(item->getID()), Logger::INFO);
    const int32_t flags = player->isTakable(*item);
    if (flags < 0) {
        showRefusal(flags);
        return;
    }
    // Without Ctrl, a liftable item is carried with its thumbnail. With Ctrl, or when it cannot be
    // lifted, a pushable item is taken without a picture and the move pointer shows a push. For
    // example, flags LIFTABLE and PUSHABLE with Ctrl held give a push, and an item that is neither
    // is not taken.
    if ((mods & KWEvent::CTRL_MASK) == 0 && (flags & CollisionInterface::LIFTABLE) != 0) {
        pointer->setContent(item);
        pointer->setBgBitmap(item->getThumbnail());
        engine->setDragPointer(KWPointer::DEFAULT_POINTER());
    } else if ((flags & CollisionInterface::PUSHABLE) != 0) {
        pointer->setContent(item);
        pointer->setBgBitmap(nullptr);
        engine->setDragPointer(KWPointer::MOVE_POINTER());
    }
}

void MapMouseListener::mouseReleased(zun::gui::KWComponent*, int32_t x, int32_t y, int32_t mods) {
    std::shared_ptr<Kestavel> engine = Kestavel::getEngine();
    if (engine->isInsideComponent(x, y)) return;
    std::shared_ptr<Player> player = engine->getPlayer();
    if (!player) return;
    if ((mods & KWEvent::LEFT_BUTTON_MASK) != 0) {
        const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
        if (!pointer->getContent()) {
            click(*player, x, y);
        } else if (!pointer->isContentButton()) {
            // A button in the pointer is not dropped on the map.
            drop(*player, *pointer, ItemSlot::itemOf(pointer->getContent()), x, y, mods);
        }
    } else if ((mods & KWEvent::RIGHT_BUTTON_MASK) != 0) {
        if (std::shared_ptr<Item> target = getItem(x, y)) DefaultAction::itemClicked(target);
    }
}

void MapMouseListener::click(Player& player, int32_t x, int32_t y) {
    SlotMouseListener::unselectOldItem();
    if (std::shared_ptr<Item> target = getItem(x, y)) {
        // Turning towards itself would only lose its facing.
        if (target.get() != &player) player.setAngle(*target);
        if (EngineFrame::infoPanel) EngineFrame::infoPanel->setPanel(target);
        Player::setMarkedTile(*target);
    } else {
        // With nothing under the mouse, getTile writes the tile itself into the marked tile, and
        // the info panel is hidden.
        player.getTile(x, y, &Player::markedTile());
        if (EngineFrame::infoPanel) EngineFrame::infoPanel->setVisible(false);
    }
}

void MapMouseListener::drop(Player& player, KWPointer& pointer, const std::shared_ptr<Item>& item, int32_t x,
                            int32_t y, int32_t mods) {
    if (!item) {
        pointer.clear();
        return;
    }
    const TileIndex* picked = player.getTile(x, y);
    if (!picked) {
        abortMove(pointer, item);
        return;
    }
    const int16_t w = picked->getMapIndex(), tx = picked->getXIndex(), tz = picked->getZIndex();
    const int32_t height = picked->getAvgYPos();
    const bool onMap = !item->getOwnerItem();
    // An item with no owner lies on the map; dropping it onto its own tile at the same height
    // changes nothing and is aborted.
    if (onMap && item->getWIndex() == w && item->getXIndex() == tx && item->getZIndex() == tz &&
        item->getY() == height) {
        abortMove(pointer, item);
        return;
    }
    // Taken before setPos changes it, so the former owner's loot window can be closed afterwards.
    std::shared_ptr<Item> formerOwner = item->getOwnerItem();
    bool accepted = false;
    const int32_t flags = player.isTakable(*item);
    if (flags < 0) {
        showRefusal(flags);
    } else {
        Logger::println("----------------- isTakeable : " + std::to_string(flags), Logger::INFO);
        if ((mods & KWEvent::CTRL_MASK) == 0 && (flags & CollisionInterface::LIFTABLE) != 0) {
            // isPutable yields COLLISION when the item does not fit, otherwise the height it comes
            // to rest at, which setPos receives.
            const int32_t rest = player.isPutable(*item, tx, tz, height);
            if (rest != CollisionInterface::COLLISION) {
                if (item->isShopItem()) {
                    // Returns without clearing the pointer, so the shop item goes back to its shop
                    // slot.
                    buyOnMap(player, item, w, tx, tz, height);
                    return;
                }
                item->setPos(false, w, tx, tz, rest);
                accepted = true;
            }
        } else if ((flags & CollisionInterface::PUSHABLE) != 0 && onMap) {
            // Pushing applies only to items already on the map; setPos reports whether the push
            // worked.
            accepted = item->setPos(w, tx, tz, true);
        }
    }
    // A refused take, a failed put or a failed push hands the item back and tells the player.
    if (!accepted) {
        Logger::println("item could not be moved -> abort", Logger::INFO);
        abortMove(pointer, item);
        EngineFrame::showStatus(Messages::getMessage(Messages::CANNOT_MOVE_ITEM).value_or(""));
        return;
    }
    // On success the pointer is emptied and the server gets the new position, sent with the picked
    // tile's average height.
    pointer.clear();
    EngineFrame::closeLootContainer(formerOwner);
    if (EngineFrame::sed)
        EngineFrame::sed->setPosition(item->getID(), item->getWIndex(), item->getXIndex(), item->getZIndex(), height);
}

}  // namespace quilmar::client
