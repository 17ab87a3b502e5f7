#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zun::kestavel {
class Item;
}

namespace quilmar::client {

// The calls of the item slots into the information, spell, trade and shop
// windows, gathered in one place.
class SlotHooks {
public:
    SlotHooks() = delete;

    // The shop's price of a shop item, -1 when it is not for sale.
    static int64_t sellPrice(int64_t npcId, int64_t itemId);
    // Shows the object again in the information window when it is shown.
    static void refreshInfo();
    // The information window shows the item.
    static void showInfo(const std::shared_ptr<zun::kestavel::Item>& item);
    static void hideInfo();
    // The spells that can be cast depend on what the player carries.
    static void refreshSpells();
    // The information window's attack toggle is released.
    static void releaseAttackButton();
    // The default action on an item (right click).
    static void defaultAction(const std::shared_ptr<zun::kestavel::Item>& item);
    // Clears the selected spell element and the selected trade partner slot.
    static void clearOtherSelections();
    // A weight as the information window writes it.
    static std::string formatWeight(int64_t weight);
};

}  // namespace quilmar::client
