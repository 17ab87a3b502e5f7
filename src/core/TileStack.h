#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/collision/CollisionDataInterface.h"

namespace quilmar::core {

namespace interfaces {
class ItemInterface;
}

// The collision column of one map tile: everything that occupies the tile
// vertically, static elements and world objects alike, in the order they were
// added. The array grows in steps of INCREASE and never shrinks. Every operation
// but toString holds the column's own re-entrant lock.
class TileStack {
public:
    using Element = std::shared_ptr<collision::CollisionDataInterface>;

    static constexpr int32_t INCREASE = 5;

    TileStack() = default;
    TileStack(const TileStack&) = delete;
    TileStack& operator=(const TileStack&) = delete;
    virtual ~TileStack() = default;

    // Appends tile, growing the array first when it is full; no duplicate test.
    // A null tile is ignored.
    void add(Element tile);
    // Appends the tiles in order (nulls left out), growing the array at most
    // once, to the next multiple of INCREASE that holds them all.
    void addAll(const std::vector<Element>& newTiles);
    // Grows the array by INCREASE; from a capacity above 0 it logs INFO
    // "<class name>.oldCapacity: <old capacity>".
    void increaseStack();
    // Grows the array by INCREASE steps until it holds at least wanted elements,
    // in one allocation and with one growth line.
    void increaseStack(int32_t wanted);
    // Removes the first element that is the very object cd; nothing when there is none.
    void remove(const collision::CollisionDataInterface& cd);
    // Moves the later elements one place down. Raises IndexOutOfBoundsException
    // unless 0 <= pos < size().
    void removeElementAt(int32_t pos);
    // Raises IndexOutOfBoundsException unless 0 <= index < size().
    Element elementAt(int32_t index) const;
    int32_t size() const;
    int32_t getCapacity() const;
    // The index of the first item element with item's id, or -1.
    int32_t getItemIndex(const interfaces::ItemInterface& item) const;

    // Height queries; each returns null when nothing qualifies, and among equal
    // distances the first element wins.
    // The element whose bottom is nearest to y.
    Element getColData(int32_t y) const;
    // The element whose top (y + average height) is at or nearest below the
    // object's height: the surface it stands on. Never the object itself.
    Element getColDataBeneath(const interfaces::ItemInterface& item) const;
    // The nearest element starting at or above the object's own top: the thing
    // lying on it. Never the object itself.
    Element getColDataAbove(const interfaces::ItemInterface& item) const;
    // The nearest item element starting at or above y.
    Element getItemAbove(int32_t y) const;
    // The nearest static element starting at or above y.
    Element getTileAbove(int32_t y) const;
    // The static element whose top is at or nearest below y.
    Element getTileBeneath(int32_t y) const;
    // The elements with the greatest and the smallest bottom.
    Element peek() const;
    Element min() const;

    // Every element's text, each followed by a line end.
    std::string toString() const;

    // The class name in dotted form, used in the growth line; subclasses answer their own.
    virtual std::string getClassName() const { return "quilmar.core.TileStack"; }

private:
    using Guard = std::lock_guard<std::recursive_mutex>;

    std::vector<Element> tiles;
    int32_t used = 0;
    int32_t capacity = 0;
    mutable std::recursive_mutex lock;
};

}  // namespace quilmar::core
