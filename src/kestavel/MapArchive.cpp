/*
 * Loads a map's content cell by cell from two files: a table of contents giving each cell's record
 * offset, and an archive holding the records. Each record is decoded into the cell's model
 * entries, lights and particle emitters. The constructor sizes the cell grid and calls loadTOC,
 * which fills toc and the sorted set of distinct offsets that recordEnd uses to find where a
 * record stops. getEntry looks in the cache under the lock and otherwise calls loadEntry, which
 * reads the bytes with pread, decodes them through decodeCell and the read helpers, and caches the
 * result. decodeCell swaps in model entries another cell already placed and adds the rest to
 * loadedModelEntries. clearCache evicts cells far from the player tile, then prunes
 * loadedModelEntries to entries that still overlap a cached cell.
 */
#include "kestavel/MapArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "core/TileStack.h"
#include "core/constants/MapEntryConstants.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Model.h"
#include "kestavel/Player.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/modelentries/ModelEntry.h"
#include "tools/Convert.h"
#include "tools/Exception.h"
#include "tools/Fatal.h"
#include "tools/INIParser.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/io/BigEndianCursor.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;
using quilmar::core::TileStack;
using quilmar::core::constants::MapEntryConstants;
using quilmar::core::util::MapCoords2D;
using quilmar::core::util::MapCoords3D;
using modelentries::ModelEntry;
using lighting::Light;
using particles::Emitter;
using particles::ParticleEffect;
using quilmar::core::math::Vector3D;
using zun::tools::IOException;
using zun::tools::Logger;
using zun::tools::io::BigEndianCursor;

namespace {

// The largest map side the cell grid is built for, in tiles.
constexpr int32_t MAX_MAP_SIDE = 32767;
// Smallest sizes of the records, to check counts before anything is read or reserved.
constexpr size_t MIN_MODEL_RECORD = 4 + 4 + 4 + 2;
// Matches readLights: three floats for the position, three shorts for the colour and one short for
// the radius.
constexpr size_t LIGHT_RECORD = 3 * 4 + 3 * 2 + 2;
constexpr size_t MIN_EMITTER_RECORD = 154;
// Matches one spawn point of a portal: px short, py int, pz short.
constexpr size_t SPAWN_POINT = 2 + 4 + 2;

// A function-local static, built on first use and shared by every MapArchive, so setPlayerTile
// affects all instances at once.
MapArchive::PlayerTile& playerTile() {
    static MapArchive::PlayerTile tile;
    return tile;
}

// Uses the hook when it is set, otherwise the engine player's tile indices; clearCache is the only
// caller.
MapCoords2D currentPlayerTile() {
    if (playerTile()) return playerTile()();
    auto player = Kestavel::getEngine()->getPlayer();
    return MapCoords2D(player->getXIndex(), player->getZIndex());
}

// For 100 tiles: (99 >> 5) + 1 = 4 cells; for 32 tiles: (31 >> 5) + 1 = 1; for 0 tiles: -1 >> 5
// stays -1, giving 0 cells.
int32_t cellsAlong(int32_t tiles) { return ((std::clamp(tiles, 0, MAX_MAP_SIDE) - 1) >> 5) + 1; }

// Rejects NaN and infinities, so later float-to-int conversions of entry positions see finite
// values; the throw fails the whole cell record.
float readPosition(BigEndianCursor& in) {
    float value = in.readFloat();
    if (!std::isfinite(value)) throw IOException("position is not a finite number");
    return value;
}

// The model of a record's path, through the loader; a missing model fails the record.
std::shared_ptr<Model> readModel(BigEndianCursor& in, const MapArchive::ModelLoader& loader) {
    // The loader is keyed by the path after separator replacement.
    std::string path = zun::tools::IOTools::replaceFileSeparators(in.readText());
    std::shared_ptr<Model> model = loader(path);
    if (!model) throw IOException("could not load model '" + path + "'");
    return model;
}

// A position as a 16-bit tile number: truncated toward zero, saturated.
int32_t toShort(float value) {
    // INT16_MIN and INT16_MAX are widened to int32_t so std::clamp gets a single argument type.
    return std::clamp(zun::tools::Convert::toInt(value), int32_t{INT16_MIN}, int32_t{INT16_MAX});
}

// Compares Model pointers, not paths, together with the flags; whether the positions match is left
// to compareTo in decodeCell.
bool sameKind(const ModelEntry& a, const ModelEntry& b) {
    return a.getModel() == b.getModel() && a.getFlags() == b.getFlags();
}

}  // namespace

