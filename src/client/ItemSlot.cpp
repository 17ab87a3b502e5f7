/*
 * Views of a single item place and the drag-and-drop logic behind them. When a drag starts,
 * dragItem takes the item out of its owner's slot. While the pointer hovers, isDropTarget decides
 * by price, stack size and the player's put rules. setContentObject merges a dropped item into an
 * equal stack. On a drop, actionPerformed moves the item in the model, tells the server and
 * refreshes the other windows reached through EngineFrame's statics. A failed drop hands the item
 * back through the slot mouse listener. The weak pointer behind lastChecked is shared by all
 * slots, so one refusal text is shown per dragged item.
 */
#include "client/ItemSlot.h"

#include <cxxabi.h>

#include <cstdlib>
#include <algorithm>
#include <limits>
#include <string>
#include <typeinfo>

#include "client/ContainerPanel.h"
#include "client/EngineFrame.h"
#include "client/Equipment.h"
#include "client/GUIConstants.h"
#include "client/HotItemBar.h"
#include "client/Inventory.h"
#include "client/SlotHooks.h"
#include "client/SlotMouseListener.h"
#include "client/StatusPanel.h"
#include "client/TorchQueue.h"
#include "core/CharacterSlots.h"
#include "core/collision/CollisionInterface.h"
#include "gui/KWLabel.h"
#include "gui/KWPointer.h"
#include "gui/event/KWActionEvent.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "kestavel/Torch.h"
#include "kestavel/Weapon.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client {

using quilmar::core::CharacterSlots;
using quilmar::core::collision::CollisionInterface;
using zun::gui::KWPointer;
using zun::kestavel::Container;
using zun::kestavel::Item;
using zun::kestavel::Kestavel;
using zun::kestavel::Player;
using zun::tools::Logger;

namespace {

// Shared by every slot: the last dragged item whose refusal text went to the status line. It is
// kept weak so it never keeps the item alive. Once the item is gone, lock() yields null and a new
// refusal is shown again.
std::weak_ptr<Item>& lastChecked() {
    static std::weak_ptr<Item> item;
    return item;
}

// The largest quantity a stack can hold (the quantity travels as 16 bits).
constexpr int32_t MAX_MENGE = std::numeric_limits<int16_t>::max();

// __cxa_demangle returns a malloc'd buffer and status 0 on success; on any failure the raw mangled
// name is kept. Freeing a null pointer does nothing, so the free is correct on both paths.
std::string demangled(const char* name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && text != nullptr ? text : name;
    std::free(text);
    return result;
}

// Yields null for a null item or for one that does not report being a container.
std::shared_ptr<Container> asContainer(const std::shared_ptr<Item>& item) {
    return item && item->isContainer() ? std::dynamic_pointer_cast<Container>(item) : nullptr;
}

// Whether n can be merged into the stack o: another object of the same type.
bool stacks(const Item& o, const Item& n) { return &o != &n && o.getType() == n.getType() && !o.isUnique(); }

// Buying by drop: the player pays the shop's price for the item at once.
void payFor(const Item& item, const std::shared_ptr<Item>& npc) {
    // A missing NPC prices with id 0. The money is reduced at once with no check here;
    // affordability is tested in isDropTarget. The money display gets the price narrowed to 32
    // bits.
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    const int64_t price = SlotHooks::sellPrice(npc ? npc->getID() : 0, item.getID());
    if (player) player->setMoney(player->getMoney() - price);
    EngineFrame::updateMoney(static_cast<int32_t>(price), item.getTypeName().value_or(""));
}

}  // namespace

// Registers itself as its own action listener so the toolkit's drag-and-drop events reach
// actionPerformed. The shared slot mouse listener is attached only when EngineFrame has created
// one.
ItemSlot::ItemSlot(ItemPtr holder, int16_t slotIndex) : KWSlot(false), owner(std::move(holder)), index(slotIndex) {
    setBgColor(BG_NORMAL);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setVerticalAlignment(zun::gui::KWLabel::BOTTOM_ALIGN);
    setHorizontalAlignment(zun::gui::KWLabel::CENTER);
    addActionListener(this);
    if (EngineFrame::SML) addMouseListener(EngineFrame::SML.get());
    setSize(WIDTH, HEIGHT);
}

