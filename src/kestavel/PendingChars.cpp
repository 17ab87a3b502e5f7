// Weak stand-ins for renderer and picking operations of Map and the engine
// view; each goes when the real one lands (the real definition wins at link).
#include "kestavel/Item.h"
#include "kestavel/Map.h"

namespace zun::kestavel {

__attribute__((weak)) void Map::markModelEntry(quilmar::core::MapEntryCore&, FrameBuffer&, const IndoorTrigger*) {}
__attribute__((weak)) TileIndex* Map::calcDst(int32_t, int32_t, TileIndex*) { return nullptr; }
__attribute__((weak)) quilmar::core::MapEntryCore* Map::getModel(int32_t, int32_t) { return nullptr; }
__attribute__((weak)) quilmar::core::MapEntryCore* Map::getAlphaModel(int32_t, int32_t) { return nullptr; }
__attribute__((weak)) Character* Map::getOccludedCharacter(ItemList&, int32_t, int32_t) { return nullptr; }
__attribute__((weak)) Item* Map::getItem(ItemList&, int32_t, int32_t) { return nullptr; }
__attribute__((weak)) FrameBuffer* Item::engineDiffusePlane() { return nullptr; }

}  // namespace zun::kestavel
