#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWSlot.h"
#include "gui/event/KWActionListener.h"

namespace zun::kestavel {
class Container;
class Item;
class Player;
}  // namespace zun::kestavel

namespace quilmar::client {

// The view of one place where an item can lie: a character slot of the local
// player, a bag or container slot, and (through subclasses) the trade and shop
// slots. It knows the object that holds the slot and the slot index, merges
// stacks dropped onto it and turns the toolkit's drag-and-drop events into
// model moves and requests.
class ItemSlot : public zun::gui::KWSlot, public zun::gui::event::KWActionListener {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    static constexpr int32_t WIDTH = 48;
    static constexpr int32_t HEIGHT = 48;

    // Background colours of paint().
    static constexpr uint32_t BG_NORMAL = 0x9D333333u;
    static constexpr uint32_t BG_SELECTED = 0x9D336633u;
    static constexpr uint32_t BG_TRADE = 0x802020D0u;
    static constexpr uint32_t BG_TRADE_SELECTED = 0x9D3366F3u;
    static constexpr uint32_t BG_BLOCKED = 0x9D660000u;

    // owner: the local player, a container, or null (trade and shop slots).
    ItemSlot(ItemPtr owner, int16_t index);
    ~ItemSlot() override;

    // Chooses the background colour, then paints as a slot.
    void paint(zun::kestavel::FrameBuffer& fb) override;
    // Whether the item in the pointer may be dropped here; shows a refusal text
    // on the status line once per refused item.
    bool isDropTarget(int32_t x, int32_t y, int32_t mods) override;
    // Puts an item into the slot; an item dropped onto a stack of its type is
    // merged into that stack (request sent, dropped item removed).
    void setContentObject(ContentPtr object) override;
    // The slot's drag-and-drop handler.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    // Takes the item out of the owner's slot when a drag starts; the item keeps
    // its owner and index so that an abort can put it back.
    virtual void dragItem(const std::shared_ptr<zun::kestavel::Player>& player, const ItemPtr& owner, int16_t index);
    // The slot text: the quantity when greater than 1, else none.
    virtual void updateMenge(const ItemPtr& item);
    // False; the trade offer and shop sell slots answer true.
    virtual bool isTradeslot() const;
    virtual int16_t getIndex() const;

    const ItemPtr& getOwner() const { return owner; }
    // The item shown, or null.
    ItemPtr getItem() const;

    // A dragged or slot content as an item: the pointer and the slots carry
    // items as shared Items converted to shared_ptr<void>.
    static ItemPtr itemOf(const ContentPtr& content);
    // How many slot views a window gives a container: slot indexes travel as
    // 16 bits, so slots beyond them get no view (logged with the window's name).
    static int32_t viewCount(const zun::kestavel::Container& container, const char* window);
    // The dragged item for which a refusal text was shown last (tests).
    static ItemPtr getLastCheckedItem();
    static void resetForTests();

protected:
    ItemPtr owner;
    int16_t index;
};

}  // namespace quilmar::client
