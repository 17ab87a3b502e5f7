#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWFont;
class KWLabel;
class KWSlot;
}  // namespace zun::gui
namespace zun::kestavel {
class Item;
class Npc;
}  // namespace zun::kestavel

namespace quilmar::client::shop {

// One catalogue entry: the shop item in a slot that keeps it when dragged
// from (so it can be bought any number of times) and its price below.
class Shopslot : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t HEIGHT = 64;

    // Makes the shop item (owned by the NPC); throws when its type cannot be made.
    Shopslot(int64_t shopItemId, int16_t type, int16_t menge, int32_t price,
             const std::shared_ptr<zun::kestavel::Npc>& npc);
    ~Shopslot() override;

    virtual int64_t getShopItemID();
    virtual int32_t getVK();
    // A drag out of the entry shows the item's large picture in the pointer.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // The slot looks selected while it is the item slots' selected slot.
    void paint(FrameBuffer& fb) override;

    const std::shared_ptr<zun::gui::KWSlot>& getSlot() const { return slot; }
    const std::shared_ptr<zun::gui::KWLabel>& getLabel() const { return label; }
    const std::shared_ptr<zun::kestavel::Item>& getShopItem() const { return shopItem; }

private:
    std::shared_ptr<zun::gui::KWLabel> label;
    std::shared_ptr<zun::gui::KWSlot> slot;
    int32_t vk = 0;
    int64_t shopItemID = 0;
    std::shared_ptr<zun::gui::KWFont> font;
    std::shared_ptr<zun::kestavel::Item> shopItem;
};

}  // namespace quilmar::client::shop
