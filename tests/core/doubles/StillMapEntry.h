#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/MapEntryCore.h"

namespace testdoubles {

// A map entry that neither animates nor belongs to a group, light or model: the
// renderer's hooks answer nothing and forceRedraw forgets the drawn state. A
// test gives the place, the extent and the kind.
class StillMapEntry : public quilmar::core::MapEntryCore {
public:
    void forceRedraw() override { resetScreenState(); }
    const std::vector<int32_t>* getBoundingBox() const override { return nullptr; }
    void advanceFrame(int64_t, bool, const quilmar::core::math::TileView&) override {}
    int32_t getFlags() const override { return 0; }
    const std::vector<int16_t>* getGroupIDs() const override { return nullptr; }
    bool isPartOfGroup(int16_t) const override { return false; }
    std::shared_ptr<zun::kestavel::Model> getModel() const override { return nullptr; }
    bool isLight() const override { return false; }
    bool isParticle() const override { return false; }
    bool isPointer() const override { return false; }
};

}  // namespace testdoubles
