// Weak stand-in for the map's particle hand-over the frame calls before it
// lands (the real definition wins at link); this file goes then.
#include "kestavel/Item.h"
#include "kestavel/Map.h"

namespace zun::kestavel {

__attribute__((weak)) void Map::preserveParticles(Item&) {}

}  // namespace zun::kestavel
