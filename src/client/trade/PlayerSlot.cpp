/*
 * Handles one own offer slot of the trade window. A drop marks the item as offered, shows its
 * picture and quantity, and sends the offer with this slot's negative index; reset removes the
 * marking. Drop acceptance asks the trade panel whether any own slot already holds the item, so
 * the same item cannot fill two slots.
 */
#include "client/trade/PlayerSlot.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/trade/TradePanel.h"
#include "gui/KWPointer.h"
#include "kestavel/Item.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::trade {

PlayerSlot::PlayerSlot(int16_t slot, TradePanel* panel) : ItemSlot(nullptr, slot), tradepanel(panel) {}

PlayerSlot::~PlayerSlot() = default;

bool PlayerSlot::isDropTarget(int32_t, int32_t, int32_t) {
    const auto& pointer = zun::gui::KWPointer::getInstance();
    // Buttons on the pointer are never accepted, and neither is content that is not an item.
    if (pointer->isContentButton()) return false;
    ItemPtr item = itemOf(pointer->getContent());
    if (!item) return false;
    // Without a trade panel any item is accepted.
    return tradepanel == nullptr || !tradepanel->checkItem(item->getID());
}

bool PlayerSlot::isDragSource() const { return false; }

bool PlayerSlot::isTradeslot() const { return true; }

void PlayerSlot::actionPerformed(zun::gui::event::KWActionEvent& event) {
    if (getDndEvent() == DROP_EVENT) {
        if (ItemPtr item = getItem()) {
            // The offer this one replaces is no longer offered.
            if (offered && offered != item) offered->setTradeSlot(false);
            offered = item;
            setFgBitmap(item->getThumbnailSmall());
            item->setTradeSlot(true);
            if (item->getMenge() > 1) setText(std::to_string(item->getMenge()));
            else setText(std::nullopt);
            // The server gets the negative slot index, for example -3 for the third position.
            if (EngineFrame::sed != nullptr) EngineFrame::sed->sendTradeItem(item->getID(), index);
        }
    }
    // The base handling runs for every event, dropped or not, after any offer has been sent.
    ItemSlot::actionPerformed(event);
}

void PlayerSlot::reset() {
    // The current content and the last offer are unmarked separately, because they need not be the
    // same item.
    if (ItemPtr item = getItem()) item->setTradeSlot(false);
    if (offered) offered->setTradeSlot(false);
    offered = nullptr;
    setContent(nullptr);
    setFgBitmap(nullptr);
    setText(std::nullopt);
    setBgColor(BGCOLOR);
    repaint();
}

void PlayerSlot::clearItemAtTradepartner() {
    // ~index maps -1..-6 to 0..5; for example, ~(-3) = 2, which is the same zero-based range that
    // TradePanel::resetTradeItem uses.
    if (EngineFrame::sed != nullptr) EngineFrame::sed->resetTradeItem(static_cast<int16_t>(~index));
}

void PlayerSlot::setTradeStatus(int8_t status) {
    if (tradepanel != nullptr) tradepanel->setTradestatus(status);
}

}  // namespace quilmar::client::trade
