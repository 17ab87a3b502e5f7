#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/collision/CollisionInterface.h"

namespace quilmar::core {
class TileStack;
}

namespace quilmar::core::interfaces {
class DepotInterface;
}

namespace quilmar::core::collision {

class CollisionDataInterface;

// The rules of walking objects: they stand on the surface beneath them, step
// up and down by at most their lower tolerance, and are stopped by water and
// characters. Heights are worked out in 64 bits; a height that does not fit a
// 32-bit height is a collision. An object never counts as ground or obstacle
// for itself.
class DefaultCollisionChecker : public CollisionInterface {
public:
    int8_t getDirection(int32_t oldX, int32_t oldZ, int32_t x, int32_t z) const override;
    int32_t check(const World& world, const interfaces::ItemInterface& item, int32_t x, int32_t z) const override;
    int32_t check(interfaces::MapInterface& map, const interfaces::ItemInterface& item, int32_t xIndex, int32_t zIndex,
                  int32_t y, int32_t x, int32_t z, bool ignoreItems) const override;
    // The height item arrives at on newCD when it steps from oldCD (the element
    // beneath it on its tile, or null) at height y, or COLLISION.
    virtual int32_t checkBottom(interfaces::MapInterface& map, const interfaces::ItemInterface& item,
                                const CollisionDataInterface* oldCD, const CollisionDataInterface& newCD,
                                int32_t y) const;
    // The height item is placed at on newCD when put down at height y, or COLLISION.
    virtual int32_t checkBottom(interfaces::MapInterface& map, const interfaces::ItemInterface& item,
                                const CollisionDataInterface& newCD, int32_t y) const;
    // Standing at newY, item fits under every element of column whose surface is
    // above newY, its top reaching at most its upper tolerance into them. A
    // missing or empty column passes.
    virtual bool checkTop(interfaces::MapInterface& map, const interfaces::ItemInterface& item,
                          const TileStack* column, int32_t newY) const;
    int32_t isTakable(const World& world, const interfaces::PlayerInterface& player,
                      const interfaces::ItemInterface& item) const override;
    bool isReachable(const World& world, const interfaces::CharacterInterface& ch,
                     const interfaces::ItemInterface& item, int32_t distance) const override;
    bool isReachable(const interfaces::CharacterInterface& ch, int32_t m, int32_t x, int32_t z, int32_t y,
                     int32_t distance) const override;
    int32_t isPutable(const World& world, const interfaces::ItemInterface& item, int32_t wIndex, int32_t xIndex,
                      int32_t zIndex, int32_t y) const override;
    int32_t isPutable(interfaces::MapInterface& map, const interfaces::ItemInterface& item, int32_t xIndex,
                      int32_t zIndex, int32_t y) const override;
    int32_t isPutable(const World& world, const interfaces::PlayerInterface& player,
                      const interfaces::ItemInterface& item, int32_t xIndex, int32_t zIndex,
                      int32_t y) const override;
    int32_t isPutable(const interfaces::PlayerInterface& player, const interfaces::ItemInterface& item,
                      int32_t slotIndex) const override;
    int32_t isPutable(const World& world, const interfaces::PlayerInterface& player,
                      const interfaces::ItemInterface& item, const interfaces::ContainerInterface& container,
                      int32_t slotIndex) const override;
    bool isYVariable() const override;
    std::string toString() const override;

    // The four corner tiles of a w × d footprint at (x, z) lie on map.
    bool arePointsInsideMap(interfaces::MapInterface& map, int32_t x, int32_t z, int32_t w, int32_t d) const;
    // The height item would stand at on tile (x, z): y for a held object,
    // otherwise the surface beneath its own height there, 0 when there is none.
    int32_t getDestinationY(interfaces::MapInterface& map, const interfaces::ItemInterface& item, int32_t x,
                            int32_t z, int32_t y) const;
    // player may put item on tile (xIndex, zIndex) at height y; a tile next to
    // the player also limits the height to the player's reach.
    bool isPutable(interfaces::MapInterface& map, const interfaces::PlayerInterface& player,
                   const interfaces::ItemInterface& item, int32_t xIndex, int32_t zIndex, int32_t y,
                   bool directNeighbor) const;
    // depot has room for item, a container counting 1 plus its contents.
    bool checkDepot(const interfaces::DepotInterface& depot, const interfaces::ItemInterface& item) const;

protected:
    // The walking surface and the full top of an element, in 64 bits.
    static int64_t top(const CollisionDataInterface& e);
    static int64_t full(const CollisionDataInterface& e);
    // value as a height, or COLLISION when it does not fit one.
    static int32_t toHeight(int64_t value);

private:
    // Reach of an object that no one holds.
    bool isReachableOnMap(const World& world, const interfaces::CharacterInterface& ch,
                          const interfaces::ItemInterface& item, int32_t distance) const;
    // The column of (x, z), or null outside the map's coordinate range.
    static std::shared_ptr<TileStack> columnAt(interfaces::MapInterface& map, int64_t x, int64_t z);
    static bool insideMap(interfaces::MapInterface& map, int64_t x, int64_t z);
};

}  // namespace quilmar::core::collision
