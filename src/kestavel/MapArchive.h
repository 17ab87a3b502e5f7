#pragma once

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math/Vector3D.h"
#include "core/util/MapCoords2D.h"
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/ModelEntryList.h"

namespace quilmar::core {
class TileStack;
class MapEntryCore;
}  // namespace quilmar::core

namespace zun::tools::io {
class BigEndianCursor;
}

namespace zun::kestavel {

// The content of one map, stored cell by cell in two big-endian files: the
// table of contents (one offset and one unused word per 32 x 32-tile cell) and
// the map archive (one record per non-empty cell). Loads cells on demand into
// a cache bounded by distance from the player and shares model entries that
// several cells' records place at the same spot.
class MapArchive {
public:
    static constexpr int32_t EMPTY_ENTRY = -1;
    static constexpr int32_t WITH_FLAGS_VERSION = 1;
    static constexpr int32_t WITH_PARTICLES_VERSION = 2;
    static constexpr int32_t WITH_LIGHTS_VERSION = 2;
    static constexpr int32_t WITH_REAL_PORTALS = 3;
    static constexpr int32_t WITH_PART_SPEED_NOISE = 4;
    static constexpr int32_t WITH_PART_SIZE_NOISE = 5;
    static constexpr int32_t WITH_LIGHT_RADIUS = 6;
    static constexpr int32_t WITH_PARTICLE_GROUPS = 7;
    // The radius of lights from records older than WITH_LIGHT_RADIUS.
    static constexpr int16_t DEFAULT_LIGHT_RADIUS = 300;

    // Cells kept before the cache evicts by distance: "cache.maparchive", default 256.
    static int32_t MAX_CACHE_ENTRIES();
    // The tile offsets of the nine cells around the player that the renderer draws.
    static const std::array<quilmar::core::util::MapCoords2D, 9>& NEIGHBORS();

    // Pool slots the emitters of one cell may hold together: one emitter's
    // largest pool. Real cells use a few hundred at most; the cap stops a hostile
    // record of thousands of 10,000-particle emitters from taking gigabytes.
    static constexpr int32_t MAX_CELL_PARTICLES = particles::Emitter::MAX_POOL_SIZE;

    // The pool slots a cell's emitters may still take, and what they asked for
    // (each request counted after the emitter's own cap).
    struct ParticleBudget {
        int32_t left = MAX_CELL_PARTICLES;
        int64_t asked = 0;
        bool clamped() const { return asked > MAX_CELL_PARTICLES; }
    };

    // The most bytes read for one cell record, 16 MiB: a chosen bound, not
    // what a record can hold (names of up to 65,535 bytes and portals of up to
    // 32,767 spawn points can take far more). It leaves room for the 32,767
    // model entries a count allows at 512 bytes each (a cell of the sample
    // world takes 53 KB). A record has no length of its own and runs to the
    // next record or the file's end, so whatever follows the last record
    // would otherwise be read with it.
    static constexpr int64_t MAX_CELL_RECORD = int64_t{16} << 20;

    // The decoded content of one cell record.
    struct CellRecord {
        std::vector<ModelEntryList::Entry> models;
        std::vector<MapArchiveEntry::LightPtr> lights;
        std::vector<MapArchiveEntry::ParticlePtr> particles;
        ParticleBudget particleSlots;
    };
    using ModelLoader = std::function<std::shared_ptr<Model>(const std::string& path)>;

    // Stores the paths (separators replaced) and sizes, and reads the table of contents.
    MapArchive(const std::string& name, const std::string& tocName, int32_t mapWidth, int32_t mapDepth,
               int32_t mapVersion);

    // Reads one offset pair per cell, no further than the map's cells; a missing
    // file leaves every cell empty, a short or unreadable one is logged (naming
    // the file) and leaves the unread cells empty.
    void loadTOC();
    int32_t calcIndex(float u, float v) const;
    // The cell holding tile (x, z), loaded when not cached; null for a tile off the map.
    std::shared_ptr<MapArchiveEntry> getEntry(int16_t x, int16_t z);
    // The column of tile (x, z); null for a tile off the map.
    std::shared_ptr<quilmar::core::TileStack> getFloors(int16_t x, int16_t z);
    // Loads the cell (see the class comment); a record that cannot be decoded
    // is logged and gives an empty cell, a file that cannot be read ends the
    // process with -1. A record is read no further than MAX_CELL_RECORD bytes;
    // one that runs further is logged with the file's name.
    std::shared_ptr<MapArchiveEntry> loadEntry(int16_t x, int16_t z, int32_t index);

    // Decodes one cell record of the given bytes: version, model entries,
    // lights and emitters. Throws on data that ends early or is out of range.
    // Models are loaded through loader; entries equal to one already loaded
    // (same place, model and kind) are that shared object.
    CellRecord decodeCell(const uint8_t* data, size_t size, const ModelLoader& loader);
    static void readModelEntryList(zun::tools::io::BigEndianCursor& in, int32_t version, const ModelLoader& loader,
                                   std::vector<ModelEntryList::Entry>& out);
    static void readLights(zun::tools::io::BigEndianCursor& in, int32_t version,
                           std::vector<MapArchiveEntry::LightPtr>& out);
    // Emitters take pool slots from budget in record order; once it is spent,
    // later emitters get smaller pools or none.
    static void readParticles(zun::tools::io::BigEndianCursor& in, int32_t version,
                              std::vector<MapArchiveEntry::ParticlePtr>& out, ParticleBudget& budget);
    static quilmar::core::math::Vector3D readVector3D(zun::tools::io::BigEndianCursor& in);

    // Drops every cached cell more than 32 tiles from the player, then the model entries no cell uses.
    void clearCache();
    void clearEntryList();
    bool isModelEntryStillLoaded(const modelentries::ModelEntry& entry) const;

    int32_t getMapVersion() const { return mapVersion; }
    const std::string& getName() const { return name; }
    const std::string& getTOCName() const { return tocName; }
    int32_t getWidth() const { return width; }
    int32_t getDepth() const { return depth; }
    // The offset pairs read, up to the last cell with a record; cells beyond are empty.
    const std::vector<int32_t>& getTOC() const { return toc; }
    // The cell's record offset, EMPTY_ENTRY for an empty cell or one beyond the table.
    int32_t getOffset(int32_t cell) const;
    const std::map<int32_t, std::shared_ptr<MapArchiveEntry>>& getCache() const { return cache; }
    const ModelEntryList& getLoadedModelEntries() const { return loadedModelEntries; }
    // The player tile the cache policy measures from; the engine's local player by default.
    using PlayerTile = std::function<quilmar::core::util::MapCoords2D()>;
    static void setPlayerTile(PlayerTile tile);

private:
    // The end of the record at offset: the next larger offset of the table, or the file's end.
    int64_t recordEnd(int32_t offset, int64_t fileSize) const;

    std::string name;
    std::string tocName;
    int32_t mapWidth;
    int32_t mapDepth;
    int32_t mapVersion;
    int32_t width;
    int32_t depth;
    std::vector<int32_t> toc;
    std::vector<int32_t> sortedOffsets;
    std::map<int32_t, std::shared_ptr<MapArchiveEntry>> cache;
    ModelEntryList loadedModelEntries;
    std::recursive_mutex lock;
};

}  // namespace zun::kestavel