// Read through INIParser on every call, so a changed setting applies at the next load; 256 is the
// default passed in.
int32_t MapArchive::MAX_CACHE_ENTRIES() { return zun::tools::INIParser::getInt("cache.maparchive", 256); }

// Each offset is one cell (32 tiles). Rows run from z = -32 to z = +32, with x descending within a
// row; the centre (0, 0) is the fifth element.
const std::array<MapCoords2D, 9>& MapArchive::NEIGHBORS() {
    static const std::array<MapCoords2D, 9> neighbors{MapCoords2D(32, -32), MapCoords2D(0, -32), MapCoords2D(-32, -32),
                                                      MapCoords2D(32, 0),   MapCoords2D(0, 0),   MapCoords2D(-32, 0),
                                                      MapCoords2D(32, 32),  MapCoords2D(0, 32),  MapCoords2D(-32, 32)};
    return neighbors;
}

// An empty function makes currentPlayerTile fall back to the engine's player again.
void MapArchive::setPlayerTile(PlayerTile tile) { playerTile() = std::move(tile); }

MapArchive::MapArchive(const std::string& name, const std::string& tocName, int32_t mapWidth, int32_t mapDepth,
                       int32_t mapVersion)
    : name(zun::tools::IOTools::replaceFileSeparators(name)),
      tocName(zun::tools::IOTools::replaceFileSeparators(tocName)),
      mapWidth(mapWidth),
      mapDepth(mapDepth),
      mapVersion(mapVersion),
      width(cellsAlong(mapWidth)),
      depth(cellsAlong(mapDepth)) {
    // Out-of-range sizes only warn: width and depth were already clamped by cellsAlong, and
    // getEntry still checks tiles against the raw mapWidth and mapDepth.
    if (mapWidth < 0 || mapDepth < 0 || mapWidth > MAX_MAP_SIDE || mapDepth > MAX_MAP_SIDE)
        Logger::println("MapArchive '" + this->name + "': map size " + std::to_string(mapWidth) + " x " +
                            std::to_string(mapDepth) + " is outside 0 .. 32767; cells are kept for the part inside",
                        Logger::WARNING);
    // Runs last, after width and depth are set, because the table is read only as far as width *
    // depth cells.
    loadTOC();
}

