/*
 * Keeps each loaded map in the vector slot equal to its own map index, so a lookup is one
 * bounds-checked read; the point and object tests find the map through getMap and leave the tile
 * test to that map.
 */
#include "core/World.h"

#include "core/interfaces/ItemInterface.h"
#include "core/interfaces/MapInterface.h"

namespace quilmar::core {

World& World::getWorld() {
    static World world;
    return world;
}

void World::add(std::shared_ptr<interfaces::MapInterface> map) {
    if (!map) return;
    int32_t index = map->getMapIndex();
    if (index < 0) return;
    // A map with index 7 on a registry of size 3 grows it to 8, leaving slots 3 to 6 null, which
    // getMap then reports as no map.
    if (static_cast<size_t>(index) >= maps.size()) maps.resize(static_cast<size_t>(index) + 1);
    maps[static_cast<size_t>(index)] = std::move(map);
}

std::shared_ptr<interfaces::MapInterface> World::getMap(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= maps.size()) return nullptr;
    return maps[static_cast<size_t>(index)];
}

bool World::isPointInsideWorld(int32_t m, int16_t x, int16_t z) const {
    std::shared_ptr<interfaces::MapInterface> map = getMap(m);
    return map && map->isPointInsideMap(x, z);
}

bool World::isItemInsideWorld(const interfaces::ItemInterface* item) const {
    if (item == nullptr) return false;
    return isPointInsideWorld(item->getWIndex(), item->getXIndex(), item->getZIndex());
}

void World::clear() { maps.clear(); }

}  // namespace quilmar::core
