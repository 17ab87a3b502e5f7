// Goes when the engine view's planes land: until then no planes are known.
#include "kestavel/Map.h"

namespace zun::kestavel {

Map::ViewPlanes Map::enginePlanes() { return {}; }

}  // namespace zun::kestavel
