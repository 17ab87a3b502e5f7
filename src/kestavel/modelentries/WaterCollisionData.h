#pragma once

#include "kestavel/modelentries/CollisionData.h"

namespace zun::kestavel::modelentries {

// A floor element of water, on which nothing walks.
class WaterCollisionData : public CollisionData {
public:
    using CollisionData::CollisionData;

    bool isWater() const override { return true; }
};

}  // namespace zun::kestavel::modelentries
