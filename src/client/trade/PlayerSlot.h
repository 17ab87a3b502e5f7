#pragma once

#include <cstdint>
#include <memory>

#include "client/ItemSlot.h"

namespace quilmar::client::trade {

class TradePanel;

// An own offer slot of the trade window. Its slot index is its trade slot
// number (-1..-6). A dropped item is offered to the partner but stays where it
// lies in the inventory, marked as offered.
class PlayerSlot : public ItemSlot {
public:
    static constexpr uint32_t BGCOLOR = 0x9D333333u;

    PlayerSlot(int16_t slot, TradePanel* tradepanel);
    ~PlayerSlot() override;

    // Takes an item that is not offered yet in any own offer slot.
    bool isDropTarget(int32_t x, int32_t y, int32_t mods) override;
    bool isDragSource() const override;
    // A drop offers the item to the partner; then the item-slot handling.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    bool isTradeslot() const override;

    // Empties the slot; its item is no longer marked as offered.
    virtual void reset();
    // Tells the server the offer of this slot is withdrawn.
    virtual void clearItemAtTradepartner();
    virtual void setTradeStatus(int8_t status);

private:
    TradePanel* tradepanel;
    // The item this slot offered last, unmarked when another item replaces it.
    ItemPtr offered;
};

}  // namespace quilmar::client::trade
