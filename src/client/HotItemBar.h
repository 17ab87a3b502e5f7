#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"

namespace zun::kestavel {
class Container;
class Item;
}  // namespace zun::kestavel

namespace quilmar::client {

class ItemSlot;

// The always-shown bar of the first ten slots of the player's bag.
class HotItemBar : public zun::gui::KWContainer {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;
    using ContainerPtr = std::shared_ptr<zun::kestavel::Container>;

    static constexpr int32_t SLOTS = 10;

    HotItemBar();

    // slot.setContent(item) and, for an item, its small thumbnail; repaints.
    void setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot);
    // The same for the view of bag slot slotIndex; an index without a view is logged and ignored.
    void setSlot(const ItemPtr& item, int32_t slotIndex);
    // The view of bag slot index (0..9), or null when there is none.
    std::shared_ptr<ItemSlot> getSlot(int32_t index);
    const ContainerPtr& getContainer() const { return container; }
    // Rebuilds the views for the bag's slots 0..9 (none for a null bag).
    void setContainer(const ContainerPtr& bag);
    // Forgets the bag and removes every view.
    void clear();

private:
    ContainerPtr container;
};

}  // namespace quilmar::client
