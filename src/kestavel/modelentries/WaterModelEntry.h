#pragma once

#include "kestavel/modelentries/ModelEntry.h"

namespace zun::kestavel::modelentries {

// A model entry whose floor elements are water.
class WaterModelEntry : public ModelEntry {
public:
    using ModelEntry::ModelEntry;

    int32_t getFlags() const override;
};

}  // namespace zun::kestavel::modelentries
