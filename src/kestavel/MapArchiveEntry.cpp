/*
 * Builds one map cell, either an empty cell covered by the shared empty model or a loaded cell
 * with its model entries, lights and particles, and from those entries fills the cell's 32 x 32
 * tile columns of collision elements. Both constructors snap the given tile to the cell corner and
 * then call initCollisionData, which clears every column and runs addCollisionData for each entry
 * in list order. getHomeEntries caches the entries whose own cell is this one, and rebuilds that
 * list when the shared ModelEntry::placeChanges counter has moved since it was last built.
 */
#include "kestavel/MapArchiveEntry.h"
#include "kestavel/MapArchive.h"

#include <algorithm>
#include <cmath>

#include "core/TileStack.h"
#include "core/constants/MapEntryConstants.h"
#include "kestavel/IO.h"
#include "kestavel/Model.h"
#include "kestavel/modelentries/CollisionDataWithOwner.h"
#include "kestavel/modelentries/WaterCollisionData.h"
#include "tools/Convert.h"

namespace zun::kestavel {

using quilmar::core::TileStack;
using quilmar::core::constants::MapEntryConstants;
using modelentries::ModelEntry;

namespace {
// Function-local statics: the empty model and its loaded flag are made on first call and shared by
// every cell.
std::shared_ptr<Model>& emptyModelSlot() {
    static std::shared_ptr<Model> model;
    return model;
}
bool& emptyModelLoaded() {
    static bool loaded = false;
    return loaded;
}
}  // namespace

const std::shared_ptr<Model>& MapArchiveEntry::EMPTY_MODEL() {
    // The flag is set before loading, so a load that gives null is not tried again until
    // resetForTests clears both.
    if (!emptyModelLoaded()) {
        emptyModelLoaded() = true;
        emptyModelSlot() = Model::loadModel(IO::MODELS_PATH() + "editor" + std::string(IO::SEPARATOR) + "empty.mdl");
    }
    return emptyModelSlot();
}

void MapArchiveEntry::resetForTests() {
    emptyModelLoaded() = false;
    emptyModelSlot().reset();
}

// Masking the low five bits snaps the tile to its cell corner, so x = 70 gives 64. w and d cut the
// cell at the map's edge: mapWidth 100 with corner 96 gives w = 4, and a corner at or past the
// edge gives w <= 0 and no tiles.
MapArchiveEntry::MapArchiveEntry(int16_t x, int16_t z, int32_t mapWidth, int32_t mapDepth, int32_t index)
    : index(index), x(static_cast<int16_t>(x & ~GRID_MASK)), z(static_cast<int16_t>(z & ~GRID_MASK)) {
    const int32_t w = std::min(GRID_SIZE, mapWidth - this->x);
    const int32_t d = std::min(GRID_SIZE, mapDepth - this->z);
    initEmtpyMap(w, d);
    initCollisionData();
}

MapArchiveEntry::MapArchiveEntry(int16_t x, int16_t z, int32_t index, ModelEntryList models,
                                 std::vector<LightPtr> lights, std::vector<ParticlePtr> particles)
    : index(index),
      x(static_cast<int16_t>(x & ~GRID_MASK)),
      z(static_cast<int16_t>(z & ~GRID_MASK)),
      models(std::move(models)),
      lights(std::move(lights)),
      particles(std::move(particles)) {
    initCollisionData();
}

void MapArchiveEntry::initEmtpyMap(int32_t w, int32_t d) {
    std::vector<ModelEntryList::Entry> tiles;
    if (w > 0 && d > 0) tiles.reserve(static_cast<size_t>(w) * static_cast<size_t>(d));
    // Painter's order of equal models at one height is z ascending, then x
    // descending: made in that order, the tiles need no sort.
    for (int32_t tz = 0; tz < d; ++tz)
        for (int32_t tx = w - 1; tx >= 0; --tx)
            tiles.push_back(ModelEntry::getInstance(0, EMPTY_MODEL(), static_cast<float>(x + tx),
                                                    static_cast<float>(z + tz), 0, std::nullopt));
    models.insertModelEntries(std::move(tiles));
    // The new entries change which entries belong here, so the home list is rebuilt on its next
    // read.
    homeEntriesKnown = false;
}

const std::vector<quilmar::core::MapEntryCore*>& MapArchiveEntry::getHomeEntries(const MapArchive& archive) {
    // The cache holds only while the counter matches the value it was built at; any change to that
    // shared counter makes every cell recompute its list.
    if (homeEntriesKnown && homeEntriesChanges == ModelEntry::placeChanges) return homeEntries;
    homeEntries.clear();
    for (const auto& e : models.elements())
        if (archive.calcIndex(e->getU(), e->getV()) == index) homeEntries.push_back(e.get());
    homeEntriesChanges = ModelEntry::placeChanges;
    homeEntriesKnown = true;
    return homeEntries;
}

void MapArchiveEntry::initCollisionData() {
    // Fresh stacks replace any old ones, so calling this again rebuilds the columns instead of
    // adding each element twice.
    for (auto& column : colData) column = std::make_shared<TileStack>();
    for (const auto& entry : models.elements()) addCollisionData(*entry);
}

void MapArchiveEntry::addCollisionData(const ModelEntry& entry) {
    const std::shared_ptr<Model>& model = entry.getModel();
    if (!model) return;
    // The place is rounded to the nearest tile as the floor of u + 0.5 (3.5 gives 4, -0.5 gives
    // 0), then clamped to the int16 range before it becomes the footprint's corner.
    const int32_t uStart = std::clamp(zun::tools::Convert::toInt(std::floor(entry.getU() + 0.5f)), int32_t{INT16_MIN}, int32_t{INT16_MAX});
    const int32_t vStart = std::clamp(zun::tools::Convert::toInt(std::floor(entry.getV() + 0.5f)), int32_t{INT16_MIN}, int32_t{INT16_MAX});
    const int32_t height = entry.getY();
    const int32_t flags = entry.getFlags();
    // Water wins over ownership: an owned water entry still gets plain water elements, with no
    // owner.
    const bool water = (flags & MapEntryConstants::WATER) != 0;
    const bool owned = (flags & (MapEntryConstants::SHAPE_SHIFTER | MapEntryConstants::INDOOR_TRIGGER |
                                 MapEntryConstants::PORTAL)) != 0 ||
                       entry.getGroupIDs() != nullptr;
    auto* owner = const_cast<ModelEntry*>(&entry);

    // Only the tiles of the footprint that lie in this cell.
    const int64_t z0 = std::max<int64_t>(vStart, z), z1 = std::min<int64_t>(int64_t{vStart} + model->getDepth(), z + GRID_SIZE);
    const int64_t x0 = std::max<int64_t>(uStart, x), x1 = std::min<int64_t>(int64_t{uStart} + model->getWidth(), x + GRID_SIZE);
    for (int64_t tz = z0; tz < z1; ++tz) {
        for (int64_t tx = x0; tx < x1; ++tx) {
            std::shared_ptr<TileStack> stack =
                model->getCollisionData(static_cast<int32_t>(tx - uStart), static_cast<int32_t>(tz - vStart));
            if (!stack) continue;
            // tx and tz are map tiles inside this cell, so their low five bits are the local
            // column: index = tx mod 32 + 32 * (tz mod 32).
            TileStack& column = *colData[static_cast<size_t>((tx & GRID_MASK) + ((tz & GRID_MASK) << GRID_SHIFT))];
            const int32_t n = stack->size();
            for (int32_t i = 0; i < n; ++i) {
                auto element = stack->elementAt(i);
                // The sum is made in unsigned arithmetic, so a height beyond the int32 range wraps
                // instead of being signed overflow.
                const int32_t y = static_cast<int32_t>(static_cast<uint32_t>(height) + static_cast<uint32_t>(element->getY()));
                if (water) {
                    column.add(std::make_shared<modelentries::WaterCollisionData>(y, element->getAvgHeight(),
                                                                                  element->getHeight()));
                } else if (owned) {
                    column.add(std::make_shared<modelentries::CollisionDataWithOwner>(y, element->getAvgHeight(),
                                                                                      element->getHeight(), owner));
                } else {
                    column.add(std::make_shared<modelentries::CollisionData>(y, element->getAvgHeight(),
                                                                             element->getHeight()));
                }
            }
        }
    }
}

std::shared_ptr<TileStack> MapArchiveEntry::getFloors(int32_t tx, int32_t tz) const {
    // Takes local tile coordinates only; map tiles must first be reduced with GRID_MASK.
    if (tx < 0 || tz < 0 || tx >= GRID_SIZE || tz >= GRID_SIZE) return nullptr;
    return colData[static_cast<size_t>(tx + (tz << GRID_SHIFT))];
}

}  // namespace zun::kestavel