// The slot mouse listener tracks slots by raw pointer (paint compares the selected slot by
// address), so it must forget this one before its memory goes.
ItemSlot::~ItemSlot() { SlotMouseListener::forgetSlot(this); }

void ItemSlot::paint(zun::kestavel::FrameBuffer& fb) {
    ItemPtr item = getItem();
    // Colour priority: an item in a trade slot first, then the selection, then a slot of the
    // player that the equipped weapon's requiresSlot claims.
    const bool selected = SlotMouseListener::getSelectedSlot() == this;
    uint32_t colour = BG_NORMAL;
    if (item && item->isInTradeSlot())
        colour = selected ? BG_TRADE_SELECTED : BG_TRADE;
    else if (selected)
        colour = BG_SELECTED;
    else if (owner && owner->isPlayer()) {
        // The weapon is read from the global weapon slot view, not from the owner, so without that
        // view no slot shows as blocked.
        const std::shared_ptr<ItemSlot>& weaponView = EngineFrame::ITEM_SLOTS[CharacterSlots::WEAPON];
        ItemPtr weapon = weaponView ? weaponView->getItem() : nullptr;
        // Any weapon kind, distance weapons included, as the put rule counts it.
        auto* w = dynamic_cast<zun::kestavel::Weapon*>(weapon.get());
        if (w != nullptr && w->requiresSlot(index)) colour = BG_BLOCKED;
    }
    setBgColor(colour);
    KWSlot::paint(fb);
}

bool ItemSlot::isDropTarget(int32_t, int32_t, int32_t) {
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    // A button in the pointer is not an item and is never accepted here.
    if (pointer->isContentButton()) return false;
    ItemPtr item = itemOf(pointer->getContent());
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    if (!item || !player) return false;
    // Shop items are paid on drop. A price of -1 means the shop does not sell the item; a player
    // with less money than the price is refused.
    if (item->isShopItem()) {
        const auto* npc = dynamic_cast<const Item*>(item->getRootOwner());
        const int64_t price = SlotHooks::sellPrice(npc != nullptr ? npc->getID() : 0, item->getID());
        if (price == -1 || player->getMoney() < price) return false;
    }
    // A merge whose quantity would not fit into 16 bits is refused, so the
    // dropped stack goes back instead of wrapping or being cut.
    if (ItemPtr present = getItem(); present && !isTradeslot() && stacks(*present, *item) &&
                                     static_cast<int32_t>(present->getMenge()) + item->getMenge() > MAX_MENGE)
        return false;
    // code is OK or a negative refusal code. skillCounts says whether a missing skill is worth
    // telling the player, which holds only for the player's own slots.
    int32_t code;
    bool skillCounts;
    if (owner && owner->isPlayer()) {
        code = player->isPutable(*item, static_cast<int32_t>(index));
        skillCounts = true;
    } else if (std::shared_ptr<Container> container = asContainer(owner)) {
        code = player->isPutable(*item, *container, index);
        skillCounts = false;
    } else {
        // A slot whose owner is neither the player nor a container accepts nothing here.
        return false;
    }
    if (code == CollisionInterface::OK) return true;
    const bool shown = code == CollisionInterface::TOO_HEAVY || (skillCounts && code == CollisionInterface::NO_PROPER_SKILL);
    // Remembering the item stops repeated hover checks from writing the same text to the status
    // line again and again.
    if (shown && lastChecked().lock() != item) {
        if (EngineFrame::statusPanel)
            EngineFrame::statusPanel->update(std::string(CollisionInterface::ERRORS[static_cast<size_t>(-code - 1)]));
        lastChecked() = item;
    }
    return false;
}

