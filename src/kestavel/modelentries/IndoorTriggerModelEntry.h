#pragma once

#include "kestavel/modelentries/ModelEntry.h"

namespace zun::kestavel::modelentries {

// A model entry that switches the indoor display of the map entries of its group.
class IndoorTriggerModelEntry : public ModelEntry {
public:
    IndoorTriggerModelEntry(ModelPtr model, float u, float v, int32_t y, const Groups& groupIDs, int16_t groupID)
        : ModelEntry(std::move(model), u, v, y, groupIDs), groupID(groupID) {}

    int32_t getFlags() const override;
    int16_t getGroupID() const { return groupID; }

private:
    int16_t groupID;
};

}  // namespace zun::kestavel::modelentries
