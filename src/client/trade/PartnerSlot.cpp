/*
 * Shows one item the trade partner offers and opens it in the information window on a left click.
 * A static pointer tracks the selected partner slot. Selecting another slot gives the old one its
 * normal background, and the destructor clears the pointer if the selected slot is destroyed.
 */
#include "client/trade/PartnerSlot.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/InfoPanel.h"
#include "client/SlotMouseListener.h"
#include "gui/event/KWEvent.h"
#include "kestavel/Item.h"

namespace quilmar::client::trade {

PartnerSlot::PartnerSlot() {
    setSize(48, 48);
    setHorizontalAlignment(CENTER);
    setVerticalAlignment(BOTTOM_ALIGN);
    setBgColor(BGCOLOR);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    // The slot listens to its own mouse events, so mouseReleased below handles clicks on it.
    addMouseListener(this);
}

PartnerSlot::~PartnerSlot() {
    // Without this the static selection would keep pointing at a destroyed slot.
    if (selectedPartnerSlot == this) selectedPartnerSlot = nullptr;
}

void PartnerSlot::setItem(const ItemPtr& newItem) {
    if (!newItem) {
        reset();
        return;
    }
    setFgBitmap(newItem->getThumbnailSmall());
    item = newItem;
    // A stack shows its quantity; a single item shows none (not the text of an earlier offer).
    if (newItem->getMenge() > 1) setText(std::to_string(newItem->getMenge()));
    else setText(std::nullopt);
    repaint();
}

void PartnerSlot::reset() {
    setFgBitmap(nullptr);
    item = nullptr;
    setText(std::nullopt);
    repaint();
}

void PartnerSlot::mousePressed(zun::gui::KWComponent*, int32_t, int32_t, int32_t) {}

void PartnerSlot::mouseReleased(zun::gui::KWComponent*, int32_t, int32_t, int32_t mods) {
    // Only a release of the left button counts; other buttons leave the selection and the
    // information window alone.
    if ((mods & zun::gui::event::KWEvent::LEFT_BUTTON_MASK) == 0) return;
    // Any earlier item-slot selection is cleared first, so only this slot shows as selected.
    SlotMouseListener::unselectOldItem();
    const auto& info = EngineFrame::infoPanel;
    if (item) {
        setSelectedPartnerSlot(this);
        setBgColor(SELECTED_BGCOLOR);
        repaint();
        if (info) {
            if (!info->isVisible()) info->setVisible(true);
            info->setPanel(item, false);
        }
    } else if (info) {
        info->setVisible(false);
    }
}

void PartnerSlot::setSelectedPartnerSlot(PartnerSlot* slot) {
    // Reselecting the same slot keeps its selected colour.
    if (selectedPartnerSlot != nullptr && selectedPartnerSlot != slot) {
        selectedPartnerSlot->setBgColor(BGCOLOR);
        selectedPartnerSlot->repaint();
    }
    selectedPartnerSlot = slot;
}

}  // namespace quilmar::client::trade
