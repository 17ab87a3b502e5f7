#pragma once

#include "kestavel/modelentries/ModelEntry.h"

namespace zun::kestavel::modelentries {

// A model entry with a second model that the renderer shows in its place.
class ShapeShifterModelEntry : public ModelEntry {
public:
    ShapeShifterModelEntry(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs,
                           ModelPtr alternateModel)
        : ModelEntry(std::move(model), u, v, y, groupIDs), alternateModel(std::move(alternateModel)) {}

    int32_t getFlags() const override;
    const ModelPtr& getAlternateModel() const { return alternateModel; }

private:
    ModelPtr alternateModel;
};

}  // namespace zun::kestavel::modelentries
