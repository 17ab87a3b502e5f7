/*
 * Assembles the shop window from the header, the catalogue and the sell part, stacked by a flow
 * layout, and keeps the open NPC and the window in class-wide fields. show hides overlapping
 * panels, clears the catalogue and asks the server for it. The server then feeds entries through
 * addShopItem and prices through updateNpcPrice, and addShopItem checks each entry against the
 * open NPC. The static close and getNpcId let the header and the sell part act on the shop without
 * holding it.
 */
#include "client/shop/ShopPanel.h"

#include <exception>
#include <limits>
#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/Inventory.h"
#include "client/shop/HeaderPanel.h"
#include "client/shop/SellPanel.h"
#include "client/shop/ShopItemPanel.h"
#include "client/shop/Shopslot.h"
#include "core/constants/ItemConstants.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Npc.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/CapWarning.h"
#include "tools/Logger.h"

namespace quilmar::client::shop {

using zun::tools::Logger;

ShopPanel::ShopPanel() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 0)) {
    setBgColor(GUIConstants::PANEL_BGCOLOR);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(310, 270, 500, 310);
    setVisible(false);
    header = std::make_shared<HeaderPanel>();
    shopitems = std::make_shared<ShopItemPanel>();
    sell = std::make_shared<SellPanel>();
    add(header);
    add(shopitems);
    add(sell);
    // The newest window becomes the one that close() hides.
    instance = this;
}

ShopPanel::~ShopPanel() {
    // Cleared only if no later window has taken over.
    if (instance == this) instance = nullptr;
}

void ShopPanel::show(const NpcPtr& shopNpc) {
    if (!shopNpc) return;
    EngineFrame::hideOverlappingPanels();
    npc = shopNpc;
    // Emptied before the request, so entries from the previous shop never mix with the new ones.
    shopitems->reset();
    if (EngineFrame::sed != nullptr) EngineFrame::sed->requestCatalog(npc->getID());
    // A missing name gives an empty string, which the header shows as "'s Shop".
    header->init(npc->getThumbnail(), npc->getName().value_or(""));
    if (EngineFrame::inventory) EngineFrame::inventory->show();
    setVisible(true);
    repaint();
}

void ShopPanel::addShopItem(int64_t npcId, int64_t shopItemId, int16_t type, int16_t menge, int32_t price) {
    // Entries for another NPC, or entries that arrive while no shop is open, are dropped.
    if (!npc || npcId != npc->getID()) return;
    // Shop items live outside the registry; an id of a world object would be registered.
    if (shopItemId > quilmar::core::constants::ItemConstants::FIRST_SHOP_ITEM_ID) {
        Logger::println("ShopPanel: shop item id " + std::to_string(shopItemId) + " is not a shop item id, skipped",
                        Logger::WARNING);
        return;
    }
    // Counted from the catalogue container; once 1024 entries are present, every further entry is
    // dropped and reported to one CapWarning shared by all shops.
    if (shopitems->getSlots()->getComponents().size() >= static_cast<size_t>(MAX_SHOP_ITEMS)) {
        static zun::tools::CapWarning cap("entries of one shop", MAX_SHOP_ITEMS);
        cap.dropped();
        return;
    }
    std::shared_ptr<Shopslot> slot;
    try {
        // Shopslot throws when the type cannot be made, and catching here skips only this entry.
        slot = std::make_shared<Shopslot>(shopItemId, type, menge, price, npc);
    } catch (const std::exception& e) {
        Logger::println("ShopPanel: shop item " + std::to_string(shopItemId) + " of unknown type " +
                            std::to_string(type) + " skipped: " + e.what(),
                        Logger::WARNING);
        return;
    }
    shopitems->addToShop(slot);
}

int32_t ShopPanel::getSellPrice(int64_t npcId, int64_t shopItemId) {
    // Returns -1 for another NPC or when no shop is open, the same as for an unknown entry.
    if (!npc || npcId != npc->getID()) return -1;
    return shopitems->getSellPrice(shopItemId);
}

void ShopPanel::updateNpcPrice(int32_t price) { sell->setPrice(price); }

void ShopPanel::updateMoney() {
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    if (player) sell->setMoney(std::to_string(player->getMoney()));
}

void ShopPanel::updateMoney(int32_t price, const std::string& name) {
    updateMoney();
    HeaderPanel::setInfos("you bought a " + name + " for " + std::to_string(price) + " gold");
}

int64_t ShopPanel::getNpcId() { return npc ? npc->getID() : std::numeric_limits<int64_t>::min(); }

void ShopPanel::close() {
    // The sell slot is reset even when no window exists, and the npc field is kept, so getNpcId
    // still answers.
    if (instance != nullptr) instance->setVisible(false);
    SellPanel::reset();
}

}  // namespace quilmar::client::shop