void MapArchive::loadTOC() {
    // The table holds the pairs the file gives, up to the last cell that has a
    // record; every cell beyond it is empty. Only the map's cells are read.
    toc.clear();
    sortedOffsets.clear();
    std::error_code error;
    // A missing or non-regular file returns with toc and sortedOffsets empty, so getOffset reports
    // every cell as EMPTY_ENTRY.
    if (!std::filesystem::is_regular_file(tocName, error)) return;
    // The product is taken in size_t, so a large grid such as 1024 x 1024 cells cannot overflow
    // int.
    const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(depth);
    try {
        const uintmax_t fileSize = std::filesystem::file_size(tocName, error);
        if (error) throw IOException("could not read '" + tocName + "': " + error.message());
        // Each cell takes 8 bytes, two big-endian ints. Example: a 20-byte file for 4 cells gives
        // pairs = 2, and the trailing 4 bytes are ignored. A file longer than needed is read only
        // for width * depth pairs.
        const size_t pairs = static_cast<size_t>(std::min<uintmax_t>(fileSize / 8, cells));
        std::vector<uint8_t> bytes(pairs * 8);
        std::ifstream in(tocName, std::ios::binary);
        // If this read fails, toc is still empty from the clear above, so every cell stays empty.
        if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            throw IOException("could not read '" + tocName + "'");
        BigEndianCursor cursor(bytes.data(), bytes.size());
        // The table is pre-filled with EMPTY_ENTRY and then overwritten value by value; the second
        // word of each pair is stored as read and never checked.
        toc.assign(pairs * 2, EMPTY_ENTRY);
        for (size_t i = 0; i < toc.size(); ++i) {
            int32_t value = cursor.readInt();
            // An offset below -1 can lie nowhere in the archive: the cell is empty.
            if ((i & 1) == 0 && value < EMPTY_ENTRY) {
                Logger::println("MapArchive '" + tocName + "': cell " + std::to_string(i / 2) + " has offset " +
                                    std::to_string(value) + "; the cell stays empty",
                                Logger::ERROR);
                value = EMPTY_ENTRY;
            }
            toc[i] = value;
        }
        // Thrown after toc is filled, so the pairs already read are kept and the catch only logs.
        if (pairs < cells)
            throw IOException("'" + tocName + "' ends after " + std::to_string(pairs) + " of " + std::to_string(cells) +
                              " cells; the others stay empty");
    } catch (const std::exception& e) {
        Logger::println(e);
    }
    // Trims trailing empty pairs. Example: cell offsets 0, -1, 96, -1, -1 keep three pairs (6
    // ints); an empty pair between records stays.
    size_t used = toc.size();
    while (used >= 2 && toc[used - 2] == EMPTY_ENTRY) used -= 2;
    toc.resize(used);
    toc.shrink_to_fit();
    // Ascending distinct offsets for recordEnd; duplicates are removed, so upper_bound always
    // reaches the next different record.
    for (size_t i = 0; i < toc.size(); i += 2)
        if (toc[i] != EMPTY_ENTRY) sortedOffsets.push_back(toc[i]);
    std::sort(sortedOffsets.begin(), sortedOffsets.end());
    sortedOffsets.erase(std::unique(sortedOffsets.begin(), sortedOffsets.end()), sortedOffsets.end());
}

int32_t MapArchive::getOffset(int32_t cell) const {
    // A negative cell wraps to a huge slot, but cell >= 0 is tested first. Cells past the trimmed
    // table read as empty.
    const size_t slot = static_cast<size_t>(cell) * 2;
    return cell >= 0 && slot < toc.size() ? toc[slot] : EMPTY_ENTRY;
}

int32_t MapArchive::calcIndex(float u, float v) const {
    // Positions are shifted by half a tile before conversion, and the result is not
    // bounds-checked. Example: x = 70, z = 40, width 4 gives 2 + 1 * 4 = 6.
    const int32_t x = zun::tools::Convert::toInt(u + 0.5f);
    const int32_t z = zun::tools::Convert::toInt(v + 0.5f);
    return (x >> 5) + (z >> 5) * width;
}

std::shared_ptr<MapArchiveEntry> MapArchive::getEntry(int16_t x, int16_t z) {
    // Checks both the raw map size and the clamped grid, so index always lies in 0 .. width *
    // depth - 1.
    if (x < 0 || z < 0 || x >= mapWidth || z >= mapDepth || (x >> 5) >= width || (z >> 5) >= depth) return nullptr;
    const int32_t index = (x >> 5) + (z >> 5) * width;
    {
        // Only the lookup is locked here. On a miss, loadEntry locks again and rechecks, so a cell
        // loaded by another thread in between is not loaded twice.
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto found = cache.find(index);
        if (found != cache.end()) return found->second;
    }
    // The loading flag is raised only on a cache miss.
    ScreenBuffer::setLoading(true);
    std::shared_ptr<MapArchiveEntry> entry = loadEntry(x, z, index);
    ScreenBuffer::setLoading(false);
    return entry;
}

