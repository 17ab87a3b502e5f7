#pragma once

#include "core/MapEntryCore.h"
#include "kestavel/Map.h"

namespace testsupport {

// The map's class-wide frame state (clock, scroll rests, player position, the
// frame's lights and effects, the x-ray flag, the picked depth) as a program
// starts with it. Drawing and picking read it, so a test that changes it puts
// it back, and a test that draws starts from it.
inline void resetMapFrameState() {
    using zun::kestavel::Map;
    Map::now = 0;
    Map::isPlayerOccluded = false;
    Map::clickedZ = 0;
    Map::restPlayerX = Map::restPlayerY = Map::restPlayerZ = 0;
    Map::playerU = Map::playerV = 0.0f;
    Map::playerW = 0;
    Map::currentMapIndex = 0;
    Map::softScroll = true;
    Map::numLights = Map::numParticles = 0;
    Map::lights.fill(nullptr);
    Map::particles.fill(nullptr);
    Map::viewPlanesForTests.reset();
    quilmar::core::MapEntryCore::screenOrigin = {};
}

}  // namespace testsupport
