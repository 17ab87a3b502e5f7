#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace quilmar::core {

namespace interfaces {
class ItemInterface;
class MapInterface;
}  // namespace interfaces

// The process-wide registry of loaded maps by map index. Takes no lock.
class World {
public:
    // The single world, made on the first call.
    static World& getWorld();

    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Registers map under its own map index, growing the registry to index + 1
    // when needed and replacing a map registered there; a negative index (or no
    // map) registers nothing.
    void add(std::shared_ptr<interfaces::MapInterface> map);
    // The map under index, or null when the index is negative, beyond the
    // registry or its slot is empty.
    std::shared_ptr<interfaces::MapInterface> getMap(int32_t index) const;
    // False when no map is registered under m; otherwise whether (x, z) lies on it.
    bool isPointInsideWorld(int32_t m, int16_t x, int16_t z) const;
    // False for no item; otherwise isPointInsideWorld of the item's map position,
    // so an object that is not on a map is never inside.
    bool isItemInsideWorld(const interfaces::ItemInterface* item) const;
    // Forgets every map.
    void clear();

private:
    World() = default;

    std::vector<std::shared_ptr<interfaces::MapInterface>> maps;
};

}  // namespace quilmar::core