std::shared_ptr<TileStack> MapArchive::getFloors(int16_t x, int16_t z) {
    std::shared_ptr<MapArchiveEntry> entry = getEntry(x, z);
    if (!entry) return nullptr;
    // Masking gives the tile's coordinates within the cell the entry covers.
    return entry->getFloors(x & MapArchiveEntry::GRID_MASK, z & MapArchiveEntry::GRID_MASK);
}

int64_t MapArchive::recordEnd(int32_t offset, int64_t fileSize) const {
    // Example: sortedOffsets {0, 96, 400} and a 1000-byte file. The record at 96 ends at 400, and
    // the one at 400 ends at 1000. An offset past the file's end gives a negative length.
    auto next = std::upper_bound(sortedOffsets.begin(), sortedOffsets.end(), offset);
    return next == sortedOffsets.end() ? fileSize : std::min<int64_t>(*next, fileSize);
}

std::shared_ptr<MapArchiveEntry> MapArchive::loadEntry(int16_t x, int16_t z, int32_t index) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto found = cache.find(index);
    if (found != cache.end()) return found->second;
    // Eviction runs before the new cell is added and drops only distant cells, so the cache can
    // stay above the limit when every cached cell is near the player.
    if (static_cast<int64_t>(cache.size()) >= MAX_CACHE_ENTRIES()) clearCache();

    const int32_t offset = getOffset(index);
    std::shared_ptr<MapArchiveEntry> entry;
    if (offset != EMPTY_ENTRY) {
        std::vector<uint8_t> bytes;
        try {
            // Each load opens its own descriptor, and pread reads at absolute offsets, so no file
            // position is shared between loads.
            const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) throw IOException("cannot open '" + name + "': " + std::strerror(errno));
            struct stat info {};
            if (::fstat(fd, &info) != 0) {
                int code = errno;
                ::close(fd);
                throw IOException("cannot read '" + name + "': " + std::strerror(code));
            }
            // Records carry no length field; each one runs to the next larger table offset or to
            // the file's end.
            const int64_t recordBytes = recordEnd(offset, info.st_size) - offset;
            if (recordBytes > MAX_CELL_RECORD)
                Logger::println("MapArchive '" + name + "': the record of cell " + std::to_string(index) +
                                    " at offset " + std::to_string(offset) + " runs " + std::to_string(recordBytes) +
                                    " bytes, more than the " + std::to_string(MAX_CELL_RECORD) +
                                    " read for one cell (a chosen bound, not what a cell can hold);"
                                    " it is read no further",
                                Logger::ERROR);
            // A zero or negative length leaves bytes empty, and decodeCell, which throws on data
            // that ends early, then leaves the cell empty.
            if (recordBytes > 0) {
                bytes.resize(static_cast<size_t>(std::min(recordBytes, MAX_CELL_RECORD)));
                size_t done = 0;
                while (done < bytes.size()) {
                    // Loops because pread may return fewer bytes than asked. EINTR retries the
                    // read, and 0 means the file is now shorter than fstat reported.
                    ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) {
                        int code = errno;
                        ::close(fd);
                        throw IOException("cannot read '" + name + "': " + (n == 0 ? "file shrank" : std::strerror(code)));
                    }
                    done += static_cast<size_t>(n);
                }
            }
            ::close(fd);
        } catch (const std::exception& e) {
            // The archive itself cannot be read: nothing of the map can be trusted.
            Logger::println(e);
            Logger::println("could not load entry: " + std::to_string(x) + "/" + std::to_string(z) +
                                ", index: " + std::to_string(index),
                            Logger::INFO);
            // Only read failures end the process; decode failures are caught below and leave the
            // cell empty.
            zun::tools::Fatal::exit(-1);
        }
        try {
            // Each cell load asks the model cache once per distinct path.
            std::unordered_map<std::string, std::shared_ptr<Model>> seen;
            // Captures seen by reference, which is valid because the loader is used only within
            // this decodeCell call. A null model is remembered too, and readModel turns it into a
            // throw.
            ModelLoader loader = [&seen](const std::string& path) {
                auto hit = seen.find(path);
                if (hit != seen.end()) return hit->second;
                auto model = Model::loadModel(path);
                seen.emplace(path, model);
                return model;
            };
            CellRecord record = decodeCell(bytes.data(), bytes.size(), loader);
            // True when the summed requests of this cell's emitters exceed MAX_CELL_PARTICLES,
            // meaning some emitter got fewer slots than it asked for.
            if (record.particleSlots.clamped())
                Logger::println("MapArchive '" + name + "': the emitters of cell " + std::to_string(index) + " at " +
                                    std::to_string(x & ~MapArchiveEntry::GRID_MASK) + "/" +
                                    std::to_string(z & ~MapArchiveEntry::GRID_MASK) + " ask for " +
                                    std::to_string(record.particleSlots.asked) + " particles; they get " +
                                    std::to_string(MAX_CELL_PARTICLES) + " together",
                                Logger::WARNING);
            ModelEntryList models;
            models.insertModelEntries(std::move(record.models));
            entry = std::make_shared<MapArchiveEntry>(x, z, index, std::move(models), std::move(record.lights),
                                                      std::move(record.particles));
        } catch (const std::exception& e) {
            Logger::println(e);
            Logger::println("MapArchive '" + name + "': the record of cell " + std::to_string(index) + " at offset " +
                                std::to_string(offset) + " is corrupt; the cell stays empty",
                            Logger::ERROR);
        }
    }
    // Empty cells, corrupt records and cells beyond the table all get the sized empty entry. It is
    // cached too, so their bytes are not read again.
    if (!entry) entry = std::make_shared<MapArchiveEntry>(x, z, mapWidth, mapDepth, index);
    // The lock has been held since the lookup above, so the index is still absent and emplace
    // inserts.
    cache.emplace(index, entry);
    return entry;
}

