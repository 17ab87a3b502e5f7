#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kestavel/ModelEntryList.h"

namespace quilmar::core {
class TileStack;
class MapEntryCore;
}  // namespace quilmar::core

namespace zun::kestavel {

// One loaded map cell of 32 x 32 tiles: its model entries in painter's order,
// its local lights and particle emitters as the archive describes them, and
// the 1,024 tile columns of collision elements built from the models placed on it.
class MapArchiveEntry {
public:
    static constexpr int32_t GRID_SHIFT = 5;
    static constexpr int32_t GRID_SIZE = 32;
    static constexpr int32_t GRID_MASK = 31;
    static constexpr int32_t TILES = GRID_SIZE * GRID_SIZE;

    // A local light: position, colour 0..255 and radius.
    struct LightRecord {
        float x = 0, y = 0, z = 0;
        int16_t dr = 0, dg = 0, db = 0;
        int16_t radius = 0;
    };
    struct Vector {
        float x = 0, y = 0, z = 0;
    };
    // A particle emitter: the effect's place, bitmap and groups and the emitter's settings.
    struct EmitterRecord {
        std::vector<int16_t> groupIDs;
        float x = 0;
        int32_t y = 0;
        float z = 0;
        std::string bitmapName;
        float rate = 0;
        int16_t loops = 0;
        int16_t maxParticles = 0;
        Vector origin, noise, rotation, velocity, velocityNoise;
        float velocityLength = 0, velocityLengthNoise = 0;
        Vector acceleration, rotationVelocity, rotationAcceleration;
        float alphaStart = 0, alphaVelocity = 0, alphaAcceleration = 0;
        float sizeStart = 0, sizeNoise = 0, sizeVelocity = 0, sizeAcceleration = 0;
        int32_t lifeTime = 0;
        float lifeNoise = 0;
    };

    // The model placed on every tile of an empty cell: editor/empty.mdl of the
    // models folder, through the model cache on first use (null when missing).
    static const std::shared_ptr<zun::kestavel::Model>& EMPTY_MODEL();
    static void resetForTests();

    // An empty cell at the cell of tile (x, z): the empty model on each of its
    // tiles that lies on the map, and the columns built from them.
    MapArchiveEntry(int16_t x, int16_t z, int32_t mapWidth, int32_t mapDepth, int32_t index);
    // A loaded cell; models must be in painter's order.
    MapArchiveEntry(int16_t x, int16_t z, int32_t index, ModelEntryList models, std::vector<LightRecord> lights,
                    std::vector<EmitterRecord> particles);

    // Places the empty model at height 0 on the first w x d tiles of the cell.
    void initEmtpyMap(int32_t w, int32_t d);
    // New empty columns, then the collision elements of every model entry in list order.
    void initCollisionData();
    // Appends the entry's model's collision elements to the columns of the tiles it covers in this cell.
    void addCollisionData(const modelentries::ModelEntry& entry);

    // The column of local tile (x, z); null outside 0 .. 31.
    std::shared_ptr<quilmar::core::TileStack> getFloors(int32_t x, int32_t z) const;
    const ModelEntryList& getModels() const { return models; }
    const std::vector<LightRecord>& getLights() const { return lights; }
    const std::vector<EmitterRecord>& getParticles() const { return particles; }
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
    std::vector<LightRecord> lights;
    std::vector<EmitterRecord> particles;
    std::array<std::shared_ptr<quilmar::core::TileStack>, TILES> colData;
    bool save = false;
};

}  // namespace zun::kestavel
