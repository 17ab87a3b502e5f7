#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/KWContainer.h"

namespace zun::kestavel {
class Npc;
}

namespace quilmar::client::shop {

class HeaderPanel;
class SellPanel;
class ShopItemPanel;

// The shop window of an NPC: its picture and name, its catalogue with prices
// (bought by dragging an entry onto an item slot) and the sell part, where an
// own item is sold, repaired or identified.
class ShopPanel : public zun::gui::KWContainer {
public:
    using NpcPtr = std::shared_ptr<zun::kestavel::Npc>;

    // The catalogue entries one shop shows at once; more are dropped.
    static constexpr int32_t MAX_SHOP_ITEMS = 1024;

    ShopPanel();
    ~ShopPanel() override;

    // Opens the shop of the NPC and asks the server for its catalogue.
    virtual void show(const NpcPtr& npc);
    // One catalogue entry from the server; ignored unless it is for the open
    // shop, and dropped past MAX_SHOP_ITEMS.
    virtual void addShopItem(int64_t npcId, int64_t shopItemId, int16_t type, int16_t menge, int32_t price);
    // The price of a catalogue entry of the open shop, or -1.
    virtual int32_t getSellPrice(int64_t npcId, int64_t shopItemId);
    // The server's answer to a price request.
    virtual void updateNpcPrice(int32_t price);
    // Shows the player's money.
    virtual void updateMoney();
    // The same, and tells what was just bought for how much.
    virtual void updateMoney(int32_t price, const std::string& name);

    // The open shop's NPC object id (the smallest 64-bit value without one).
    static int64_t getNpcId();
    // Hides the shop window and resets the sell part; the NPC stays.
    static void close();

    static const NpcPtr& getNpc() { return npc; }
    const std::shared_ptr<HeaderPanel>& getHeader() const { return header; }
    const std::shared_ptr<ShopItemPanel>& getShopitems() const { return shopitems; }
    const std::shared_ptr<SellPanel>& getSell() const { return sell; }

private:
    std::shared_ptr<HeaderPanel> header;
    std::shared_ptr<ShopItemPanel> shopitems;
    std::shared_ptr<SellPanel> sell;
    static inline NpcPtr npc;
    // The shop window the class-wide close() hides.
    static inline ShopPanel* instance = nullptr;
};

}  // namespace quilmar::client::shop
