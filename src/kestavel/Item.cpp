#include "kestavel/Item.h"

#include <algorithm>
#include <any>
#include <string>

#include "core/CharacterSlots.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/ItemConstants.h"
#include "core/interfaces/MapInterface.h"
#include "kestavel/ItemType.h"
#include "kestavel/Map.h"
#include "kestavel/Model.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/Utf8.h"

namespace zun::kestavel {

using quilmar::core::CharacterSlots;
using quilmar::core::World;
using quilmar::core::collision::CollisionInterface;
using quilmar::core::constants::ItemConstants;
using zun::tools::Logger;
using zun::tools::NumberParser;

namespace {

// The text of a required key; throws when the type lacks it.
std::string required(int16_t type, std::string_view key) {
    std::optional<std::string> text = ItemType::getTypeText(type, key);
    if (!text) {
        throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) + ": \"" + std::string(key) +
                                                   "\" is missing");
    }
    return *text;
}

bool isTrue(const std::optional<std::string>& text) {
    return text && zun::tools::Utf8::equalsIgnoreCase(*text, "true");
}

}  // namespace

Item::Item() : id(0), type(0), yAxis(quilmar::core::math::Quaternion::UNIT), collisionCheck(&CollisionInterface::DEFAULT_COL()) {}

Item::Item(int64_t id, int16_t type)
    : id(id), type(type), yAxis(quilmar::core::math::Quaternion::UNIT), collisionCheck(&CollisionInterface::DEFAULT_COL()) {
    std::any sprite = ItemType::getTypeValue(type, "sprite");
    if (const auto* loaded = std::any_cast<std::shared_ptr<Model>>(&sprite)) model = *loaded;
    lowerTol = NumberParser::parseShort(required(type, "lowerTol"));
    upperTol = NumberParser::parseShort(required(type, "upperTol"));
    weight = NumberParser::parseInt(required(type, "weight"));
    movable = isTrue(ItemType::getTypeText(type, "is_moveable"));
    unique = isTrue(ItemType::getTypeText(type, "is_unique"));
    if (std::optional<std::string> skill = ItemType::getTypeText(type, "skill")) {
        requiredSkill = NumberParser::parseShort(*skill);
        requiredMinSkill = NumberParser::parseShort(required(type, "minimum_skill"));
    }
    if (std::optional<std::string> slots = ItemType::getTypeText(type, "playerslot")) {
        playerSlots = CharacterSlots::parseSlots(*slots);
    }
    if (std::optional<std::string> checker = ItemType::getTypeText(type, "collisionChecker")) {
        int32_t index = NumberParser::parseInt(*checker);
        if (index < 0 || index >= static_cast<int32_t>(CollisionInterface::COL_CHECKERS().size())) {
            throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) +
                                                       ": no collision checker " + *checker);
        }
        collisionCheck = CollisionInterface::COL_CHECKERS()[static_cast<size_t>(index)];
    }
    if (model) {
        thumbnail = model->getThumbNail(0);
        thumbnailSmall = model->getThumbNail(1);
    }
}

std::optional<std::string> Item::getTypeName() const { return ItemType::getTypeText(type, "name"); }
std::optional<std::string> Item::getClassName() const { return ItemType::getTypeText(type, "class"); }
std::optional<std::string> Item::getComment() const { return ItemType::getTypeText(type, "comment"); }

bool Item::isShopItem() const { return id <= ItemConstants::FIRST_SHOP_ITEM_ID; }

bool Item::isVisible(const ItemInterface& other) const {
    int64_t dx = static_cast<int64_t>(xIndex) - other.getXIndex();
    int64_t dz = static_cast<int64_t>(zIndex) - other.getZIndex();
    return dx * dx + dz * dz <= MAX_DISTANCE_SQUARED;
}

int32_t Item::getHeight() const { return model ? model->getHeight() : 0; }

int32_t Item::getMiddleY() const {
    int64_t h = getHeight();
    int64_t half = h >= 0 ? h / 2 : -((-h + 1) / 2);
    return static_cast<int32_t>(y + half);
}

