// Weak stand-ins for map operations the frame calls before they land; each
// goes when the real one lands (the real definition wins at link).
#include "kestavel/Item.h"
#include "kestavel/Map.h"

namespace zun::kestavel {

__attribute__((weak)) void Map::preserveParticles(Item&) {}
__attribute__((weak)) Character* Map::getOccludedCharacter(ItemList&, int32_t, int32_t) { return nullptr; }

}  // namespace zun::kestavel
