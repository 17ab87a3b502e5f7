#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWScrollPane;
}
namespace zun::kestavel {
class Container;
class Item;
}  // namespace zun::kestavel

namespace quilmar::client {

class ItemSlot;

// The inventory window: the player's bag slots from 10 on, scrollable.
class Inventory : public zun::gui::KWContainer {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;
    using ContainerPtr = std::shared_ptr<zun::kestavel::Container>;

    static constexpr int32_t WIDTH = 501;
    static constexpr int32_t HEIGHT = 200;
    // Bag slots below this index are shown by the hot item bar.
    static constexpr int32_t FIRST_SLOT = 10;

    Inventory();

    void setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot);
    void setSlot(const ItemPtr& item, int32_t slotIndex);
    // The view of bag slot index (10 and up), or null when there is none.
    std::shared_ptr<ItemSlot> getSlot(int32_t index);
    const ContainerPtr& getContainer() const { return container; }
    // Rebuilds the views for the bag's slots from 10 on (none for a null bag).
    void setContainer(const ContainerPtr& bag);
    void clear();
    void show();
    void hide();

    const std::shared_ptr<zun::gui::KWContainer>& getBagSlots() const { return bagslots; }
    const std::shared_ptr<zun::gui::KWScrollPane>& getScroll() const { return scroll; }

private:
    std::shared_ptr<zun::gui::KWContainer> bagslots;
    std::shared_ptr<zun::gui::KWScrollPane> scroll;
    ContainerPtr container;
};

}  // namespace quilmar::client
