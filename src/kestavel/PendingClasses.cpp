// A weak stand-in for the map's particle hand-over; it goes when the real one lands.
#include "kestavel/Map.h"

namespace zun::kestavel {

__attribute__((weak)) void Map::copyParticlesToMap(Item&) {}

}  // namespace zun::kestavel
