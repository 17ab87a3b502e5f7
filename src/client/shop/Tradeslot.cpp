/*
 * Acts as the shop's sell slot: an ItemSlot with no owner and index -1 that accepts dropped items,
 * refuses shop items and pointer buttons, and cannot be dragged from. It keeps the dropped item in
 * its own item field, which SellPanel reads through getItem. Dropping a different item asks the
 * server for the sale price and resets the sell part's mode.
 */
#include "client/shop/Tradeslot.h"

#include "client/EngineFrame.h"
#include "client/shop/SellPanel.h"
#include "client/shop/ShopPanel.h"
#include "core/constants/NpcConstants.h"
#include "gui/KWPointer.h"
#include "kestavel/Item.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::shop {

Tradeslot::Tradeslot() : ItemSlot(nullptr, -1) {}

Tradeslot::~Tradeslot() = default;

bool Tradeslot::isDropTarget(int32_t, int32_t, int32_t) {
    const auto& pointer = zun::gui::KWPointer::getInstance();
    if (pointer->isContentButton()) return false;
    ItemPtr carried = itemOf(pointer->getContent());
    // An empty pointer passes; only a carried shop item is refused.
    return !carried || !carried->isShopItem();
}

void Tradeslot::actionPerformed(zun::gui::event::KWActionEvent& event) {
    if (getDndEvent() == DROP_EVENT) {
        if (ItemPtr q = ItemSlot::getItem()) {
            setFgBitmap(q->getThumbnailSmall());
            // Dropping an item with the same id again only refreshes the kept pointer and sends no
            // new price request.
            if (item && item->getID() == q->getID()) {
                item = q;
            } else {
                if (EngineFrame::sed != nullptr)
                    EngineFrame::sed->requestPrice(ShopPanel::getNpcId(), q->getID(),
                                                   quilmar::core::constants::NpcConstants::BUY_PRICE);
                // Called while item still holds the previous item, so resetButtons stores that
                // earlier item's id.
                SellPanel::resetButtons();
                item = q;
            }
        }
    }
    // The base handling runs afterwards for every event.
    ItemSlot::actionPerformed(event);
}

bool Tradeslot::isDragSource() const { return false; }

bool Tradeslot::isTradeslot() const { return true; }

Tradeslot::ItemPtr Tradeslot::getItem() const { return item; }

void Tradeslot::reset() {
    // Clears the content, the picture, the count text and the kept item, so getItem returns null
    // afterwards.
    setContent(nullptr);
    setFgBitmap(nullptr);
    setText(std::nullopt);
    item = nullptr;
    repaint();
}

}  // namespace quilmar::client::shop
