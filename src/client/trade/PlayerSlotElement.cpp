/*
 * Pairs one own offer slot with a small clear button over its top right corner. A click on the
 * button withdraws the offer in three steps: clear the slot locally, tell the server, then set the
 * trade status back to no agreement.
 */
#include "client/trade/PlayerSlotElement.h"

#include "client/GUIConstants.h"
#include "client/trade/PlayerSlot.h"
#include "core/TradeStatus.h"
#include "gui/KWButton.h"

namespace quilmar::client::trade {

PlayerSlotElement::PlayerSlotElement(int16_t slot, TradePanel* tradepanel) {
    setBgColor(0);
    setBorder(nullptr);
    setSize(48, 48);
    playerSlot = std::make_shared<PlayerSlot>(slot, tradepanel);
    playerSlot->setBounds(0, 0, 48, 48);
    deleteButton = std::make_shared<zun::gui::KWButton>(GUIConstants::CLEARSLOT());
    // At x 35 with width 12, the button ends at 47, inside the slot's 48-pixel square.
    deleteButton->setBounds(35, 1, 12, 12);
    deleteButton->addActionListener(this);
    add(playerSlot);
    add(deleteButton);
}

PlayerSlotElement::~PlayerSlotElement() = default;

std::shared_ptr<PlayerSlot> PlayerSlotElement::getPlayerSlot() { return playerSlot; }

void PlayerSlotElement::actionPerformed(zun::gui::event::KWActionEvent& event) {
    // Events from other sources are ignored, and an empty slot has nothing to withdraw.
    if (event.getSource() != static_cast<const void*>(deleteButton.get())) return;
    if (!playerSlot->getItem()) return;
    playerSlot->reset();
    playerSlot->clearItemAtTradepartner();
    // Any change to the offer voids an earlier OK, so both handshake buttons return to their
    // starting state.
    playerSlot->setTradeStatus(quilmar::core::TradeStatus::NO_OK);
}

}  // namespace quilmar::client::trade
