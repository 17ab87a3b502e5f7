/*
 * Keeps collision elements in a vector whose first used slots hold non-null elements and whose
 * remaining slots up to capacity are empty. Adding appends and grows in whole steps of INCREASE;
 * removing shifts later elements left, keeping insertion order. The height queries scan linearly
 * through nearest, each with its own distance rule. Members take the lock through Guard, and
 * increaseStack and removeElementAt take it again when called from locked members.
 */
#include "core/TileStack.h"

#include <limits>

#include "core/interfaces/ItemInterface.h"
#include "core/lists/SortedSearch.h"
#include "tools/Logger.h"

namespace quilmar::core {

namespace {

using collision::CollisionDataInterface;

// Heights are summed and subtracted in 64 bits, so extreme values cannot wrap.
int64_t bottom(const CollisionDataInterface& e) { return e.getY(); }
int64_t top(const CollisionDataInterface& e) { return int64_t{e.getY()} + e.getAvgHeight(); }

// Distances at or above this bound are never chosen, since nearest only accepts values strictly
// below it.
constexpr int64_t FARTHEST = std::numeric_limits<int32_t>::max();

// The object itself, seen through either of its interfaces.
bool isSameObject(const CollisionDataInterface& e, const interfaces::ItemInterface& item) {
    // Casting to const void* yields the address of the most-derived object, so the same object
    // matches even when seen through two different base classes.
    return e.isItem() && dynamic_cast<const void*>(&e) == dynamic_cast<const void*>(&item);
}

// What a distance function answers for an element that does not qualify.
constexpr int64_t PASSED_OVER = -1;

// The first element with the smallest distance (0 or more, below FARTHEST), or
// null; the height queries differ only in how they measure.
template <typename Tiles, typename Distance>
TileStack::Element nearest(const Tiles& tiles, int32_t used, Distance distanceOf) {
    TileStack::Element best;
    int64_t bestDistance = FARTHEST;
    for (int32_t i = 0; i < used; ++i) {
        const TileStack::Element& e = tiles[static_cast<size_t>(i)];
        int64_t distance = distanceOf(*e);
        // An exact hit ends the scan; on ties the first element found wins, e.g. distances 5, 3, 3
        // pick the second element.
        if (distance == 0) return e;
        // Negative distances, from PASSED_OVER or from elements on the wrong side, never qualify;
        // with none qualifying, or an empty stack, the result is null.
        if (distance > 0 && distance < bestDistance) bestDistance = distance, best = e;
    }
    return best;
}

}  // namespace

void TileStack::add(Element tile) {
    // Null elements are dropped, so every used slot holds an element.
    if (!tile) return;
    Guard guard(lock);
    if (used == capacity) increaseStack();
    tiles[static_cast<size_t>(used)] = std::move(tile);
    ++used;
}

void TileStack::addAll(const std::vector<Element>& newTiles) {
    Guard guard(lock);
    int64_t wanted = used;
    for (const Element& tile : newTiles)
        if (tile) ++wanted;
    // Without at least INCREASE of headroom below the int32 maximum nothing is added, which keeps
    // the grown capacity from overflowing.
    if (wanted > std::numeric_limits<int32_t>::max() - INCREASE) return;
    if (wanted > capacity) increaseStack(static_cast<int32_t>(wanted));
    for (const Element& tile : newTiles)
        if (tile) tiles[static_cast<size_t>(used++)] = tile;
}

void TileStack::increaseStack() {
    Guard guard(lock);
    increaseStack(capacity + INCREASE);
}

void TileStack::increaseStack(int32_t wanted) {
    Guard guard(lock);
    if (wanted <= capacity) return;
    // Rounds up to whole steps: wanted = capacity + 1 takes one step, capacity + INCREASE + 1
    // takes two.
    const int32_t steps = (wanted - capacity + INCREASE - 1) / INCREASE;
    const int32_t grownCapacity = capacity + steps * INCREASE;
    std::vector<Element> grown(static_cast<size_t>(grownCapacity));
    if (capacity > 0) {
        zun::tools::Logger::println(getClassName() + ".oldCapacity: " + std::to_string(capacity));
        for (int32_t i = 0; i < capacity; ++i) grown[static_cast<size_t>(i)] = std::move(tiles[static_cast<size_t>(i)]);
    }
    tiles = std::move(grown);
    capacity = grownCapacity;
}

void TileStack::remove(const CollisionDataInterface& cd) {
    Guard guard(lock);
    for (int32_t i = 0; i < used; ++i) {
        // Matches by address, not by value; only the first occurrence is removed.
        if (tiles[static_cast<size_t>(i)].get() == &cd) {
            removeElementAt(i);
            return;
        }
    }
}

void TileStack::removeElementAt(int32_t pos) {
    Guard guard(lock);
    lists::SortedSearch::checkIndex(pos, used);
    for (int32_t i = pos; i + 1 < used; ++i) tiles[static_cast<size_t>(i)] = std::move(tiles[static_cast<size_t>(i + 1)]);
    --used;
    // When pos is the last slot nothing shifts, and this reset is what releases the removed
    // element.
    tiles[static_cast<size_t>(used)].reset();
}

TileStack::Element TileStack::elementAt(int32_t index) const {
    Guard guard(lock);
    lists::SortedSearch::checkIndex(index, used);
    return tiles[static_cast<size_t>(index)];
}

int32_t TileStack::size() const {
    Guard guard(lock);
    return used;
}

int32_t TileStack::getCapacity() const {
    Guard guard(lock);
    return capacity;
}

int32_t TileStack::getItemIndex(const interfaces::ItemInterface& item) const {
    Guard guard(lock);
    int64_t id = item.getID();
    for (int32_t i = 0; i < used; ++i) {
        const interfaces::ItemInterface* other = CollisionDataInterface::itemOf(*tiles[static_cast<size_t>(i)]);
        // Matches by item ID rather than identity, so a different object with the same ID also
        // counts; -1 when none does.
        if (other != nullptr && other->getID() == id) return i;
    }
    return -1;
}

TileStack::Element TileStack::getColData(int32_t y) const {
    Guard guard(lock);
    return nearest(tiles, used, [y](const CollisionDataInterface& e) {
        // Absolute distance of each bottom from y: y 10 with bottoms 14 and 7 gives 4 and 3, so
        // the second element is chosen.
        int64_t distance = y - bottom(e);
        return distance < 0 ? -distance : distance;
    });
}

TileStack::Element TileStack::getColDataBeneath(const interfaces::ItemInterface& item) const {
    Guard guard(lock);
    int64_t h = item.getY();
    return nearest(tiles, used, [&item, h](const CollisionDataInterface& e) {
        // Distance from an element's top up to the item's base; elements reaching above that base
        // come out negative and are skipped.
        return isSameObject(e, item) ? PASSED_OVER : h - top(e);
    });
}

TileStack::Element TileStack::getColDataAbove(const interfaces::ItemInterface& item) const {
    Guard guard(lock);
    int64_t t = int64_t{item.getY()} + item.getHeight();
    return nearest(tiles, used, [&item, t](const CollisionDataInterface& e) {
        // Only elements starting at or above the item's top qualify.
        return isSameObject(e, item) ? PASSED_OVER : bottom(e) - t;
    });
}

TileStack::Element TileStack::getItemAbove(int32_t y) const {
    Guard guard(lock);
    return nearest(tiles, used,
                   [y](const CollisionDataInterface& e) { return e.isItem() ? bottom(e) - y : PASSED_OVER; });
}

TileStack::Element TileStack::getTileAbove(int32_t y) const {
    Guard guard(lock);
    return nearest(tiles, used,
                   [y](const CollisionDataInterface& e) { return e.isItem() ? PASSED_OVER : bottom(e) - y; });
}

TileStack::Element TileStack::getTileBeneath(int32_t y) const {
    Guard guard(lock);
    // Non-item elements whose top is at or below y; items are passed over.
    return nearest(tiles, used,
                   [y](const CollisionDataInterface& e) { return e.isItem() ? PASSED_OVER : y - top(e); });
}

TileStack::Element TileStack::peek() const {
    Guard guard(lock);
    Element best;
    int64_t highest = std::numeric_limits<int32_t>::min();
    for (int32_t i = 0; i < used; ++i) {
        const Element& e = tiles[static_cast<size_t>(i)];
        // Strictly greater, so among equal bottoms the first wins; an empty stack gives null.
        if (bottom(*e) > highest) highest = bottom(*e), best = e;
    }
    return best;
}

TileStack::Element TileStack::min() const {
    Guard guard(lock);
    Element best;
    int64_t lowest = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < used; ++i) {
        const Element& e = tiles[static_cast<size_t>(i)];
        if (bottom(*e) < lowest) lowest = bottom(*e), best = e;
    }
    return best;
}

std::string TileStack::toString() const {
    std::string text;
    // One line per element, each ending in a newline; an empty stack gives an empty string.
    for (int32_t i = 0; i < used; ++i) text += tiles[static_cast<size_t>(i)]->toString() + "\n";
    return text;
}

}  // namespace quilmar::core
