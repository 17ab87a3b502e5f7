/*
 * Keeps the shop's catalogue entries in a flow container inside a scroll pane that always shows a
 * vertical bar and never a horizontal one. Entries are appended one at a time and looked up by
 * shop item id for their price.
 */
#include "client/shop/ShopItemPanel.h"

#include "client/GUIConstants.h"
#include "client/shop/Shopslot.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"

namespace quilmar::client::shop {

using zun::gui::KWScrollPane;
using zun::gui::layout::KWFlowLayoutManager;

ShopItemPanel::ShopItemPanel() : KWContainer(KWFlowLayoutManager::getInstance(5, 0)) {
    setBgColor(0);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setSize(330, 200);
    slots = std::make_shared<zun::gui::KWContainer>(KWFlowLayoutManager::getInstance(1, 1));
    slots->setSize(320, 195);
    slots->setBgColor(0);
    slots->setBorder(nullptr);
    scroll = std::make_shared<KWScrollPane>(slots, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->setSize(320, 195);
    if (const auto& bar = scroll->getVerticalScrollBar()) {
        // A unit step of 65 moves one entry (Shopslot HEIGHT 64 plus one), and a block of 200 is
        // about the visible 195 pixels.
        bar->setUnitIncrement(65);
        bar->setBlockIncrement(200);
    }
    add(scroll);
}

ShopItemPanel::~ShopItemPanel() = default;

void ShopItemPanel::addToShop(std::shared_ptr<Shopslot> slot) {
    if (!slot) return;
    slots->add(std::move(slot));
    // Both containers are marked for layout, so the new entry gets placed and the scroll range
    // grows.
    slots->setLayoutRequired(true);
    scroll->setLayoutRequired(true);
    repaint();
}

void ShopItemPanel::reset() {
    slots->removeAll();
    slots->setLayoutRequired(true);
    // Scrolls back to the top, so a newly opened shop starts at its first entry.
    if (const auto& bar = scroll->getVerticalScrollBar()) bar->setValue(0);
    scroll->setLayoutRequired(true);
    repaint();
}

int32_t ShopItemPanel::getSellPrice(int64_t shopItemId) {
    // Scans the entries in order, skips components that are not Shopslots and returns the first
    // matching id.
    for (const auto& component : slots->getComponents()) {
        auto* entry = dynamic_cast<Shopslot*>(component.get());
        if (entry != nullptr && entry->getShopItemID() == shopItemId) return entry->getVK();
    }
    return -1;
}

}  // namespace quilmar::client::shop
