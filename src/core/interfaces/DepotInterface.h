#pragma once

#include <cstdint>

#include "core/interfaces/ContainerInterface.h"

namespace quilmar::core::interfaces {

// A container with a limit on the objects it holds.
class DepotInterface : public virtual ContainerInterface {
public:
    // The most objects, counted as by getNumberOfItems, the depot may hold.
    virtual int32_t getNumberOfMaxItems() const = 0;
};

}  // namespace quilmar::core::interfaces
