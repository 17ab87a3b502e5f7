#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/MapEntryCore.h"
#include "core/lists/SortedShortArray.h"
#include "core/util/MapCoords3D.h"

namespace zun::kestavel {
class Model;
}

namespace zun::kestavel::modelentries {

// A sprite model placed on a map by the map archive: tile position u, v
// (map x and z), height y, the model and optional 16-bit group ids. The kinds
// (shape shifter, water, indoor trigger, portal) derive from it.
class ModelEntry : public quilmar::core::MapEntryCore {
public:
    using ModelPtr = std::shared_ptr<zun::kestavel::Model>;
    using Ptr = std::shared_ptr<ModelEntry>;
    using Groups = std::optional<std::vector<int16_t>>;

    ModelEntry(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs);
    ~ModelEntry() override = default;

    // A WaterModelEntry when flags has WATER, else a plain entry; other bits are ignored.
    static Ptr getInstance(int32_t flags, ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs);
    // A ShapeShifterModelEntry.
    static Ptr getInstance(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs,
                           ModelPtr alternateModel);
    // An IndoorTriggerModelEntry.
    static Ptr getInstance(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs, int16_t groupID);
    // A PortalModelEntry.
    static Ptr getInstance(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs, int16_t dstMapIndex,
                           int16_t spawnPointsID, std::vector<quilmar::core::util::MapCoords3D> spawnPoints);
    // A copy of the entry, of the same kind, with its model, place, groups and kind data.
    static Ptr getInstance(const ModelEntry& entry);

    bool needsRedraw() const final;
    float getU() const final { return u; }
    float getV() const final { return v; }
    int32_t getY() const final { return y; }
    int32_t getDepth() const final;
    int32_t getShadowDepth() const final;
    // Forgets the drawn screen state so that the next frame draws the entry again.
    void forceRedraw() override;
    const std::vector<int32_t>* getBoundingBox() const override { return nullptr; }
    void advanceFrame(int64_t, bool, const quilmar::core::math::TileView&) override {}
    int32_t getFlags() const override { return 0; }
    const std::vector<int16_t>* getGroupIDs() const override;
    bool isPartOfGroup(int16_t group) const override;
    std::shared_ptr<zun::kestavel::Model> getModel() const final { return model; }
    // The model without a copy of its pointer.
    const ModelPtr& modelRef() const { return model; }
    bool isItem() const final { return false; }
    bool isLight() const override { return false; }
    bool isTile() const override { return true; }
    bool isParticle() const override { return false; }
    bool isPointer() const override { return false; }

    void setU(float value) { u = value, ++placeChanges; }
    void setV(float value) { v = value, ++placeChanges; }
    void setY(int32_t value) { y = value, ++placeChanges; }
    // Counts the entries made, moved and regrouped, so that placements and occlusion
    // codes worked out earlier can tell they are stale.
    static inline uint64_t placeChanges = 0;
    void clearGroups() { groupIDs.reset(), ++placeChanges; }
    // Adds the group in order; a group already present is refused with a WARNING.
    void addGroup(int16_t group);

protected:
    float u;
    float v;
    int32_t y;
    ModelPtr model;
    std::unique_ptr<quilmar::core::lists::SortedShortArray> groupIDs;
};

// The entry's groups as given to a factory (none when it has none).
ModelEntry::Groups groupsOf(const ModelEntry& entry);

}  // namespace zun::kestavel::modelentries
