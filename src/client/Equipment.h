#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWBar;
class KWLabel;
}  // namespace zun::gui
namespace zun::kestavel {
class Item;
}

namespace quilmar::client {

class ItemSlot;

// The equipment window: the player's 13 character slot views, the structure
// bars of the armour and weapon slots, the carrying-capacity bar and the money.
class Equipment : public zun::gui::KWContainer {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    static constexpr int32_t SLOTS = 13;

    // Adds the views EngineFrame::ITEM_SLOTS, which must exist already.
    Equipment();

    void setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot);
    // The view EngineFrame::ITEM_SLOTS[slotIndex]; an index outside 0..12 is logged and ignored.
    void setSlot(const ItemPtr& item, int32_t slotIndex);
    // EngineFrame::ITEM_SLOTS[index], or null outside 0..12.
    std::shared_ptr<ItemSlot> getSlot(int32_t index);
    // While shown: maximum the carrying capacity, value the carried weight.
    void updateCapacityBar();
    // Showing the window refreshes the capacity bar.
    void setVisible(bool visible) override;
    // Structure bar `index` shows sp; slots without a bar are ignored.
    void updateStructurePoints(int16_t index, int16_t sp);
    // "Money " + the player's money.
    void updateMoney();
    // "Left capacity: " + the remaining carrying capacity.
    std::optional<std::string> getToolTip() const override;

    const std::shared_ptr<zun::gui::KWBar>& getStructureBar(int32_t index) const { return structureBars.at(index); }
    const std::shared_ptr<zun::gui::KWBar>& getCapacityBar() const { return capacityBar; }
    const std::shared_ptr<zun::gui::KWLabel>& getMoneyLabel() const { return money; }

private:
    std::shared_ptr<zun::gui::KWLabel> money;
    std::array<std::shared_ptr<zun::gui::KWBar>, SLOTS> structureBars;
    std::shared_ptr<zun::gui::KWBar> capacityBar;
};

}  // namespace quilmar::client