MapArchive::CellRecord MapArchive::decodeCell(const uint8_t* data, size_t size, const ModelLoader& loader) {
    BigEndianCursor in(data, size);
    // The version comes from each record, not from mapVersion, and decides which fields follow.
    const int32_t version = in.readInt();
    CellRecord record;
    // The order is fixed: the sections follow each other with no offsets between them.
    readModelEntryList(in, version, loader, record.models);
    readLights(in, version, record.lights);
    readParticles(in, version, record.particles, record.particleSlots);

    // Entries another cell already placed at the same spot with the same model
    // and kind become that shared object; the rest join the loaded entries.
    std::vector<ModelEntryList::Entry> fresh;
    fresh.reserve(record.models.size());
    for (auto& entry : record.models) {
        // Several loaded entries can compare equal to this one. The scan goes down, then up, from
        // the hit until compareTo differs, and takes the first one of the same kind.
        int32_t at = loadedModelEntries.binarySearch(*entry);
        ModelEntryList::Entry shared;
        if (at >= 0) {
            const auto& all = loadedModelEntries.elements();
            for (int32_t i = at; i >= 0 && !shared && all[static_cast<size_t>(i)]->compareTo(*entry) == 0; --i)
                if (sameKind(*all[static_cast<size_t>(i)], *entry)) shared = all[static_cast<size_t>(i)];
            for (size_t i = static_cast<size_t>(at) + 1; i < all.size() && !shared && all[i]->compareTo(*entry) == 0; ++i)
                if (sameKind(*all[i], *entry)) shared = all[i];
        }
        if (shared) {
            // Replacing the element makes this cell hold the very object another cell already
            // holds.
            entry = shared;
        } else {
            fresh.push_back(entry);
        }
    }
    // Only entries without a shared match are added, so each object appears in loadedModelEntries
    // once.
    MapEntryCore::sortByDrawOrder(fresh);
    loadedModelEntries.merge(std::move(fresh));
    // The cell's own list, now mixing shared and fresh entries, is sorted for drawing.
    MapEntryCore::sortByDrawOrder(record.models);
    return record;
}

