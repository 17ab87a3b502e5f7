/*
 * Builds the rows every object shows inside a vertical scroll pane and fills them in setInfos;
 * subclasses call it first, then fill their own rows added to the same list. Rows are made once
 * and then shown or hidden for each item. Weight and structure are refreshed only for movable
 * items, and for shop items the price comes from the shop panel.
 */
#include "client/info/ItemPanel.h"

#include <limits>

#include "client/EngineFrame.h"
#include "client/InfoLabel.h"
#include "client/shop/ShopPanel.h"
#include "client/TitledInfoLabel.h"
#include "client/WeightFormatter.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Item.h"

namespace quilmar::client::info {

using zun::gui::layout::KWFlowLayoutManager;

ItemPanel::ItemPanel() : KWContainer(KWFlowLayoutManager::getInstance(2, 2)) {
    setBgColor(0);
    setBorder(nullptr);
    setSize(WIDTH, HEIGHT);
    container = std::make_shared<zun::gui::KWContainer>(KWFlowLayoutManager::getInstance(2, 0));
    container->setBgColor(0);
    container->setBorder(nullptr);
    container->setSize(188, HEIGHT);
    // The list scrolls only vertically, 20 pixels per step, in a 196 by 120 view.
    scroll = std::make_shared<zun::gui::KWScrollPane>(container, zun::gui::KWScrollPane::NEVER,
                                                      zun::gui::KWScrollPane::AS_NEEDED);
    scroll->getVerticalScrollBar()->setUnitIncrement(20);
    scroll->getVerticalScrollBar()->setBlockIncrement(20);
    scroll->setBgColor(0);
    scroll->setSize(196, 120);
    add(scroll);

    comment = std::make_shared<InfoLabel>();
    weight = std::make_shared<TitledInfoLabel>("Weight:");
    structurePoints = std::make_shared<TitledInfoLabel>("Structure: ");
    price = std::make_shared<TitledInfoLabel>("Price: ");
    container->add(comment);
    container->add(weight);
    container->add(structurePoints);
    container->add(price);
}

void ItemPanel::setInfos(const ItemPtr& newItem, bool /*identified*/) {
    item = newItem;
    // A null item is stored, but every row is left as it was.
    if (!item) return;
    const auto text = item->getComment();
    if (text && !text->empty()) {
        comment->setText(text);
        comment->setVisible(true);
    } else {
        comment->setVisible(false);
    }
    if (item->isMovable()) {
        updateWeight();
        structurePoints->setValue(formatPercent(item->getStructurePoints()));
    }
    // Characters are movable but show no weight; structure shows only for weapons, distance
    // weapons, torches and armour.
    weight->setVisible(item->isMovable() && !item->isCharacter());
    structurePoints->setVisible(item->isWeapon() || item->isDistanceWeapon() || item->isTorch() || item->isArmour());
    if (item->isShopItem()) {
        // A shop item belongs to the NPC whose list shows it.
        const auto owner = item->getOwnerItem();
        // Without an owner, the lowest int64 value is passed as the owner id; without a shop
        // panel, the price shows -1.
        const int64_t ownerId = owner ? owner->getID() : std::numeric_limits<int64_t>::min();
        const int32_t sellPrice =
            EngineFrame::shopPanel ? EngineFrame::shopPanel->getSellPrice(ownerId, item->getID()) : -1;
        price->setValue(std::to_string(sellPrice));
        price->setVisible(true);
    } else {
        price->setVisible(false);
    }
    // A relayout is needed because rows may have been shown or hidden.
    container->setLayoutRequired(true);
    repaint();
}

void ItemPanel::updateWeight() {
    if (item && item->isMovable()) weight->setValue(WeightFormatter::getInstance().format(item->getWeight()));
}

void ItemPanel::setHeight(int32_t h) { scroll->setSize(scroll->getWidth(), h); }

void ItemPanel::setVisible(bool flag) {
    // The scroll resets only on a change from hidden to shown, so a repeated setVisible(true)
    // keeps the position.
    if (flag && !isVisible()) scroll->getVerticalScrollBar()->setValue(0);
    KWContainer::setVisible(flag);
}

std::string ItemPanel::formatPercent(int32_t points) { return std::to_string(points) + "%"; }

}  // namespace quilmar::client::info