void ItemSlot::setContentObject(ContentPtr object) {
    // Trade slots, and emptying the slot, go straight to the toolkit without merging or requests.
    if (isTradeslot() || !object) {
        KWSlot::setContentObject(std::move(object));
        return;
    }
    ItemPtr n = itemOf(object);
    ItemPtr o = getItem();
    // Only a different object of the same non-unique type is merged.
    if (!o || o == n || !stacks(*o, *n)) {
        // An empty slot, the same object again, or a view refreshed with
        // another object: nothing to merge.
        updateMenge(n);
        KWSlot::setContentObject(std::move(object));
        return;
    }
    // The server hears of the merge first. A shop item is bought into this slot and paid here; any
    // other item is moved onto this slot's index. Either request names the container's id, or is
    // sent as a player slot. With no dispatcher, only the local model changes.
    zun::network::client::ServerEventDispatcher* sed = EngineFrame::sed;
    std::shared_ptr<Container> container = asContainer(owner);
    const bool toPlayer = owner && owner->isPlayer();
    if (n->isShopItem()) {
        ItemPtr npc = n->getOwnerItem();
        payFor(*n, npc);
        if (sed != nullptr && npc) {
            if (container)
                sed->buy(npc->getID(), n->getID(), container->getID(), index);
            else if (toPlayer)
                sed->buy(npc->getID(), n->getID(), index);
        }
    } else if (sed != nullptr) {
        if (container)
            sed->setPosition(n->getID(), container->getID(), index);
        else if (toPlayer)
            sed->setPosition(n->getID(), index);
    }
    // Summed in 32 bits so two 16-bit quantities cannot wrap. For example, 30000 + 5000 = 35000 is
    // held at 32767 and logged.
    const int32_t sum = static_cast<int32_t>(o->getMenge()) + n->getMenge();
    if (sum > MAX_MENGE)
        Logger::println("ItemSlot.setContent: stack " + std::to_string(o->getID()) + " held at " +
                            std::to_string(MAX_MENGE) + " instead of " + std::to_string(sum),
                        Logger::WARNING);
    o->setMenge(static_cast<int16_t>(sum > MAX_MENGE ? MAX_MENGE : sum));
    // The dropped object is removed, and the slot keeps showing the stack o in its place.
    EngineFrame::removeItem(n);
    updateMenge(o);
    KWSlot::setContentObject(o);
}

