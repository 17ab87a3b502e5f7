// Temporary definition of the 3D item drawing step, so the frame links; this
// file goes when the real one lands.
#include "kestavel/Map.h"

namespace zun::kestavel {

void Map::drawDirty3DModelEntry_Items(Item&, threedee::ThreeDeeFrameBuffer&, FrameBuffer&, const IndoorTrigger*) {}

}  // namespace zun::kestavel
