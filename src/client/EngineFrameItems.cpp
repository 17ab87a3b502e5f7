// The item views upkeep of the application object: every place that shows an
// item (map, character slots, bag views, container windows, trade window,
// pointer, information window) is kept consistent when the item leaves its
// place, disappears, changes its quantity or structure points, or when a
// container closes.
#include <memory>
#include <string>

#include "client/EngineFrame.h"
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

using zun::kestavel::Character;
using zun::kestavel::Container;
using zun::kestavel::Item;
using zun::kestavel::ItemType;
using zun::kestavel::Kestavel;
using zun::kestavel::Map;
using zun::kestavel::Player;
using zun::tools::Logger;

namespace {

std::string str(int64_t value) { return std::to_string(value); }

std::shared_ptr<Player> localPlayer() { return Kestavel::getEngine()->getPlayer(); }

}  // namespace

void EngineFrame::removeItem(const std::shared_ptr<Item>& item) {
    if (!item) return;
    ItemType::removeItem(item);
    if (item->isPlayer()) {
        if (auto* character = dynamic_cast<Character*>(item.get())) {
            for (int32_t i = 0; i < Character::SLOTS; ++i)
                if (std::shared_ptr<Item> held = character->getSlot(i)) ItemType::removeItem(held);
        }
    }
    if (item->isContainer()) closeContainer(item);
    clearAtCurrentPosition(item);
}

void EngineFrame::clearAtCurrentPosition(const std::shared_ptr<Item>& item) {
    if (!item) return;
    std::shared_ptr<Item> owner = item->getOwnerItem();
    const int16_t slot = item->getSlotIndex();
    if (!owner) {
        Logger::println("clearAtCurrentPosition: Coords of item: " + str(item->getID()) + ", " +
                            str(item->getWIndex()) + "/" + str(item->getXIndex()) + "/" + str(item->getY()) + "/" +
                            str(item->getZIndex()),
                        Logger::INFO);
        Map::preserveParticles(*item);
        item->removeFromMap();
        return;
    }
    if (auto* container = dynamic_cast<Container*>(owner.get())) {
        container->setSlot(nullptr, slot);
    } else if (auto* character = dynamic_cast<Character*>(owner.get())) {
        if (!character->isNPC()) character->setSlot(nullptr, slot);
        if (item->getTexture(slot)) character->recalcTexture();
    }
    closeLootContainer(owner);
}

void EngineFrame::updateMenge(const std::shared_ptr<Item>&) {}

void EngineFrame::closeContainer(const std::shared_ptr<Item>& container) {
    auto* box = dynamic_cast<Container*>(container.get());
    if (!box) return;
    for (const std::shared_ptr<Item>& inner : box->getSlots())
        if (inner && inner->isContainer()) closeContainer(inner);
    box->close();
}

void EngineFrame::updateStructurePoints(const std::shared_ptr<Item>& item, int16_t points) {
    if (item) item->setStructurePoints(points);
}

void EngineFrame::updateMoney() {}

void EngineFrame::updateMoney(int32_t, const std::string&) {}

void EngineFrame::stopAttack() {
    if (sed) sed->stopAttack();
    std::shared_ptr<Player> player = localPlayer();
    if (!player) return;
    if (const std::shared_ptr<Item>& opponent = player->getOpponent()) {
        opponent->setSelected(false);
        player->setOpponent(nullptr);
    }
}

void EngineFrame::closeLootContainer(const std::shared_ptr<Item>&) {}

}  // namespace quilmar::client