int32_t Item::getWeight() const {
    int64_t total = static_cast<int64_t>(weight) * menge;
    return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t Item::getWidth(int8_t dir) const {
    if (!model) return 1;
    return model->is3D() && (dir == 1 || dir == 3) ? model->getDepth() : model->getWidth();
}

int32_t Item::getDepth(int8_t dir) const {
    if (!model) return 1;
    return model->is3D() && (dir == 1 || dir == 3) ? model->getWidth() : model->getDepth();
}

int32_t Item::getShadowDepth() const {
    if (!model) return 1;
    if (model->is3D()) return direction == 1 || direction == 3 ? model->getWidth() : model->getDepth();
    return model->getShadowDepth();
}

void Item::forceRedraw() {
    // Held objects are drawn only as part of a carrying player's mesh; this
    // object carries no mesh, so only an object on a map redraws itself.
    if (getOwnerItem()) return;
    resetScreenState();
    Map::markEntryOnMap(wIndex, *this);
}

quilmar::core::interfaces::ItemInterface* Item::getOwner() const { return owner.lock().get(); }

quilmar::core::interfaces::ItemInterface* Item::getRootOwner() const {
    if (owner.expired()) return nullptr;
    return rootOwnerOf(*this);
}

void Item::holdInSlot(const ItemPtr&, int16_t) {}

bool Item::setPos(const ItemPtr& newOwner, int16_t slot) {
    if (!newOwner) return false;
    for (ItemPtr holder = newOwner; holder; holder = holder->getOwnerItem()) {
        if (holder.get() == this) {
            Logger::println("setPos: object " + std::to_string(id) + " cannot be held by " +
                                std::to_string(newOwner->getID()) + ", it would hold itself",
                            Logger::WARNING);
            return false;
        }
    }
    ItemPtr self = shared_from_this();
    ItemPtr current = getOwnerItem();
    if (current == newOwner && slot == slotIndex) {
        newOwner->holdInSlot(self, slot);
        return false;
    }
    if (!current) removeFromMap();
    wIndex = OFF_MAP;
    xIndex = OFF_MAP;
    zIndex = OFF_MAP;
    resetScreenState();
    newOwner->holdInSlot(self, slot);
    setOwner(newOwner, slot);
    return true;
}

void Item::setOwner(const ItemPtr& newOwner, int16_t slot) {
    // Items carry no mesh or texture yet, so a carrying player's look is unchanged.
    owner = newOwner;
    slotIndex = slot;
}

void Item::setOwner(const ItemPtr& newOwner) { owner = newOwner; }

void Item::setStartPos(int16_t w, int16_t x, int16_t z, int32_t newY) {
    wIndex = w;
    xIndex = x;
    zIndex = z;
    y = newY;
    startX = x;
    startZ = z;
    startY = newY;
    anim = WALK;
    startTime = moveTime = walkTime = Map::now;
}

void Item::forcePos(int16_t w, int16_t x, int16_t z, int32_t newY) {
    wIndex = w;
    xIndex = x;
    zIndex = z;
    y = newY;
}

void Item::setPos(bool animate, int16_t w, int16_t x, int16_t z, int32_t newY) {
    if (!World::getWorld().isPointInsideWorld(w, x, z)) {
        Logger::println("setPos: object " + std::to_string(id) + " not placed, " + std::to_string(w) + "/" +
                            std::to_string(x) + "/" + std::to_string(z) + " is outside the world",
                        Logger::WARNING);
        return;
    }
    removeFromMap();
    startAngle = endAngle;
    direction = collisionCheck->getDirection(xIndex, zIndex, x, z);
    endAngle = ItemConstants::getAngle(direction);
    if (animate && wIndex != OFF_MAP) {
        startX = xIndex;
        startZ = zIndex;
        startY = y;
        if (walkTime == 0) walkTime = Map::now;
        startTime = moveTime = Map::now;
        anim = isContainer() && isLootContainer() ? DIE : WALK;
    } else {
        startX = x;
        startZ = z;
        startY = newY;
    }
    // No object carries a skeleton yet: every turn is immediate.
    angle = endAngle;
    lastAnim = anim;
    addToMap(w, x, z, newY);
    Logger::println("++++ pos: " + std::to_string(x) + ", " + std::to_string(z) + ", newY: " + std::to_string(newY),
                    Logger::INFO);
    xIndex = x;
    wIndex = w;
    zIndex = z;
    setOwner(nullptr, NOT_IN_SLOT);
}

bool Item::setPos(int16_t w, int16_t x, int16_t z, bool check) {
    int32_t height = y;
    if (check) {
        height = checkCollision(x, z);
        if (height == CollisionInterface::COLLISION) return false;
    }
    if (!World::getWorld().isPointInsideWorld(w, x, z)) {
        Logger::println("setPos: object " + std::to_string(id) + " not placed, " + std::to_string(w) + "/" +
                            std::to_string(x) + "/" + std::to_string(z) + " is outside the world",
                        Logger::WARNING);
        return false;
    }
    setPos(true, w, x, z, height);
    return true;
}

template <typename F>
void Item::forEachColumn(int16_t w, int16_t x, int16_t z, F&& f) const {
    auto map = World::getWorld().getMap(w);
    if (!map) return;
    const int32_t width = getWidth();
    const int32_t depth = getDepth();
    for (int32_t tz = z; tz < static_cast<int32_t>(z) + depth; ++tz) {
        for (int32_t tx = x; tx < static_cast<int32_t>(x) + width; ++tx) {
            if (tx < INT16_MIN || tx > INT16_MAX || tz < INT16_MIN || tz > INT16_MAX) continue;
            auto sx = static_cast<int16_t>(tx);
            auto sz = static_cast<int16_t>(tz);
            if (!map->isPointInsideMap(sx, sz)) continue;
            if (auto column = map->getFloors(sx, sz)) f(*column);
        }
    }
}

void Item::addToMap(int16_t w, int16_t x, int16_t z, int32_t newY) {
    Logger::println("addToMap, direction: " + std::to_string(direction) + ", " + std::to_string(getWidth()) + "/" +
                        std::to_string(getDepth()),
                    Logger::INFO);
    y = newY;
    ItemPtr self = shared_from_this();
    forEachColumn(w, x, z, [&](quilmar::core::TileStack& column) {
        int32_t stale = column.getItemIndex(*this);
        if (stale >= 0) column.removeElementAt(stale);
        column.add(self);
    });
}

void Item::removeFromMap() {
    if (getOwnerItem()) return;
    if (!World::getWorld().isPointInsideWorld(wIndex, xIndex, zIndex)) return;
    forceRedraw();
    forEachColumn(wIndex, xIndex, zIndex, [&](quilmar::core::TileStack& column) { column.remove(*this); });
}

int32_t Item::checkCollision(int32_t x, int32_t z) const {
    return collisionCheck->check(World::getWorld(), *this, x, z);
}

bool Item::checkSpawning() {
    removeFromMap();
    int32_t r = collisionCheck->isPutable(World::getWorld(), *this, wIndex, xIndex, zIndex, y);
    addToMap(wIndex, xIndex, zIndex, y);
    return r != CollisionInterface::COLLISION;
}

float Item::calcDistance(const Item& other) const {
    return calcDistance(other, other.getXIndex(), other.getZIndex(), other.getY());
}

float Item::calcDistance(const Item& other, int32_t x1, int32_t z1, int32_t y1) const {
    if (other.getRootOwner() == static_cast<const ItemInterface*>(this)) return 0.0f;
    auto map = World::getWorld().getMap(getWIndex());
    // Off a map, heights are measured in the default tile size of a map view.
    float tileSize = map ? map->getTileSize() : Map::DEFAULT_GRID_SIZE * Map::DEFAULT_ZOOM_FACTOR;
    if (!(tileSize > 0.0f)) tileSize = 1.0f;
    int64_t gx = xIndex < x1 ? int64_t{x1} - xIndex - getWidth() : int64_t{xIndex} - x1 - other.getWidth();
    int64_t gz = zIndex < z1 ? int64_t{z1} - zIndex - getDepth() : int64_t{zIndex} - z1 - other.getDepth();
    int64_t gy = y < y1 ? int64_t{y1} - y - getHeight() : int64_t{y} - y1 - other.getHeight();
    return static_cast<float>(std::max<int64_t>(gy, 0)) / tileSize +
           static_cast<float>(std::max<int64_t>(gx, 0) + std::max<int64_t>(gz, 0));
}

void Item::reset() { forceRedraw(); }

void Item::reset(quilmar::core::interfaces::PlayerInterface&) { forceRedraw(); }

Item::ItemPtr Item::copy() const {
    ItemPtr made = ItemType::getInstance(ItemType::getNextEditorId(), type);
    if (made) made->setMenge(menge);
    return made;
}

}  // namespace zun::kestavel
