// Stand-in for the occluded-character pick until the real one lands (the real
// definition wins at link); this file goes then.
#include "kestavel/Map.h"

namespace zun::kestavel {

__attribute__((weak)) Character* Map::getOccludedCharacter(ItemList&, int32_t, int32_t) { return nullptr; }

}  // namespace zun::kestavel
