/*
 * Decides whether an object may step one tile, be taken, be reached, or be put on tiles, into a
 * player's slot or into a container, answering with height values or the result codes of
 * CollisionInterface. The world-level check and isPutable work out an object's footprint and hand
 * each tile to a per-tile overload. That overload walks the tile's column and asks checkBottom for
 * a height and checkTop for headroom. Reach tests climb to an object's outermost holder before
 * measuring distances. Heights are summed in 64 bits and narrowed through toHeight, so any answer
 * above COLLISION is a usable 32-bit height.
 */
#include "core/collision/DefaultCollisionChecker.h"

#include <algorithm>
#include <limits>

#include "core/CharacterSlots.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "core/collision/CollisionDataInterface.h"
#include "core/constants/PlayerConstants.h"
#include "core/interfaces/CharacterInterface.h"
#include "core/interfaces/ContainerInterface.h"
#include "core/interfaces/DepotInterface.h"
#include "core/interfaces/ItemInterface.h"
#include "core/interfaces/MapInterface.h"
#include "core/interfaces/PlayerInterface.h"
#include "core/interfaces/WeaponInterface.h"
#include "tools/Convert.h"
#include "tools/Logger.h"

namespace quilmar::core::collision {

namespace {

using interfaces::CharacterInterface;
using interfaces::ContainerInterface;
using interfaces::DepotInterface;
using interfaces::ItemInterface;
using interfaces::MapInterface;
using interfaces::PlayerInterface;
using interfaces::WeaponInterface;

// The element is the object itself, seen through its collision interface.
bool isSelf(const CollisionDataInterface& e, const ItemInterface& item) {
    // Casting both sides to const void* gives the address of the whole object, so the test matches
    // even when the collision view and the item view are different base subobjects of one object.
    return e.isItem() && dynamic_cast<const void*>(&e) == dynamic_cast<const void*>(&item);
}

// The same object, whichever of its interfaces the pointers show.
bool sameObject(const ItemInterface* a, const ItemInterface* b) {
    // Two nulls count as the same object; one null and one object never do.
    if (a == nullptr || b == nullptr) return a == b;
    return dynamic_cast<const void*>(a) == dynamic_cast<const void*>(b);
}

int64_t absolute(int64_t value) { return value < 0 ? -value : value; }

// The vertical slack of a reach test on map: the tile size times distance,
// rounded to an integer, plus DISTANCE_TOL.
int64_t heightSlack(const MapInterface& map, int32_t distance) {
    float product = map.getTileSize() * static_cast<float>(distance);
    return int64_t{zun::tools::Convert::toInt(static_cast<double>(product) + 0.5)} +
           CollisionInterface::DISTANCE_TOL;
}

// player could carry item on top of what it carries now.
bool canCarry(const PlayerInterface& player, const ItemInterface& item) {
    // Summed in 64 bits so that adding the item's weight to the weight already carried cannot
    // overflow.
    return int64_t{player.getCapacity(constants::PlayerConstants::CARRY)} >=
           int64_t{player.getCarriageWeight()} + item.getWeight();
}

}  // namespace

int64_t DefaultCollisionChecker::top(const CollisionDataInterface& e) { return int64_t{e.getY()} + e.getAvgHeight(); }

int64_t DefaultCollisionChecker::full(const CollisionDataInterface& e) { return int64_t{e.getY()} + e.getHeight(); }

int32_t DefaultCollisionChecker::toHeight(int64_t value) {
    // Values at or below COLLISION also become COLLISION, so a caller can treat every larger
    // result as a real height; a surface of 2^31 fails the same way.
    if (value <= COLLISION || value > std::numeric_limits<int32_t>::max()) return COLLISION;
    return static_cast<int32_t>(value);
}

bool DefaultCollisionChecker::insideMap(MapInterface& map, int64_t x, int64_t z) {
    // The range test must come before the int16 casts: without it x = 65536 would wrap to 0 and be
    // checked as tile 0.
    constexpr int64_t low = std::numeric_limits<int16_t>::min();
    constexpr int64_t high = std::numeric_limits<int16_t>::max();
    if (x < low || x > high || z < low || z > high) return false;
    return map.isPointInsideMap(static_cast<int16_t>(x), static_cast<int16_t>(z));
}

std::shared_ptr<TileStack> DefaultCollisionChecker::columnAt(MapInterface& map, int64_t x, int64_t z) {
    if (!insideMap(map, x, z)) return nullptr;
    // getFloors may still hand back null for a point on the map; callers test the column before
    // using it.
    return map.getFloors(static_cast<int16_t>(x), static_cast<int16_t>(z));
}

// A change in z wins over a change in x, so diagonal moves count as UP or DOWN; (0,0) to (1,1)
// gives DOWN, and no movement at all also gives DOWN.
int8_t DefaultCollisionChecker::getDirection(int32_t oldX, int32_t oldZ, int32_t x, int32_t z) const {
    if (z == oldZ) {
        if (x > oldX) return RIGHT;
        if (x < oldX) return LEFT;
        return DOWN;
    }
    return z < oldZ ? UP : DOWN;
}

// Returns the height the object stands at after one step to (x, z), or COLLISION. It takes the
// highest surface under the new footprint and the per-tile answer of each tile on its leading
// edge.
int32_t DefaultCollisionChecker::check(const World& world, const ItemInterface& item, int32_t x, int32_t z) const {
    if (!world.isItemInsideWorld(&item)) return COLLISION;
    std::shared_ptr<MapInterface> map = world.getMap(item.getWIndex());
    if (!map) return COLLISION;
    const int64_t oldX = item.getXIndex();
    const int64_t oldZ = item.getZIndex();
    const int32_t y = item.getY();
    const int8_t dir = getDirection(static_cast<int32_t>(oldX), static_cast<int32_t>(oldZ), x, z);
    // Width and depth are asked for the direction of travel, so the footprint may differ from the
    // object's resting one.
    const int32_t w = item.getWidth(dir);
    const int32_t d = item.getDepth(dir);
    // With its corners on the map the footprint is at most 16-bit wide, so no tile number below overflows.
    if (!arePointsInsideMap(*map, x, z, w, d)) return COLLISION;

    // The tiles covered before and after the step only give the surface beneath the object.
    int32_t result = COLLISION;
    // Starting from COLLISION, result ends as the highest surface found; getDestinationY gives 0
    // for a tile with nothing beneath the object.
    auto raise = [&](int64_t tx, int64_t tz) {
        result = std::max(result, getDestinationY(*map, item, static_cast<int32_t>(tx), static_cast<int32_t>(tz), y));
    };
    switch (dir) {
        case DOWN:
        case UP: {
            // These are the new footprint's rows minus the leading one. With d = 3 and oldZ = 10,
            // DOWN to 11 raises rows 11 and 12 and steps onto 13; UP to 9 raises rows 10 and 11
            // and steps onto 9. With d = 1 the loop is empty.
            const int64_t firstRow = dir == DOWN ? z : oldZ;
            for (int64_t tz = firstRow; tz <= firstRow + d - 2; ++tz)
                for (int64_t tx = oldX; tx <= oldX + w - 1; ++tx) raise(tx, tz);
            break;
        }
        default: {
            // The same scheme across columns: RIGHT raises x..x+w-2 and steps onto x+w-1; LEFT
            // raises oldX..oldX+w-2 and steps onto x = oldX-1.
            const int64_t firstColumn = dir == RIGHT ? x : oldX;
            for (int64_t tx = firstColumn; tx <= firstColumn + w - 2; ++tx)
                for (int64_t tz = oldZ; tz <= oldZ + d - 1; ++tz) raise(tx, tz);
            break;
        }
    }

    // The leading edge: each tile the object moves onto, tested from the tile it leaves.
    auto step = [&](int64_t sx, int64_t sz, int64_t tx, int64_t tz) {
        int32_t answer = check(*map, item, static_cast<int32_t>(sx), static_cast<int32_t>(sz), y,
                               static_cast<int32_t>(tx), static_cast<int32_t>(tz), false);
        if (answer == COLLISION) return false;
        result = std::max(result, answer);
        return true;
    };
    switch (dir) {
        case DOWN:
            // DOWN: each of the w columns steps from the old bottom row to the new bottom row.
            for (int64_t i = 0; i < w; ++i)
                if (!step(oldX + i, oldZ + d - 1, x + i, z + d - 1)) return COLLISION;
            break;
        case UP:
            for (int64_t i = 0; i < w; ++i)
                if (!step(oldX + i, oldZ, x + i, z)) return COLLISION;
            break;
        case RIGHT:
            for (int64_t j = 0; j < d; ++j)
                if (!step(oldX + w - 1, oldZ + j, x + w - 1, z + j)) return COLLISION;
            break;
        // LEFT: each of the d rows steps from the old left column to the new one.
        default:
            for (int64_t j = 0; j < d; ++j)
                if (!step(oldX, oldZ + j, x, z + j)) return COLLISION;
            break;
    }
    return result;
}

int32_t DefaultCollisionChecker::check(MapInterface& map, const ItemInterface& item, int32_t xIndex, int32_t zIndex,
                                       int32_t y, int32_t x, int32_t z, bool) const {
    if (!insideMap(map, x, z)) return COLLISION;
    // The target must be the source tile or one of its eight neighbours: from (5,5), (6,6) passes
    // and (7,5) collides.
    if (absolute(int64_t{x} - xIndex) > 1 || absolute(int64_t{z} - zIndex) > 1) return COLLISION;
    std::shared_ptr<TileStack> from = columnAt(map, xIndex, zIndex);
    // The element the object now stands on becomes the starting point for checkBottom; it is null
    // when the source column is missing.
    TileStack::Element old = from ? from->getColDataBeneath(item) : nullptr;
    // getFloors is called directly here because insideMap has already passed for (x, z).
    std::shared_ptr<TileStack> column = map.getFloors(static_cast<int16_t>(x), static_cast<int16_t>(z));
    if (!column) return COLLISION;
    const int32_t size = column->size();
    // Elements are tried in the column's own order, and the first one that can be stepped onto and
    // leaves headroom decides the height.
    for (int32_t i = 0; i < size; ++i) {
        TileStack::Element e = column->elementAt(i);
        if (isSelf(*e, item)) continue;
        int32_t r = checkBottom(map, item, old.get(), *e, y);
        if (r != COLLISION && checkTop(map, item, column.get(), r)) return r;
    }
    return COLLISION;
}

int32_t DefaultCollisionChecker::checkBottom(MapInterface&, const ItemInterface& item,
                                             const CollisionDataInterface* oldCD, const CollisionDataInterface& newCD,
                                             int32_t y) const {
    // Water and any element belonging to a character block walking outright.
    if (newCD.isWater()) return COLLISION;
    const ItemInterface* other = CollisionDataInterface::itemOf(newCD);
    if (other != nullptr && other->isCharacter()) return COLLISION;
    const int64_t lower = item.getLowerTol();
    const int64_t surface = top(newCD);
    // Stepping down: the drop to the element's full top, and the gap between its full top and its
    // surface, must each be within the lower tolerance. With Y 0, avg height 10, height 12, y 15,
    // tolerance 5: gaps 3 and 2 pass, giving 10.
    if (y > surface) {
        if (lower < y - full(newCD) || lower < full(newCD) - surface) return COLLISION;
    } else if (y < surface) {
        // Stepping up: both the climb from y to the old element's full top and from there to the
        // new surface must fit the tolerance; without an old element the whole climb is measured.
        // With y 8, surface 10 and tolerance 1 the climb of 2 collides.
        if (oldCD != nullptr) {
            if (lower < full(*oldCD) - y || lower < surface - full(*oldCD)) return COLLISION;
        } else if (lower < 0 || lower < surface - y) {
            return COLLISION;
        }
    }
    // A height of exactly the surface passes without any tolerance test.
    return toHeight(surface);
}

int32_t DefaultCollisionChecker::checkBottom(MapInterface&, const ItemInterface& item,
                                             const CollisionDataInterface& newCD, int32_t y) const {
    if (newCD.isWater()) return COLLISION;
    const ItemInterface* other = CollisionDataInterface::itemOf(newCD);
    // A character element blocks only when it counts as an item; an item element also blocks
    // whenever the object being put is itself a character.
    if (newCD.isItem() && (item.isCharacter() || (other != nullptr && other->isCharacter()))) return COLLISION;
    const int64_t surface = top(newCD);
    // The gap may go up or down: with y 12 and surface 10, tolerance 1 collides and tolerance 2
    // gives 10.
    if (int64_t{item.getLowerTol()} < absolute(y - surface)) return COLLISION;
    return toHeight(surface);
}

bool DefaultCollisionChecker::checkTop(MapInterface&, const ItemInterface& item, const TileStack* column,
                                       int32_t newY) const {
    if (column == nullptr) return true;
    // The object's effective top is its head minus the upper tolerance. With newY 10, height 20
    // and tolerance 3, head is 27: an element from Y 25 to 30 blocks, one starting at 27 does not.
    const int64_t head = int64_t{newY} + item.getHeight() - item.getUpperTol();
    const int32_t size = column->size();
    for (int32_t i = 0; i < size; ++i) {
        TileStack::Element e = column->elementAt(i);
        if (isSelf(*e, item)) continue;
        // Elements whose surface is at or below newY, such as the floor being stood on, never
        // block.
        if (top(*e) > newY && e->getY() < head) return false;
    }
    return true;
}

// Tests run in order: movable, reachable at distance 0, top of its stack, then weight. LIFTABLE
// and PUSHABLE are summed when the lift capacity suffices; a weight between lift and push capacity
// gives PUSHABLE alone.
int32_t DefaultCollisionChecker::isTakable(const World& world, const PlayerInterface& player,
                                           const ItemInterface& item) const {
    if (!item.isMovable()) return NOT_MOVABLE;
    if (!isReachable(world, player, item, 0)) return OUT_OF_REACH;
    // Only an object lying on the map is tested for being covered, and only an item above it
    // counts; a missing map or column skips the test.
    if (item.getOwner() == nullptr) {
        std::shared_ptr<MapInterface> map = world.getMap(item.getWIndex());
        std::shared_ptr<TileStack> column = map ? columnAt(*map, item.getXIndex(), item.getZIndex()) : nullptr;
        TileStack::Element above = column ? column->getColDataAbove(item) : nullptr;
        if (above && above->isItem()) return NOT_TOP_OF_STACK;
    }
    const int32_t weight = item.getWeight();
    if (player.getCapacity(constants::PlayerConstants::LIFT) >= weight) return LIFTABLE + PUSHABLE;
    if (player.getCapacity(constants::PlayerConstants::PUSH) < weight) return TOO_HEAVY;
    return PUSHABLE;
}

bool DefaultCollisionChecker::isReachable(const World& world, const CharacterInterface& ch, const ItemInterface& item,
                                          int32_t distance) const {
    const ItemInterface* root = item.getRootOwner();
    if (root == nullptr) return isReachableOnMap(world, ch, item, distance);
    // An object held by the character itself, at any depth, is always reachable.
    if (sameObject(root, &ch)) return true;
    if (root->isContainer()) {
        // Only a player opens containers; for anyone else a held container stays shut.
        const auto* player = dynamic_cast<const PlayerInterface*>(&ch);
        const auto* container = dynamic_cast<const ContainerInterface*>(root);
        if (player == nullptr || container == nullptr || !player->isContainerOpen(*container)) return false;
    }
    // A held object is as reachable as its outermost holder.
    return isReachableOnMap(world, ch, *root, distance);
}

bool DefaultCollisionChecker::isReachableOnMap(const World& world, const CharacterInterface& ch,
                                               const ItemInterface& item, int32_t distance) const {
    if (!world.isItemInsideWorld(&item)) return false;
    if (ch.getWIndex() != item.getWIndex()) return false;
    // NPC objects use visibility instead of distance.
    if (item.isNPC()) return item.isVisible(ch);
    std::shared_ptr<MapInterface> map = world.getMap(ch.getWIndex());
    if (!map) return false;
    // The test compares the gaps between the two boxes: for a character at x 10 with width 1 and
    // an item of width 1, item x 11 gives a gap of 0, so a neighbouring tile passes even at
    // distance 0; x 12 needs distance 1.
    const int64_t slack = heightSlack(*map, distance);
    const int64_t chX = ch.getXIndex(), chZ = ch.getZIndex(), chY = ch.getY();
    const int64_t itX = item.getXIndex(), itZ = item.getZIndex(), itY = item.getY();
    return itX - (chX + ch.getWidth()) <= distance && chX - (itX + item.getWidth()) <= distance &&
           itZ - (chZ + ch.getDepth()) <= distance && chZ - (itZ + item.getDepth()) <= distance &&
           itY - (chY + ch.getHeight()) <= slack && chY - (itY + item.getHeight()) <= slack;
}

bool DefaultCollisionChecker::isReachable(const CharacterInterface& ch, int32_t m, int32_t x, int32_t z, int32_t y,
                                          int32_t distance) const {
    if (m != ch.getWIndex()) return false;
    // The map comes from the World singleton, and m is compared with the character's world index.
    std::shared_ptr<MapInterface> map = World::getWorld().getMap(m);
    if (!map) return false;
    const int64_t slack = heightSlack(*map, distance);
    // distance + 1 tiles from the character's own index: distance 0 reaches its tile and the eight
    // around it, whatever its width. The height y may lie up to slack above its head or below its
    // feet.
    const int64_t reach = int64_t{distance} + 1;
    const int64_t chY = ch.getY();
    return absolute(int64_t{ch.getXIndex()} - x) <= reach && absolute(int64_t{ch.getZIndex()} - z) <= reach &&
           y - (chY + ch.getHeight()) <= slack && chY - y <= slack;
}

int32_t DefaultCollisionChecker::isPutable(const World& world, const ItemInterface& item, int32_t wIndex,
                                           int32_t xIndex, int32_t zIndex, int32_t y) const {
    std::shared_ptr<MapInterface> map = world.getMap(wIndex);
    if (!map) return COLLISION;
    // The resting width and depth are used, with no direction.
    const int32_t w = item.getWidth();
    const int32_t d = item.getDepth();
    // A footprint without tiles has nothing to stand on.
    if (w < 1 || d < 1) return COLLISION;
    if (!arePointsInsideMap(*map, xIndex, zIndex, w, d)) return COLLISION;
    int32_t height = COLLISION;
    for (int64_t tz = zIndex; tz < int64_t{zIndex} + d; ++tz) {
        for (int64_t tx = xIndex; tx < int64_t{xIndex} + w; ++tx) {
            int32_t answer = isPutable(*map, item, static_cast<int32_t>(tx), static_cast<int32_t>(tz), y);
            // Every tile must give the same height: a 2 × 1 object over heights 10 and 10 stands
            // at 10, over 10 and 12 it collides.
            if (answer == COLLISION || (height != COLLISION && answer != height)) return COLLISION;
            height = answer;
        }
    }
    return height;
}

int32_t DefaultCollisionChecker::isPutable(MapInterface& map, const ItemInterface& item, int32_t xIndex,
                                           int32_t zIndex, int32_t y) const {
    // Like the per-tile step check, but with the put-down checkBottom and no starting element.
    std::shared_ptr<TileStack> column = columnAt(map, xIndex, zIndex);
    if (!column) return COLLISION;
    const int32_t size = column->size();
    for (int32_t i = 0; i < size; ++i) {
        TileStack::Element e = column->elementAt(i);
        if (isSelf(*e, item)) continue;
        int32_t r = checkBottom(map, item, *e, y);
        if (r != COLLISION && checkTop(map, item, column.get(), r)) return r;
    }
    return COLLISION;
}

int32_t DefaultCollisionChecker::isPutable(const World& world, const PlayerInterface& player,
                                           const ItemInterface& item, int32_t xIndex, int32_t zIndex,
                                           int32_t y) const {
    // The map is the player's, so wIndex plays no part here.
    if (!world.isItemInsideWorld(&player)) return COLLISION;
    std::shared_ptr<MapInterface> map = world.getMap(player.getWIndex());
    if (!map) return COLLISION;
    const int32_t w = item.getWidth();
    const int32_t d = item.getDepth();
    // A footprint without tiles has nothing to stand on.
    if (w < 1 || d < 1) return COLLISION;
    if (!arePointsInsideMap(*map, xIndex, zIndex, w, d)) return COLLISION;

    const int64_t px = player.getXIndex(), pz = player.getZIndex();
    // The footprint must touch or overlap the player's box: a player at x 5 with width 1 can put a
    // one-wide object at x 6 but not at 7.
    if (xIndex > px + player.getWidth() || px > int64_t{xIndex} + w || zIndex > pz + player.getDepth() ||
        pz > int64_t{zIndex} + d)
        return COLLISION;

    // A one-tile object keeps the asked height. A larger one takes the highest destination over
    // its footprint, and for a held object getDestinationY returns y on each tile, so the height
    // stays y.
    int32_t height = y;
    if (w > 1 || d > 1) {
        height = COLLISION;
        for (int64_t tz = zIndex; tz < int64_t{zIndex} + d; ++tz)
            for (int64_t tx = xIndex; tx < int64_t{xIndex} + w; ++tx)
                height = std::max(height, getDestinationY(*map, item, static_cast<int32_t>(tx),
                                                          static_cast<int32_t>(tz), y));
        if (height == COLLISION) return COLLISION;
    }
    for (int64_t tz = zIndex; tz < int64_t{zIndex} + d; ++tz) {
        for (int64_t tx = xIndex; tx < int64_t{xIndex} + w; ++tx) {
            // Measured from the player's own x and z index, not from its full width and depth.
            const bool directNeighbor = absolute(pz - tz) <= 1 && absolute(px - tx) <= 1;
            if (!isPutable(*map, player, item, static_cast<int32_t>(tx), static_cast<int32_t>(tz), height,
                           directNeighbor))
                return COLLISION;
        }
    }
    return height;
}

bool DefaultCollisionChecker::isPutable(MapInterface& map, const PlayerInterface& player, const ItemInterface& item,
                                        int32_t xIndex, int32_t zIndex, int32_t y, bool directNeighbor) const {
    std::shared_ptr<TileStack> column = columnAt(map, xIndex, zIndex);
    if (!column) return false;
    const int64_t playerFeet = player.getY();
    const int64_t playerReach = playerFeet + player.getHeight() + DISTANCE_TOL;
    const int32_t size = column->size();
    for (int32_t i = 0; i < size; ++i) {
        TileStack::Element e = column->elementAt(i);
        if (isSelf(*e, item)) continue;
        int32_t r = checkBottom(map, item, *e, y);
        if (r == COLLISION) continue;
        if (directNeighbor) {
            // Too far below the player's feet to be put down from here.
            if (int64_t{r} + item.getHeight() < playerFeet - DISTANCE_TOL) continue;
            // A neighbouring tile also needs the surface to be no higher than the player's head
            // plus DISTANCE_TOL.
            if (playerReach >= r && checkTop(map, item, column.get(), r)) return true;
        } else if (checkTop(map, item, column.get(), r)) {
            return true;
        }
    }
    return false;
}

int32_t DefaultCollisionChecker::isPutable(const PlayerInterface& player, const ItemInterface& item,
                                           int32_t slotIndex) const {
    // Weight only matters for objects the player does not already carry.
    if (!sameObject(item.getRootOwner(), &player) && !canCarry(player, item)) return TOO_HEAVY;
    const std::vector<int8_t>* slots = item.getPlayerSlots();
    // The slot must exist and be among the item's allowed slots; an item with no slot list fits no
    // slot.
    if (!CharacterSlots::isSlot(slotIndex) || slots == nullptr ||
        std::find(slots->begin(), slots->end(), slotIndex) == slots->end())
        return WRONG_SLOT;
    if (!player.checkMinimumSkill(item)) return NO_PROPER_SKILL;
    // Every weapon kind (distance weapons too) occupies its second slots.
    if (const auto* weapon = dynamic_cast<const WeaponInterface*>(&item)) {
        const std::vector<int8_t>* second = weapon->getSecondSlots();
        if (second != nullptr) {
            for (int8_t s : *second) {
                // A second slot that does not exist is logged and skipped rather than failing the
                // put.
                if (!CharacterSlots::isSlot(s)) {
                    zun::tools::Logger::println(toString() + ".isPutable: item type " + std::to_string(item.getType()) +
                                                    " names the second slot " + std::to_string(s) +
                                                    ", which does not exist",
                                                zun::tools::Logger::WARNING);
                    continue;
                }
                if (!player.isFree(s, item)) return SECOND_SLOT_FULL;
            }
        }
    }
    return player.isFree(slotIndex, item) ? OK : SLOT_FULL;
}

int32_t DefaultCollisionChecker::isPutable(const World& world, const PlayerInterface& player,
                                           const ItemInterface& item, const ContainerInterface& container,
                                           int32_t slotIndex) const {
    // The container's outermost holder decides how reach and ownership are tested.
    const ItemInterface* root = container.getRootOwner();
    if (root == nullptr) {
        if (!isReachable(world, player, container, 0)) return OUT_OF_REACH;
    } else if (root->isContainer()) {
        if (!isReachable(world, player, *root, 0)) return OUT_OF_REACH;
        const auto* rootContainer = dynamic_cast<const ContainerInterface*>(root);
        // Putting into a container inside a depot needs room in the outer depot as well, besides
        // the container's own test below.
        if (rootContainer != nullptr && rootContainer->isDepot()) {
            const auto* depot = dynamic_cast<const DepotInterface*>(root);
            if (depot == nullptr || !checkDepot(*depot, item)) return DEPOT_FULL;
        }
    } else if (root->isPlayer()) {
        if (!sameObject(root, &player)) return WRONG_PLAYER;
        // Weight only matters for objects the player does not already carry.
        if (!sameObject(item.getRootOwner(), &player) && !canCarry(player, item)) return TOO_HEAVY;
    } else {
        zun::tools::Logger::println(toString() + ".isPutable: kein player, kein container ?!?",
                                    zun::tools::Logger::WARNING);
        return WRONG_PLAYER;
    }
    if (!player.isContainerOpen(container)) return CONTAINER_CLOSED;
    // Slots run from 0 to getMaxSlots() - 1.
    if (slotIndex < 0 || slotIndex >= container.getMaxSlots()) return WRONG_SLOT;
    if (!container.isFree(slotIndex, item)) return SLOT_FULL;
    if (!container.isDepot()) return OK;
    const auto* depot = dynamic_cast<const DepotInterface*>(&container);
    return depot != nullptr && checkDepot(*depot, item) ? OK : DEPOT_FULL;
}

bool DefaultCollisionChecker::isYVariable() const { return false; }

std::string DefaultCollisionChecker::toString() const { return "quilmar.core.collision.DefaultCollisionChecker"; }

bool DefaultCollisionChecker::arePointsInsideMap(MapInterface& map, int32_t x, int32_t z, int32_t w, int32_t d) const {
    // Only the four corners are tested, not the tiles between them.
    const int64_t right = int64_t{x} + w - 1;
    const int64_t bottom = int64_t{z} + d - 1;
    return insideMap(map, x, z) && insideMap(map, right, z) && insideMap(map, x, bottom) &&
           insideMap(map, right, bottom);
}

int32_t DefaultCollisionChecker::getDestinationY(MapInterface& map, const ItemInterface& item, int32_t x, int32_t z,
                                                 int32_t y) const {
    // A held object keeps the asked height.
    if (item.getOwner() != nullptr) return y;
    std::shared_ptr<TileStack> column = columnAt(map, x, z);
    TileStack::Element beneath = column ? column->getColDataBeneath(item) : nullptr;
    // With no column or nothing beneath, the object stands at 0; a surface that does not fit 32
    // bits gives COLLISION.
    return beneath ? toHeight(top(*beneath)) : 0;
}

bool DefaultCollisionChecker::checkDepot(const DepotInterface& depot, const ItemInterface& item) const {
    int64_t adding = 1;
    // A container counts 1 plus its contents; if the cast fails it counts only 1.
    if (item.isContainer()) {
        if (const auto* container = dynamic_cast<const ContainerInterface*>(&item))
            adding += container->getNumberOfItems();
    }
    // Compared in 64 bits: a depot holding 45 of 50 takes a container with 4 items (45 + 5 = 50)
    // but not one with 5.
    return int64_t{depot.getNumberOfMaxItems()} >= int64_t{depot.getNumberOfItems()} + adding;
}

}  // namespace quilmar::core::collision