void ItemSlot::actionPerformed(zun::gui::event::KWActionEvent&) {
    Logger::println("++++++++++++++++++++++++++ " + demangled(typeid(*this).name()) +
                        ".actionPerformed ++++++++++++++++++++++",
                    Logger::DEBUG);
    const std::shared_ptr<KWPointer>& pointer = KWPointer::getInstance();
    std::shared_ptr<Player> player = Kestavel::getEngine()->getPlayer();
    // Only DROP_EVENT falls through to the move below. A drag takes the item out of its place. A
    // failed drop hands the pointer's item (null when the pointer holds a button) to the listener
    // to restore. Other events are ignored.
    switch (getDndEvent()) {
        case DRAG_EVENT: {
            ItemPtr item = itemOf(pointer->getContent());
            if (item) pointer->setBgBitmap(item->getThumbnail());
            dragItem(player, owner, index);
            return;
        }
        case DROP_FAILURE:
            if (EngineFrame::SML)
                EngineFrame::SML->abortItemMove(*pointer,
                                                pointer->isContentButton() ? nullptr : itemOf(pointer->getContent()));
            return;
        case DROP_EVENT:
            break;
        default:
            return;
    }
    ItemPtr item = getItem();
    // An empty slot after a drop means there is nothing to move.
    if (!item) return;
    zun::network::client::ServerEventDispatcher* sed = EngineFrame::sed;
    std::shared_ptr<Container> container = asContainer(owner);

    // A burning torch put into a container goes out.
    if (item->isTorch() && container) {
        auto torch = std::dynamic_pointer_cast<zun::kestavel::Torch>(item);
        // The light is stopped on the server, removed from the torch queue and cleared on the
        // torch, then the info view is refreshed.
        if (torch && torch->isBurning()) {
            if (sed != nullptr) sed->extinguishLight(torch->getID());
            if (EngineFrame::TORCH_QUEUE) EngineFrame::TORCH_QUEUE->remove(*torch);
            torch->setLight(nullptr);
            SlotHooks::refreshInfo();
        }
    }
    // The trade and shop slots have recorded the offer; the item goes back.
    if (isTradeslot()) {
        // The slot shows the carried item's thumbnail, then the move is aborted so the item
        // returns to where it was dragged from.
        ItemPtr carried = itemOf(pointer->getContent());
        setFgBitmap(carried ? carried->getThumbnailSmall() : nullptr);
        if (EngineFrame::SML) EngineFrame::SML->abortItemMove(*pointer, carried);
        return;
    }
    // Buying by drop: the server sends the bought item.
    if (item->isShopItem()) {
        ItemPtr npc = item->getOwnerItem();
        payFor(*item, npc);
        // The slot is emptied because the bought item is not placed locally; it arrives from the
        // server.
        KWSlot::setContentObject(nullptr);
        if (sed != nullptr && npc) {
            if (container)
                sed->buy(npc->getID(), item->getID(), container->getID(), index);
            else if (owner && owner->isPlayer())
                sed->buy(npc->getID(), item->getID(), index);
        }
        return;
    }
    // Read before setPos, so this is the former owner, whose loot window is closed.
    EngineFrame::closeLootContainer(item->getOwnerItem());
    // With no owner nothing is moved, so no position request goes out below.
    const bool moved = owner ? item->setPos(owner, index) : false;
    setFgBitmap(item->getThumbnailSmall());
    repaint();

    const bool toLocalPlayer = EngineFrame::isLocalPlayer(owner.get());
    // A container put into the local player's bag slot becomes the bag shown by the hot item bar
    // and the inventory, and is marked open.
    if (toLocalPlayer && index == CharacterSlots::BAG && item->isContainer()) {
        std::shared_ptr<Container> bag = asContainer(item);
        if (EngineFrame::hotItems) EngineFrame::hotItems->setContainer(bag);
        if (EngineFrame::inventory) EngineFrame::inventory->setContainer(bag);
        bag->setOpen(true);
    }
    if (moved && sed != nullptr) {
        if (container)
            sed->setPosition(item->getID(), container->getID(), index);
        else if (owner && owner->isPlayer())
            sed->setPosition(item->getID(), index);
    }
    // The spell list, capacity bar and structure points depend on what the player carries, so they
    // are refreshed after each move.
    SlotHooks::refreshSpells();
    if (EngineFrame::equipment) EngineFrame::equipment->updateCapacityBar();
    const bool nowPlayers = EngineFrame::isLocalPlayer(item->getOwnerItem().get());
    // The structure points shown follow the item's slot index after the move.
    if (nowPlayers && CharacterSlots::hasStructurePoints(item->getSlotIndex()) && EngineFrame::equipment)
        EngineFrame::equipment->updateStructurePoints(item->getSlotIndex(), item->getStructurePoints());
    // Equipping a distance weapon releases the attack button and stops the running attack.
    if (nowPlayers && item->isDistanceWeapon() && index == CharacterSlots::WEAPON) {
        SlotHooks::releaseAttackButton();
        EngineFrame::stopAttack();
    }
    // A container put into the player's bag slot is closed in whichever panel shows it. The
    // primary panel is tried first, and the secondary panel only if the primary did not close it.
    if (owner && owner->isPlayer() && index == CharacterSlots::BAG) {
        if (!EngineFrame::PRIM_PANEL || !EngineFrame::PRIM_PANEL->close(item->getID()))
            if (EngineFrame::SEC_PANEL) EngineFrame::SEC_PANEL->close(item->getID());
    }
}

