#pragma once

#include <cstdint>
#include <string>

namespace quilmar::core {
class MapEntryCore;
}

namespace quilmar::core::interfaces {
class ItemInterface;
}

namespace quilmar::core::collision {

// One element of a tile column: a world object or a static floor or wall
// element of a map cell or model.
class CollisionDataInterface {
public:
    virtual ~CollisionDataInterface() = default;

    // Bottom height; the full top is getY() + getHeight(), the walking surface
    // getY() + getAvgHeight().
    virtual int32_t getY() const = 0;
    virtual int32_t getHeight() const = 0;
    virtual int32_t getAvgHeight() const = 0;
    // The element is a world object (and then also an ItemInterface).
    virtual bool isItem() const = 0;
    // Water, on which nothing walks.
    virtual bool isWater() const = 0;
    // The map entry that owns the element, or null.
    virtual MapEntryCore* getModelEntry() const = 0;
    // A per-element counter (world objects ignore it and answer -5).
    virtual void increaseFlavour() = 0;
    virtual int32_t getFlavour(int32_t t) = 0;
    virtual void setFlavour(int32_t value) = 0;

    // A debug text of the element: "y/height/avgHeight" and its kind.
    virtual std::string toString() const;

    // The world object behind an item element, or null for a static element.
    static const interfaces::ItemInterface* itemOf(const CollisionDataInterface& element);
};

}  // namespace quilmar::core::collision
