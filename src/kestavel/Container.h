#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/interfaces/ContainerInterface.h"
#include "kestavel/Item.h"

namespace quilmar::core::interfaces {
class PlayerInterface;
}

namespace quilmar::core::util {
class VisitedContainers;
}

namespace zun::kestavel {

// An object with slots that hold other objects: bags, chests, corpses. Its
// contents are known only between the server's announcement and close().
class Container : public Item, public virtual quilmar::core::interfaces::ContainerInterface {
public:
    // Reads the required "maxSlots" (0 or more) and takes the model's very
    // small thumbnail.
    Container(int64_t id, int16_t type);

    bool isContainer() const override { return true; }
    bool isDepot() const override { return false; }
    bool isLootContainer() const override { return false; }

    // n empty slots; a negative n is logged and taken as 0.
    virtual void setMaxSlots(int32_t n);
    // The slot is empty, or holds a non-unique object of the item's type (it
    // would stack); false for a slot outside the container.
    bool isFree(int32_t slot, const quilmar::core::interfaces::ItemInterface& item) const override;
    // Occupied slots; a nested container counts 1 plus its own number of items.
    int32_t getNumberOfItems() const override;
    virtual const std::vector<ItemPtr>& getSlots() const { return slots; }
    // Forgets the contents (unregistering them) except nested containers that
    // are open themselves, and marks the container closed.
    virtual void close();
    virtual void setOpen(bool flag);
    virtual bool isOpen() const { return open; }
    int32_t getMaxSlots() const override { return maxSlots; }
    // The object in the slot; null for an empty slot or one outside the container.
    std::shared_ptr<quilmar::core::interfaces::ItemInterface> get(int32_t slot) const override;
    ItemPtr getItemAt(int32_t slot) const;
    // Writes the slot (null empties it); a slot outside the container is logged and ignored.
    virtual void setSlot(const ItemPtr& item, int32_t slot);
    // Some slot, or a nested container's slot, holds an object with the item's id.
    virtual bool contains(const Item& item) const;
    virtual bool isOpenable(const quilmar::core::interfaces::PlayerInterface& player) const;
    // The container's own weight plus everything it holds.
    int32_t getWeight() const override;
    std::shared_ptr<zun::image::Bitmap> getThumbnailVerySmall() const { return thumbnailVerySmall; }

protected:
    void holdInSlot(const ItemPtr& item, int16_t slot) override;
    // The class name the log lines give ("zun.kestavel.Container").
    virtual std::string getQualifiedClassName() const { return "zun.kestavel.Container"; }

    int32_t maxSlots = 0;
    std::shared_ptr<zun::image::Bitmap> thumbnailVerySmall;
    std::vector<ItemPtr> slots;
    bool open = false;

private:
    // The recursive walks enter each nested container once, so a container
    // that holds itself ends the walk with a WARNING instead of looping.
    int32_t countItems(quilmar::core::util::VisitedContainers& visited, int32_t depth) const;
    int64_t sumWeight(quilmar::core::util::VisitedContainers& visited, int32_t depth) const;
    bool holds(int64_t objectId, quilmar::core::util::VisitedContainers& visited, int32_t depth) const;
};

}  // namespace zun::kestavel
