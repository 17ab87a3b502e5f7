#pragma once

#include "kestavel/modelentries/CollisionData.h"

namespace zun::kestavel::modelentries {

// A floor element that remembers the map entry it belongs to (shape shifters,
// indoor triggers, portals and grouped entries), so that the renderer finds
// the entry under the player. The entry is not owned; the cell keeps it alive.
class CollisionDataWithOwner : public CollisionData {
public:
    CollisionDataWithOwner(int32_t y, int32_t avgHeight, int32_t height, quilmar::core::MapEntryCore* me)
        : CollisionData(y, avgHeight, height), me(me) {}

    quilmar::core::MapEntryCore* getModelEntry() const override { return me; }

private:
    quilmar::core::MapEntryCore* me;
};

}  // namespace zun::kestavel::modelentries
