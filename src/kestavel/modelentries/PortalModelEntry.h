#pragma once

#include <vector>

#include "core/util/MapCoords3D.h"
#include "kestavel/modelentries/ModelEntry.h"

namespace quilmar::core::interfaces {
class ItemInterface;
}

namespace zun::kestavel::modelentries {

// A model entry that leads to a spawn point of another map.
class PortalModelEntry : public ModelEntry {
public:
    using SpawnPoint = quilmar::core::util::MapCoords3D;

    PortalModelEntry(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs, int16_t dstMapIndex,
                     int16_t spawnPointsID, std::vector<SpawnPoint> spawnPoints)
        : ModelEntry(std::move(model), u, v, y, groupIDs),
          spawnPoints(std::move(spawnPoints)),
          dstMapIndex(dstMapIndex),
          spawnPointsID(spawnPointsID) {}

    int32_t getFlags() const override;
    int16_t getSpawnPointsID() const { return spawnPointsID; }
    int16_t getDstMapIndex() const { return dstMapIndex; }
    const std::vector<SpawnPoint>& getSpawnPoints() const { return spawnPoints; }
    // The first spawn point on which the item can be put on the destination
    // map (at the height reached there), or none.
    std::optional<SpawnPoint> findSpawnPoint(const quilmar::core::interfaces::ItemInterface& item) const;

private:
    std::vector<SpawnPoint> spawnPoints;
    int16_t dstMapIndex;
    int16_t spawnPointsID;
};

}  // namespace zun::kestavel::modelentries
