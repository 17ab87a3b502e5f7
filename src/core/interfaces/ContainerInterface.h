#pragma once

#include <cstdint>
#include <memory>

#include "core/interfaces/ItemInterface.h"

namespace quilmar::core::interfaces {

// A world object with slots that hold other objects.
class ContainerInterface : public virtual ItemInterface {
public:
    // The slot is empty, or holds a non-unique object of item's type (stacking).
    virtual bool isFree(int32_t slot, const ItemInterface& item) const = 0;
    virtual bool isDepot() const = 0;
    // Occupied slots; a nested container counts 1 plus its own number of items.
    virtual int32_t getNumberOfItems() const = 0;
    virtual int32_t getMaxSlots() const = 0;
    // The object in the slot, or null.
    virtual std::shared_ptr<ItemInterface> get(int32_t slot) const = 0;
};

}  // namespace quilmar::core::interfaces
