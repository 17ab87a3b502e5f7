/*
 * Implements placed sprite-model entries and the factories that pick their kind. The overloads of
 * getInstance choose a subclass from a WATER flag or from the extra arguments given. The copying
 * overload reads getFlags to decide which factory to call. The static counter placeChanges goes up
 * on construction and on every change of place or groups. Portals look for a usable spawn point
 * through the default collision object.
 */
#include "kestavel/modelentries/ModelEntry.h"
#include "kestavel/Map.h"

#include "core/World.h"
#include "core/collision/CollisionInterface.h"
#include "core/constants/MapEntryConstants.h"
#include "kestavel/Model.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"
#include "kestavel/modelentries/PortalModelEntry.h"
#include "kestavel/modelentries/ShapeShifterModelEntry.h"
#include "kestavel/modelentries/WaterModelEntry.h"

namespace zun::kestavel::modelentries {

using quilmar::core::constants::MapEntryConstants;

// Groups go in one at a time through addGroup, which keeps them sorted and bumps placeChanges
// again for each group.
ModelEntry::ModelEntry(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs)
    : u(u), v(v), y(y), model(std::move(model)) {
    // A new entry may take the place in memory of one that went; placements kept by address are stale.
    ++placeChanges;
    if (groupIDs)
        for (int16_t group : *groupIDs) addGroup(group);
}

// Only the WATER bit is tested; any other flag value gives a plain entry.
ModelEntry::Ptr ModelEntry::getInstance(int32_t flags, ModelPtr model, float u, float v, int32_t y,
                                        const Groups& groupIDs) {
    if ((flags & MapEntryConstants::WATER) != 0)
        return std::make_shared<WaterModelEntry>(std::move(model), u, v, y, groupIDs);
    return std::make_shared<ModelEntry>(std::move(model), u, v, y, groupIDs);
}

ModelEntry::Ptr ModelEntry::getInstance(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs,
                                        ModelPtr alternateModel) {
    return std::make_shared<ShapeShifterModelEntry>(std::move(model), u, v, y, groupIDs, std::move(alternateModel));
}

ModelEntry::Ptr ModelEntry::getInstance(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs,
                                        int16_t groupID) {
    return std::make_shared<IndoorTriggerModelEntry>(std::move(model), u, v, y, groupIDs, groupID);
}

ModelEntry::Ptr ModelEntry::getInstance(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs,
                                        int16_t dstMapIndex, int16_t spawnPointsID,
                                        std::vector<quilmar::core::util::MapCoords3D> spawnPoints) {
    return std::make_shared<PortalModelEntry>(std::move(model), u, v, y, groupIDs, dstMapIndex, spawnPointsID,
                                              std::move(spawnPoints));
}

// The static_casts rely on each subclass's getFlags returning only its own constant, as defined
// below. The checks run in the order shape shifter, indoor trigger, portal. A WaterModelEntry
// (WATER) or a plain entry (0) falls through to the flags factory and comes back as the same kind.
ModelEntry::Ptr ModelEntry::getInstance(const ModelEntry& entry) {
    const int32_t flags = entry.getFlags();
    // The group ids are copied into a vector so the new entry gets its own group array. The model
    // pointers are shared, not duplicated.
    const Groups groups = groupsOf(entry);
    if ((flags & MapEntryConstants::SHAPE_SHIFTER) != 0)
        return getInstance(entry.model, entry.u, entry.v, entry.y, groups,
                           static_cast<const ShapeShifterModelEntry&>(entry).getAlternateModel());
    if ((flags & MapEntryConstants::INDOOR_TRIGGER) != 0)
        return getInstance(entry.model, entry.u, entry.v, entry.y, groups,
                           static_cast<const IndoorTriggerModelEntry&>(entry).getGroupID());
    if ((flags & MapEntryConstants::PORTAL) != 0) {
        const auto& portal = static_cast<const PortalModelEntry&>(entry);
        return getInstance(entry.model, entry.u, entry.v, entry.y, groups, portal.getDstMapIndex(),
                           portal.getSpawnPointsID(), portal.getSpawnPoints());
    }
    return getInstance(flags, entry.model, entry.u, entry.v, entry.y, groups);
}

// A null group array gives nullopt; otherwise a copy of the sorted ids is returned.
ModelEntry::Groups groupsOf(const ModelEntry& entry) {
    const std::vector<int16_t>* ids = entry.getGroupIDs();
    if (ids == nullptr) return std::nullopt;
    return *ids;
}

// Also redraws when the occlusion has changed since the last draw.
bool ModelEntry::needsRedraw() const {
    return MapEntryCore::needsRedraw() || screenCoords.occlusion != screenCoords.lastOcclusion;
}

// An entry without a model reports depth 0; the shadow depth below does the same.
int32_t ModelEntry::getDepth() const { return model ? model->getDepth() : 0; }

int32_t ModelEntry::getShadowDepth() const { return model ? model->getShadowDepth() : 0; }

// Resets the drawn state, then marks the entry on the map again.
void ModelEntry::forceRedraw() {
    resetScreenState();
    Map::markEntryOnMap(-1, *this);
}

// Points into the array's own storage, so the pointer is valid only until the groups change or are
// cleared.
const std::vector<int16_t>* ModelEntry::getGroupIDs() const { return groupIDs ? &groupIDs->values() : nullptr; }

bool ModelEntry::isPartOfGroup(int16_t group) const { return groupIDs && groupIDs->contains(group); }

void ModelEntry::addGroup(int16_t group) {
    // The array is created on the first group, so entries without groups keep a null pointer.
    if (!groupIDs) groupIDs = std::make_unique<quilmar::core::lists::SortedShortArray>(0);
    groupIDs->add(group);
    // Counted after every call, whether or not the array took the group.
    ++placeChanges;
}

int32_t ShapeShifterModelEntry::getFlags() const { return MapEntryConstants::SHAPE_SHIFTER; }

int32_t WaterModelEntry::getFlags() const { return MapEntryConstants::WATER; }

int32_t IndoorTriggerModelEntry::getFlags() const { return MapEntryConstants::INDOOR_TRIGGER; }

int32_t PortalModelEntry::getFlags() const { return MapEntryConstants::PORTAL; }

// Tries the spawn points in stored order. A point that collides is skipped. One that fits at its
// own height is returned as it is, and any other reached height gives a copy at that height.
// Example: a point with y 10 that reaches 12 returns (x, 12, z).
std::optional<PortalModelEntry::SpawnPoint> PortalModelEntry::findSpawnPoint(
    const quilmar::core::interfaces::ItemInterface& item) const {
    using quilmar::core::collision::CollisionInterface;
    for (const SpawnPoint& point : spawnPoints) {
        int32_t reached = CollisionInterface::DEFAULT_COL().isPutable(quilmar::core::World::getWorld(), item,
                                                                      dstMapIndex, point.x, point.z, point.y);
        if (reached == CollisionInterface::COLLISION) continue;
        if (reached == point.y) return point;
        return SpawnPoint(point.x, reached, point.z);
    }
    // Returned when every point collides or there are no spawn points.
    return std::nullopt;
}

}  // namespace zun::kestavel::modelentries