void ItemSlot::dragItem(const std::shared_ptr<Player>& player, const ItemPtr& holder, int16_t slotIndex) {
    Logger::println("<Itemslot>  owner : " + (holder ? std::to_string(holder->getID()) : std::string("null")) +
                        "\tindex : " + std::to_string(slotIndex),
                    Logger::DEBUG);
    // Containers and characters are emptied through their own setSlot; any other owner is left as
    // it is.
    if (std::shared_ptr<Container> container = asContainer(holder)) {
        container->setSlot(nullptr, slotIndex);
    } else if (holder && holder->isPlayer()) {
        if (auto character = std::dynamic_pointer_cast<zun::kestavel::Character>(holder))
            character->setSlot(nullptr, slotIndex);
    }
    // Only the local player's own slots affect the bag windows, the attack and the slot graphics.
    const bool local = holder && player && holder.get() == static_cast<Item*>(player.get());
    if (local) {
        // Taking the bag away empties the hot item bar and the inventory, since both show that
        // bag.
        if (slotIndex == CharacterSlots::BAG) {
            if (EngineFrame::hotItems) EngineFrame::hotItems->clear();
            if (EngineFrame::inventory) EngineFrame::inventory->clear();
        } else if (slotIndex == CharacterSlots::WEAPON) {
            Logger::println("Waffe wird gewechselt ------> stopAttack", Logger::INFO);
            EngineFrame::stopAttack();
        }
        // An index outside the character slot range gets no default graphic, which keeps the table
        // lookup in range.
        if (slotIndex >= 0 && slotIndex < CharacterSlots::SIZE)
            setFgBitmap(Player::DEFAULT_SLOT_GFX()[static_cast<size_t>(slotIndex)]);
    }
    SlotHooks::refreshSpells();
    if (EngineFrame::equipment) {
        EngineFrame::equipment->updateCapacityBar();
        // The removed item's structure points are shown as 0.
        if (local && CharacterSlots::hasStructurePoints(slotIndex))
            EngineFrame::equipment->updateStructurePoints(slotIndex, 0);
    }
}

void ItemSlot::updateMenge(const ItemPtr& item) {
    // Quantities of 1 or less show no number.
    if (item && item->getMenge() > 1)
        setText(std::to_string(item->getMenge()));
    else
        setText(std::nullopt);
}

bool ItemSlot::isTradeslot() const { return false; }

int16_t ItemSlot::getIndex() const { return index; }

ItemSlot::ItemPtr ItemSlot::getItem() const { return itemOf(getContent()); }

int32_t ItemSlot::viewCount(const zun::kestavel::Container& container, const char* window) {
    // 16-bit indexes reach 0 to 32767, so there are at most 32768 views. A container with 40000
    // slots gets 32768 views and a warning naming the window.
    constexpr size_t LIMIT = static_cast<size_t>(std::numeric_limits<int16_t>::max()) + 1;
    const size_t n = container.getSlots().size();
    if (n > LIMIT)
        Logger::println(std::string(window) + ".setContainer: container " + std::to_string(container.getID()) + " has " +
                            std::to_string(n) + " slots, showing " + std::to_string(LIMIT),
                        Logger::WARNING);
    return static_cast<int32_t>(std::min(n, LIMIT));
}

ItemSlot::ItemPtr ItemSlot::itemOf(const ContentPtr& content) {
    if (!content) return nullptr;
    // Aliasing constructor: the result shares ownership with the content while pointing at it as
    // an Item, so it stays valid while either is held. The content must hold an Item, since the
    // cast is not checked.
    return ItemPtr(content, static_cast<Item*>(content.get()));
}

ItemSlot::ItemPtr ItemSlot::getLastCheckedItem() { return lastChecked().lock(); }

// Clears the shared refusal memory so each test starts with no remembered item.
void ItemSlot::resetForTests() { lastChecked().reset(); }

}  // namespace quilmar::client
