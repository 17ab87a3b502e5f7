#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
}

namespace quilmar::client::trade {

class PlayerSlot;
class TradePanel;

// One own offer position: the offer slot and its small clear button.
class PlayerSlotElement : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    // slot: the trade slot number -1..-6.
    PlayerSlotElement(int16_t slot, TradePanel* tradepanel);
    ~PlayerSlotElement() override;

    virtual std::shared_ptr<PlayerSlot> getPlayerSlot();
    // The clear button withdraws the offer of a slot that holds an item.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    const std::shared_ptr<zun::gui::KWButton>& getDelete() const { return deleteButton; }

private:
    // The button that withdraws the slot's offer.
    std::shared_ptr<zun::gui::KWButton> deleteButton;
    std::shared_ptr<PlayerSlot> playerSlot;
};

}  // namespace quilmar::client::trade
