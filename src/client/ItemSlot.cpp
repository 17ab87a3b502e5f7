#include "client/ItemSlot.h"

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/SlotMouseListener.h"
#include "gui/KWLabel.h"
#include "kestavel/Item.h"
#include "kestavel/Player.h"

namespace quilmar::client {

namespace {

std::weak_ptr<zun::kestavel::Item>& lastChecked() {
    static std::weak_ptr<zun::kestavel::Item> item;
    return item;
}

}  // namespace

ItemSlot::ItemSlot(ItemPtr holder, int16_t slotIndex) : KWSlot(false), owner(std::move(holder)), index(slotIndex) {
    setBgColor(BG_NORMAL);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setVerticalAlignment(zun::gui::KWLabel::BOTTOM_ALIGN);
    setHorizontalAlignment(zun::gui::KWLabel::CENTER);
    addActionListener(this);
    if (EngineFrame::SML) addMouseListener(EngineFrame::SML.get());
    setSize(WIDTH, HEIGHT);
}

ItemSlot::~ItemSlot() { SlotMouseListener::forgetSlot(this); }

void ItemSlot::paint(zun::kestavel::FrameBuffer& fb) { KWSlot::paint(fb); }

bool ItemSlot::isDropTarget(int32_t x, int32_t y, int32_t mods) { return KWSlot::isDropTarget(x, y, mods); }

void ItemSlot::setContentObject(ContentPtr object) { KWSlot::setContentObject(std::move(object)); }

void ItemSlot::actionPerformed(zun::gui::event::KWActionEvent&) {}

void ItemSlot::dragItem(const std::shared_ptr<zun::kestavel::Player>&, const ItemPtr&, int16_t) {}

void ItemSlot::updateMenge(const ItemPtr& item) {
    if (item && item->getMenge() > 1)
        setText(std::to_string(item->getMenge()));
    else
        setText(std::nullopt);
}

bool ItemSlot::isTradeslot() const { return false; }

int16_t ItemSlot::getIndex() const { return index; }

ItemSlot::ItemPtr ItemSlot::getItem() const { return itemOf(getContent()); }

ItemSlot::ItemPtr ItemSlot::itemOf(const ContentPtr& content) {
    if (!content) return nullptr;
    return ItemPtr(content, static_cast<zun::kestavel::Item*>(content.get()));
}

ItemSlot::ItemPtr ItemSlot::getLastCheckedItem() { return lastChecked().lock(); }

void ItemSlot::resetForTests() { lastChecked().reset(); }

}  // namespace quilmar::client
