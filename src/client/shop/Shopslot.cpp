/*
 * Builds one catalogue entry: a 48-pixel KWSlot holding a newly made shop item owned by the NPC,
 * with its price in a 16-pixel label below, together making Shopslot's 64-pixel HEIGHT. The
 * constructor throws IllegalArgumentException when ItemType::createShopItem returns nothing, and
 * ShopPanel::addShopItem catches it. Drag actions come to this entry, and paint colours the slot
 * by the slot listener's current selection.
 */
#include "client/shop/Shopslot.h"

#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/SlotMouseListener.h"
#include "gui/KWLabel.h"
#include "gui/KWPointer.h"
#include "gui/KWSlot.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Item.h"
#include "kestavel/ItemType.h"
#include "kestavel/Npc.h"
#include "tools/Exception.h"

namespace quilmar::client::shop {

using zun::gui::KWLabel;
using zun::gui::KWSlot;

Shopslot::Shopslot(int64_t shopItemId, int16_t type, int16_t menge, int32_t price,
                   const std::shared_ptr<zun::kestavel::Npc>& npc)
    : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 0)),
      vk(price),
      shopItemID(shopItemId),
      font(GUIConstants::arial_8()) {
    shopItem = zun::kestavel::ItemType::createShopItem(shopItemId, type, menge);
    // Thrown before any child is built, so a failed entry is never added.
    if (!shopItem)
        throw zun::tools::IllegalArgumentException("no shop item can be made of type " + std::to_string(type));
    if (npc) shopItem->setOwner(npc);

    setBgColor(0);
    setBorder(nullptr);
    setSize(48, HEIGHT);

    slot = std::make_shared<KWSlot>(true);
    slot->setSize(48, 48);
    slot->setBgColor(GUIConstants::SLOT_BGCOLOR);
    slot->setBorder(GUIConstants::BLACK_LINE_BORDER());
    slot->setHorizontalAlignment(KWLabel::CENTER);
    slot->setVerticalAlignment(KWLabel::BOTTOM_ALIGN);
    // A count appears only for stacks above one.
    if (shopItem->getMenge() > 1) slot->setText(std::to_string(shopItem->getMenge()));
    slot->setFgBitmap(shopItem->getThumbnailSmall());
    // The mouse listener is attached only when EngineFrame has a slot listener.
    if (EngineFrame::SML) slot->addMouseListener(EngineFrame::SML.get());
    slot->addActionListener(this);
    slot->setContent(shopItem);

    label = std::make_shared<KWLabel>(std::to_string(price));
    label->setFont(font);
    label->setSize(48, 16);
    label->setBgColor(GUIConstants::SLOT_BGCOLOR);

    add(slot);
    add(label);
}

Shopslot::~Shopslot() = default;

int64_t Shopslot::getShopItemID() { return shopItemID; }

int32_t Shopslot::getVK() { return vk; }

void Shopslot::actionPerformed(zun::gui::event::KWActionEvent&) {
    // Only drag events matter here: the slot shows the small thumbnail and the pointer the full
    // one.
    if (slot->getDndEvent() == KWSlot::DRAG_EVENT)
        zun::gui::KWPointer::getInstance()->setBgBitmap(shopItem->getThumbnail());
}

void Shopslot::paint(FrameBuffer& fb) {
    // Checked on every paint, so the highlight follows the listener's selection without being told
    // of changes; the colour is set before the base class draws.
    const bool selected = SlotMouseListener::getSelectedSlot() == slot.get();
    slot->setBgColor(selected ? GUIConstants::SLOT_SELECTED_BGCOLOR : GUIConstants::SLOT_BGCOLOR);
    KWContainer::paint(fb);
}

}  // namespace quilmar::client::shop