void MapArchive::readModelEntryList(BigEndianCursor& in, int32_t version, const ModelLoader& loader,
                                    std::vector<ModelEntryList::Entry>& out) {
    const int16_t count = in.readShort();
    const size_t minimum = MIN_MODEL_RECORD + (version >= WITH_FLAGS_VERSION ? 4 : 0);
    // Checks that count records of at least minimum bytes remain before reserving, so a huge count
    // in a short record throws instead of allocating.
    in.require(count, minimum);
    out.reserve(out.size() + static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n) {
        const float u = readPosition(in);
        const float v = readPosition(in);
        const int32_t y = in.readInt();
        // Records before WITH_FLAGS_VERSION have no flags word, so their entries take the plain
        // branch.
        const int32_t flags = version >= WITH_FLAGS_VERSION ? in.readInt() : 0;
        std::shared_ptr<Model> model = readModel(in, loader);
        ModelEntryList::Entry entry;
        // The flags are tested in order, and only the first match reads its extra payload:
        // SHAPE_SHIFTER, then INDOOR_TRIGGER, then PORTAL. HAS_GROUPS is checked independently
        // below.
        if ((flags & MapEntryConstants::SHAPE_SHIFTER) != 0) {
            std::shared_ptr<Model> alternate = readModel(in, loader);
            entry = ModelEntry::getInstance(std::move(model), u, v, y, std::nullopt, std::move(alternate));
        } else if ((flags & MapEntryConstants::INDOOR_TRIGGER) != 0) {
            // Stored as an int in the file and cut to 16 bits.
            const auto group = static_cast<int16_t>(in.readInt());
            entry = ModelEntry::getInstance(std::move(model), u, v, y, std::nullopt, group);
        } else if ((flags & MapEntryConstants::PORTAL) != 0) {
            const int16_t spawnPointsID = in.readShort();
            const int16_t points = in.readShort();
            // Older portals have no destination map index, so 0 is used. Each of their spawn
            // points also starts with 2 skipped bytes, taking 10 bytes instead of 8.
            const int16_t dstMapIndex = version >= WITH_REAL_PORTALS ? in.readShort() : 0;
            const size_t pointBytes = SPAWN_POINT + (version >= WITH_REAL_PORTALS ? 0 : 2);
            in.require(points, pointBytes);
            std::vector<MapCoords3D> spawnPoints;
            spawnPoints.reserve(static_cast<size_t>(points));
            for (int32_t i = 0; i < points; ++i) {
                if (version < WITH_REAL_PORTALS) in.skip(2);
                const int16_t px = in.readShort();
                const int32_t py = in.readInt();
                const int16_t pz = in.readShort();
                spawnPoints.emplace_back(px, py, pz);
            }
            entry = ModelEntry::getInstance(std::move(model), u, v, y, std::nullopt, dstMapIndex, spawnPointsID,
                                            std::move(spawnPoints));
        } else {
            entry = ModelEntry::getInstance(flags, std::move(model), u, v, y, std::nullopt);
        }
        if ((flags & MapEntryConstants::HAS_GROUPS) != 0) {
            // A zero or negative count reads no groups.
            const int16_t groups = in.readShort();
            if (groups > 0) {
                in.require(groups, 4);
                for (int32_t i = 0; i < groups; ++i) entry->addGroup(static_cast<int16_t>(in.readInt()));
            }
        }
        out.push_back(std::move(entry));
    }
}

