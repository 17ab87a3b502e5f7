/*
 * Shows the first slots of one bag as a row of ItemSlot views, each made for a bag slot index and
 * filled with that slot's item and small thumbnail. setContainer rebuilds the whole row from the
 * bag. The index form of setSlot then updates one view by its position in the row, which equals
 * its bag slot index because views are added in slot order from 0.
 */
#include "client/HotItemBar.h"

#include <algorithm>
#include <string>

#include "client/GUIConstants.h"
#include "client/ItemSlot.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::tools::Logger;

HotItemBar::HotItemBar() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(1, 1)) {
    // Same value as GUIConstants::PANEL_BGCOLOR.
    setBgColor(0x897B7D89u);
    setBorder(GUIConstants::PANEL_BORDER());
    setBounds(310, 0, 501, 60);
    setVisible(true);
}

void HotItemBar::setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot) {
    if (!slot) return;
    slot->setContent(item);
    if (item) slot->setFgBitmap(item->getThumbnailSmall());
    slot->repaint();
}

void HotItemBar::setSlot(const ItemPtr& item, int32_t slotIndex) {
    std::shared_ptr<ItemSlot> slot = getSlot(slotIndex);
    if (!slot) {
        Logger::println("HotItemBar.setSlot: no view for bag slot " + std::to_string(slotIndex), Logger::WARNING);
        return;
    }
    setSlot(item, slot);
}

std::shared_ptr<ItemSlot> HotItemBar::getSlot(int32_t index) {
    // A child that is not an ItemSlot gives null from the cast, the same as an index out of range.
    if (index < 0 || static_cast<size_t>(index) >= components.size()) return nullptr;
    return std::dynamic_pointer_cast<ItemSlot>(components[static_cast<size_t>(index)]);
}

void HotItemBar::setContainer(const ContainerPtr& bag) {
    // clear() also resets container, so the new bag must be stored after it.
    clear();
    container = bag;
    if (!bag) return;
    // At most SLOTS views: a bag of 25 slots gives 10 views, one of 4 slots gives 4.
    const int32_t n = std::min<int32_t>(SLOTS, static_cast<int32_t>(bag->getSlots().size()));
    for (int32_t i = 0; i < n; ++i) {
        auto slot = std::make_shared<ItemSlot>(bag, static_cast<int16_t>(i));
        slot->setSize(ItemSlot::WIDTH, ItemSlot::HEIGHT);
        setSlot(bag->getItemAt(i), slot);
        add(slot);
    }
}

void HotItemBar::clear() {
    container.reset();
    removeAll();
    repaint();
}

}  // namespace quilmar::client
