#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestavel/ModelEntryList.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/particles/ParticleEffect.h"

namespace quilmar::core {
class TileStack;
class MapEntryCore;
}  // namespace quilmar::core

namespace zun::kestavel {

class MapArchive;

// One loaded map cell of 32 x 32 tiles: its model entries in painter's order,
// its local lights and particle emitters as the archive describes them, and
// the 1,024 tile columns of collision elements built from the models placed on it.
class MapArchiveEntry {
public:
    static constexpr int32_t GRID_SHIFT = 5;
    static constexpr int32_t GRID_SIZE = 32;
    static constexpr int32_t GRID_MASK = 31;
    static constexpr int32_t TILES = GRID_SIZE * GRID_SIZE;

    using LightPtr = std::shared_ptr<zun::kestavel::lighting::Light>;
    using ParticlePtr = std::shared_ptr<zun::kestavel::particles::ParticleEffect>;

    // The model placed on every tile of an empty cell: editor/empty.mdl of the
    // models folder, through the model cache on first use (null when missing).
    static const std::shared_ptr<zun::kestavel::Model>& EMPTY_MODEL();
    static void resetForTests();

    // An empty cell at the cell of tile (x, z): the empty model on each of its
    // tiles that lies on the map, and the columns built from them.
    MapArchiveEntry(int16_t x, int16_t z, int32_t mapWidth, int32_t mapDepth, int32_t index);
    // A loaded cell; models must be in painter's order.
    MapArchiveEntry(int16_t x, int16_t z, int32_t index, ModelEntryList models, std::vector<LightPtr> lights,
                    std::vector<ParticlePtr> particles);

    // Places the empty model at height 0 on the first w x d tiles of the cell.
    void initEmtpyMap(int32_t w, int32_t d);
    // New empty columns, then the collision elements of every model entry in list order.
    void initCollisionData();
    // Appends the entry's model's collision elements to the columns of the tiles it covers in this cell.
    void addCollisionData(const modelentries::ModelEntry& entry);

    // The column of local tile (x, z); null outside 0 .. 31.
    std::shared_ptr<quilmar::core::TileStack> getFloors(int32_t x, int32_t z) const;
    const ModelEntryList& getModels() const { return models; }
    // The entries whose own cell (archive.calcIndex of their place) is this
    // one, in list order: the frame queues each entry once, by its own cell.
    // Worked out again after any entry was made, moved or regrouped.
    const std::vector<quilmar::core::MapEntryCore*>& getHomeEntries(const MapArchive& archive);
    const std::vector<LightPtr>& getLights() const { return lights; }
    const std::vector<ParticlePtr>& getParticles() const { return particles; }
    // The cell's own lists: the renderer drops expired entries, the server adds temporary ones.
    std::vector<LightPtr>& getLights() { return lights; }
    std::vector<ParticlePtr>& getParticles() { return particles; }
    int32_t getIndex() const { return index; }
    int32_t getType() const { return index; }
    int16_t getX() const { return x; }
    int16_t getZ() const { return z; }
    bool needsSave() const { return save; }
    void setNeedsSave(bool flag) { save = flag; }

private:
    int32_t index;
    int16_t x;
    int16_t z;
    ModelEntryList models;
    std::vector<LightPtr> lights;
    std::vector<ParticlePtr> particles;
    std::array<std::shared_ptr<quilmar::core::TileStack>, TILES> colData;
    bool save = false;
    std::vector<quilmar::core::MapEntryCore*> homeEntries;
    bool homeEntriesKnown = false;
    uint64_t homeEntriesChanges = 0;
};

}  // namespace zun::kestavel