void MapArchive::readLights(BigEndianCursor& in, int32_t version, std::vector<MapArchiveEntry::LightPtr>& out) {
    // Older records have no light section, and the cursor is not advanced.
    if (version < WITH_LIGHTS_VERSION) return;
    const int16_t count = in.readShort();
    in.require(count, LIGHT_RECORD);
    out.reserve(out.size() + static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n) {
        const float x = in.readFloat();
        const float y = in.readFloat();
        const float z = in.readFloat();
        const int16_t dr = in.readShort();
        const int16_t dg = in.readShort();
        const int16_t db = in.readShort();
        const int16_t radius = in.readShort();
        // For records older than WITH_LIGHT_RADIUS, the value read is replaced by
        // DEFAULT_LIGHT_RADIUS.
        out.push_back(std::make_shared<Light>(x, y, z, dr, dg, db,
                                              version >= WITH_LIGHT_RADIUS ? radius : DEFAULT_LIGHT_RADIUS));
    }
}

// Separate locals fix the read order as x, y, z; the evaluation order of constructor arguments is
// unspecified.
Vector3D MapArchive::readVector3D(BigEndianCursor& in) {
    const float x = in.readFloat();
    const float y = in.readFloat();
    const float z = in.readFloat();
    return Vector3D(x, y, z);
}

void MapArchive::readParticles(BigEndianCursor& in, int32_t version, std::vector<MapArchiveEntry::ParticlePtr>& out,
                               ParticleBudget& budget) {
    if (version < WITH_PARTICLES_VERSION) return;
    const int16_t count = in.readShort();
    // Checked before reserving, for the same reason as in readModelEntryList.
    in.require(count, MIN_EMITTER_RECORD);
    out.reserve(out.size() + static_cast<size_t>(count));
    for (int32_t n = 0; n < count; ++n) {
        std::vector<int16_t> groupIDs;
        // From WITH_PARTICLE_GROUPS on, an emitter record starts with its group ids.
        if (version >= WITH_PARTICLE_GROUPS) {
            const int16_t groups = in.readShort();
            if (groups > 0) {
                in.require(groups, 2);
                groupIDs.reserve(static_cast<size_t>(groups));
                for (int32_t i = 0; i < groups; ++i) groupIDs.push_back(in.readShort());
            }
        }
        const float x = in.readFloat();
        // y is an int and lies between x and z; ParticleEffect takes the position as (x, z, y).
        const int32_t y = in.readInt();
        const float z = in.readFloat();
        const std::string bitmapName = in.readText();
        const float rate = in.readFloat();
        const int16_t loops = in.readShort();
        const int16_t maxParticles = in.readShort();
        const Vector3D origin = readVector3D(in);
        const Vector3D noise = readVector3D(in);
        const Vector3D rotation = readVector3D(in);
        const Vector3D velocity = readVector3D(in);
        const Vector3D velocityNoise = readVector3D(in);
        const float velocityLength = in.readFloat();
        const float velocityLengthNoise = version >= WITH_PART_SPEED_NOISE ? in.readFloat() : 0.0f;
        const Vector3D acceleration = readVector3D(in);
        const Vector3D rotationVelocity = readVector3D(in);
        const Vector3D rotationAcceleration = readVector3D(in);
        const float alphaStart = in.readFloat();
        const float alphaVelocity = in.readFloat();
        const float alphaAcceleration = in.readFloat();
        const float sizeStart = in.readFloat();
        const float sizeNoise = version >= WITH_PART_SIZE_NOISE ? in.readFloat() : 0.0f;
        const float sizeVelocity = in.readFloat();
        const float sizeAcceleration = in.readFloat();
        const int32_t lifeTime = in.readInt();
        const float lifeNoise = in.readFloat();

        // The whole record is read before anything is built, so a short record throws without side effects.
        const int32_t wanted = std::clamp<int32_t>(maxParticles, 0, Emitter::MAX_POOL_SIZE);
        // Example: with left = 300 and wanted = 500, the emitter gets 300, left drops to 0 and
        // asked grows by 500; every later emitter gets 0. A negative maxParticles counts as 0.
        const int32_t granted = std::min(wanted, budget.left);
        budget.left -= granted;
        budget.asked += wanted;
        // Within the budget the emitter gets the record's own value (and applies its own cap).
        auto emitter =
            std::make_unique<Emitter>(origin, noise, rotation, rate, granted == wanted ? maxParticles : granted, loops);
        emitter->setParticlePositionVelocity(velocity.x, velocity.y, velocity.z, velocityLength,
                                             velocityLengthNoise);
        emitter->setParticlePositionVelNoise(velocityNoise.x, velocityNoise.y, velocityNoise.z);
        emitter->setParticlePositionAxel(acceleration.x, acceleration.y, acceleration.z);
        emitter->setParticleRotationVelocity(rotationVelocity.x, rotationVelocity.y, rotationVelocity.z);
        emitter->setParticleRotationAxel(rotationAcceleration.x, rotationAcceleration.y, rotationAcceleration.z);
        emitter->setParticleAlphaStart(alphaStart);
        emitter->setParticleAlphaVelocity(alphaVelocity);
        emitter->setParticleAlphaAxel(alphaAcceleration);
        emitter->setParticleSizeStart(sizeStart);
        emitter->setParticleSizeNoise(sizeNoise);
        emitter->setParticleSizeVelocity(sizeVelocity);
        emitter->setParticleSizeAxel(sizeAcceleration);
        emitter->setLifeTime(lifeTime);
        emitter->setLifeNoise(lifeNoise);
        auto effect = std::make_shared<ParticleEffect>(x, z, y, std::move(emitter), bitmapName, true);
        effect->setGroupIDs(&groupIDs);
        out.push_back(std::move(effect));
    }
}

