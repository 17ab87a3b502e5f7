/*
 * Checks how the shop window builds and uses a trader's catalogue. show() records the trader's id,
 * sends a catalogue request and titles the header with the trader's name. addShopItem() then adds
 * one slot per accepted entry up to MAX_SHOP_ITEMS. It skips entries for another trader, of an
 * unknown type or with a non-shop id, and logs the last two. Entries stay out of the item registry
 * and serve price lookups. Closing hides the window and clears the header text but keeps the
 * trader id, and the next show() starts an empty catalogue.
 */
#include "client/shop/ShopPanel.h"

#include <gtest/gtest.h>

#include "client/PanelWorld.h"
#include "client/shop/HeaderPanel.h"
#include "client/shop/SellPanel.h"
#include "client/shop/ShopItemPanel.h"
#include "client/shop/Shopslot.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWSlot.h"
#include "kestavel/Item.h"
#include "kestavel/Npc.h"
#include "tools/CapWarning.h"

using quilmar::client::EngineFrame;
using quilmar::client::shop::HeaderPanel;
using quilmar::client::shop::SellPanel;
using quilmar::client::shop::ShopPanel;
using quilmar::client::shop::Shopslot;

namespace {

using Strings = std::vector<std::string>;

class ShopPanelTest : public clienttest::PanelWorld {
protected:
    // Trader 500 is named so the header title can be checked; the test that needs the catalogue
    // request opens the window itself.
    ShopPanelTest() {
        EngineFrame::shopPanel = panel;
        npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(item(500, TRADER));
        npc->setName(std::string("Tilda"));
    }
    ~ShopPanelTest() override { EngineFrame::shopPanel.reset(); }

    // Every component of the slots container is cast to Shopslot*; a component of another kind
    // would appear as nullptr.
    std::vector<Shopslot*> entries() const {
        std::vector<Shopslot*> out;
        for (const auto& c : panel->getShopitems()->getSlots()->getComponents())
            out.push_back(dynamic_cast<Shopslot*>(c.get()));
        return out;
    }

    std::shared_ptr<ShopPanel> panel = std::make_shared<ShopPanel>();
    std::shared_ptr<zun::kestavel::Npc> npc;
};

// A catalogue past the cap keeps its first entries and tells of the rest once.
TEST_F(ShopPanelTest, ACatalogueStopsAtTheShopCap) {
    panel->show(npc);
    // The cap warning has state that persists across tests; resetting it lets this test see the
    // warning even if an earlier test already triggered it.
    zun::tools::CapWarning::resetForTests();
    testsupport::LogCapture log;
    // Ids run -50001, -50002, … so the entry order can be checked from the two ends.
    for (int32_t i = 0; i < ShopPanel::MAX_SHOP_ITEMS + 3; ++i) panel->addShopItem(500, -50001 - i, GRAIN, 1, 15);
    ASSERT_EQ(entries().size(), static_cast<size_t>(ShopPanel::MAX_SHOP_ITEMS));
    EXPECT_EQ(entries().front()->getShopItemID(), -50001);
    // With a cap of 1024 the last kept entry is -50000 − 1024 = -51024, and -51025 to -51027 are
    // dropped.
    EXPECT_EQ(entries().back()->getShopItemID(), -50000 - ShopPanel::MAX_SHOP_ITEMS);
    // One warning for the three dropped.
    const std::string warning = "WARNING: entries of one shop: more than 1024 at once, the extra is dropped";
    const std::string lines = log.lines();
    ASSERT_NE(lines.find(warning), std::string::npos) << lines;
    // Equal first and last positions mean the warning appears exactly once.
    EXPECT_EQ(lines.find(warning), lines.rfind(warning));
}

TEST_F(ShopPanelTest, CatalogueTakesTheOpenShopsEntriesAndPricesThem) {
    ASSERT_TRUE(npc);
    panel->show(npc);
    EXPECT_TRUE(panel->isVisible());
    // Opening the window sends exactly one catalogue request for the trader's id.
    EXPECT_EQ(requests.take(), Strings{"requestCatalog(500)"});
    EXPECT_EQ(panel->getHeader()->getShopname()->getText(), std::optional<std::string>("Tilda's Shop"));
    EXPECT_EQ(ShopPanel::getNpcId(), 500);

    testsupport::LogCapture log;
    panel->addShopItem(500, -50001, GRAIN, 3, 15);
    panel->addShopItem(500, -50002, SWORD, 1, 200);
    panel->addShopItem(501, -50003, GRAIN, 1, 9);       // another NPC's catalogue
    panel->addShopItem(500, -50004, 999, 1, 9);         // a type the client does not know
    panel->addShopItem(500, 77, GRAIN, 1, 9);           // a world object id, not a shop item id
    // Of the five entries only -50001 and -50002 pass; the entry for trader 501 is skipped without
    // one of the two log lines checked below.
    ASSERT_EQ(entries().size(), 2u);
    EXPECT_TRUE(log.contains("shop item -50004 of unknown type 999 skipped"));
    EXPECT_TRUE(log.contains("shop item id 77 is not a shop item id, skipped"));
    // A rejected positive id leaves nothing behind in the item registry.
    EXPECT_EQ(zun::kestavel::ItemType::getItem(77), nullptr);

    Shopslot* grain = entries()[0];
    EXPECT_EQ(grain->getShopItemID(), -50001);
    EXPECT_EQ(grain->getVK(), 15);
    EXPECT_EQ(grain->getLabel()->getText(), std::optional<std::string>("15"));
    EXPECT_EQ(grain->getSlot()->getText(), std::optional<std::string>("3"));
    // The quantity label shows only for counts above one: grain with 3 shows "3", the single sword
    // shows no text.
    EXPECT_EQ(entries()[1]->getSlot()->getText(), std::nullopt) << "a single item shows no quantity";
    EXPECT_TRUE(grain->getSlot()->isKeepContent());
    EXPECT_TRUE(grain->getShopItem()->isShopItem());
    EXPECT_EQ(grain->getShopItem()->getOwnerItem(), npc);
    // Catalogue entries, though owned by the trader, are not registered as world items.
    EXPECT_EQ(zun::kestavel::ItemType::getItem(-50001), nullptr);

    EXPECT_EQ(panel->getSellPrice(500, -50002), 200);
    // A price is found only for the open trader and a listed entry; anything else gives -1.
    EXPECT_EQ(panel->getSellPrice(501, -50002), -1);
    EXPECT_EQ(panel->getSellPrice(500, -50009), -1);

    panel->updateMoney(15, "Grain");
    EXPECT_EQ(HeaderPanel::getInfos()->getText(), std::optional<std::string>("you bought a Grain for 15 gold"));
    // The money label shows the player's 120 whether or not it reflects this purchase.
    EXPECT_EQ(panel->getSell()->getYourMoneyLabel()->getText(), std::optional<std::string>("120"));

    // Closing keeps the NPC; opening again starts an empty catalogue.
    panel->getHeader()->getClose()->triggerActionEvent();
    EXPECT_FALSE(panel->isVisible());
    // Closing sets the info text to the empty string rather than leaving it unset.
    EXPECT_EQ(HeaderPanel::getInfos()->getText(), std::optional<std::string>(""));
    // The trader id survives closing, so answers still match the last open shop.
    EXPECT_EQ(ShopPanel::getNpcId(), 500);
    panel->show(npc);
    EXPECT_TRUE(entries().empty());
}

}  // namespace
