#pragma once

#include <cstdint>
#include <vector>

#include "core/interfaces/ItemInterface.h"

namespace quilmar::core::interfaces {

class WeaponInterface : public virtual ItemInterface {
public:
    // The further character slots a two-handed weapon occupies, or null.
    virtual const std::vector<int8_t>* getSecondSlots() const = 0;
};

}  // namespace quilmar::core::interfaces