void MapArchive::clearCache() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The player tile is read once, under the lock.
    const MapCoords2D player = currentPlayerTile();
    const int32_t px = player.x, pz = player.z;
    for (auto it = cache.begin(); it != cache.end();) {
        // The distance is measured from the tile that first loaded the cell. Example: a cell
        // loaded through x = 40 survives while the player's x is within 8 .. 72.
        const int32_t dx = it->second->getX() - px;
        const int32_t dz = it->second->getZ() - pz;
        if (dx < -32 || dx > 32 || dz < -32 || dz > 32) {
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after eviction, so the pruning sees the reduced cache.
    clearEntryList();
}

void MapArchive::clearEntryList() {
    loadedModelEntries.retain([this](const ModelEntryList::Entry& e) { return isModelEntryStillLoaded(*e); });
}

bool MapArchive::isModelEntryStillLoaded(const ModelEntry& entry) const {
    // Uses the same half-tile shift as calcIndex, saturated to 16 bits.
    const int32_t u = toShort(entry.getU() + 0.5f);
    const int32_t v = toShort(entry.getV() + 0.5f);
    const auto& model = entry.getModel();
    // Example: u = 70, v = 10, model 40 x 8. cz takes only 0 (limit 18), and cx takes 64 and 96
    // (limit 110), so cells (2, 0) and (3, 0) are checked. A null model has size 0 and finds a
    // cell only when u and v are not multiples of 32.
    const int64_t w = model ? model->getWidth() : 0;
    const int64_t d = model ? model->getDepth() : 0;
    // Only cells of the grid: a tile beyond a row must not name a cell of the next row.
    for (int64_t cz = v & ~31; cz < v + d; cz += 32) {
        for (int64_t cx = u & ~31; cx < u + w; cx += 32) {
            if (cx < 0 || cz < 0 || (cx >> 5) >= width || (cz >> 5) >= depth) continue;
            if (cache.count(static_cast<int32_t>((cx >> 5) + (cz >> 5) * width)) != 0) return true;
        }
    }
    return false;
}

}  // namespace zun::kestavel
