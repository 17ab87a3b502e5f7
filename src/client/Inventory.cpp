/*
 * Shows the bag slots from index 10 on as a scrollable grid of ItemSlot views in a window that
 * starts hidden. setContainer clears the old views and adds one view per bag slot in index order,
 * so child k of the slot container stands for slot 10 + k. getSlot relies on that order to find a
 * view, and setSlot updates a single view when the bag's content changes.
 */
#include "client/Inventory.h"

#include <algorithm>
#include <limits>
#include <string>

#include "client/GUIConstants.h"
#include "client/ItemSlot.h"
#include "gui/KWScrollPane.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::gui::KWContainer;
using zun::gui::KWScrollPane;
using zun::tools::Logger;

Inventory::Inventory() {
    setBgColor(0x897B7D89u);
    setBorder(GUIConstants::PANEL_BORDER());
    // The slot views flow into this container, which the scroll pane below wraps with a vertical
    // bar only.
    bagslots = std::make_shared<KWContainer>(zun::gui::layout::KWFlowLayoutManager::getInstance(1, 1));
    bagslots->setSize(480, 180);
    bagslots->setBorder(nullptr);
    bagslots->setBgColor(0);
    scroll = std::make_shared<KWScrollPane>(bagslots, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->setBounds(10, 10, 480, 180);
    add(scroll);
    setBounds(310, 60, WIDTH, HEIGHT);
    setVisible(false);
}

void Inventory::setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot) {
    if (!slot) return;
    slot->setContent(item);
    if (item) slot->setFgBitmap(item->getThumbnailSmall());
    slot->repaint();
}

void Inventory::setSlot(const ItemPtr& item, int32_t slotIndex) {
    std::shared_ptr<ItemSlot> slot = getSlot(slotIndex);
    if (!slot) {
        Logger::println("Inventory.setSlot: no view for bag slot " + std::to_string(slotIndex), Logger::WARNING);
        return;
    }
    setSlot(item, slot);
}

std::shared_ptr<ItemSlot> Inventory::getSlot(int32_t index) {
    // Computed in 64 bits so that index minus 10 cannot overflow. Index 12 maps to child 2; index
    // 5 maps to -3 and so gives null.
    const int64_t child = static_cast<int64_t>(index) - FIRST_SLOT;
    std::vector<ComponentPtr>& views = bagslots->getComponents();
    if (child < 0 || child >= static_cast<int64_t>(views.size())) return nullptr;
    return std::dynamic_pointer_cast<ItemSlot>(views[static_cast<size_t>(child)]);
}

void Inventory::setContainer(const ContainerPtr& bag) {
    // Clearing first drops the previous bag's views, so none of them stay beside the new ones.
    clear();
    container = bag;
    if (!bag) return;
    const int32_t n = ItemSlot::viewCount(*bag, "Inventory");
    // A bag of 25 slots gets views for slots 10 to 24, 15 in all; a bag of 10 slots or fewer gets
    // none.
    for (int32_t i = FIRST_SLOT; i < n; ++i) {
        auto slot = std::make_shared<ItemSlot>(bag, static_cast<int16_t>(i));
        setSlot(bag->getItemAt(i), slot);
        bagslots->add(slot);
    }
}

void Inventory::clear() {
    container.reset();
    bagslots->removeAll();
    repaint();
}

void Inventory::show() { setVisible(true); }

void Inventory::hide() { setVisible(false); }

}  // namespace quilmar::client
