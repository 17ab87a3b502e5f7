/*
 * Shows one container as a window with the container's icon, a vertically scrolling grid with one
 * ItemSlot view per container slot, and a close button. setContainer rebuilds the grid from the
 * container. The setSlot overloads change single views afterwards, finding them by their position
 * in the grid. close and the close button forget the container and hide the window. Before hiding,
 * the button decides what the rest of the client and the server must hear about the closing.
 */
#include "client/ContainerPanel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/ItemSlot.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"
#include "gui/event/KWActionEvent.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "image/Bitmap.h"
#include "kestavel/Container.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/Logger.h"

namespace quilmar::client {

using zun::gui::KWButton;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::KWScrollPane;
using zun::tools::Logger;

ContainerPanel::ContainerPanel(int32_t x, int32_t y) {
    setBgColor(0x897B7D89u);
    setBorder(GUIConstants::PANEL_BORDER());
    label = std::make_shared<KWLabel>();
    label->setBounds(7, 6, 32, 32);
    label->setBgColor(0);
    add(label);
    // Slots flow left to right with one-pixel gaps and wrap at the 148-pixel width. Only the
    // height of the grid grows with the slot count.
    slotPanel = std::make_shared<KWContainer>(zun::gui::layout::KWFlowLayoutManager::getInstance(SLOT_HGAP, SLOT_VGAP));
    slotPanel->setSize(148, 148);
    slotPanel->setBgColor(0);
    slotPanel->setBorder(nullptr);
    // There is no horizontal bar and the vertical bar is always shown, so the grid's width never
    // changes as slots are added.
    scroll = std::make_shared<KWScrollPane>(slotPanel, KWScrollPane::NEVER, KWScrollPane::ALWAYS);
    scroll->getVerticalScrollBar()->setUnitIncrement(49);
    // A block step moves by the whole visible height of 148 pixels.
    scroll->getVerticalScrollBar()->setBlockIncrement(148);
    scroll->setBounds(31, 45, 166, 148);
    add(scroll);
    auto picture = GUIConstants::CLOSE_GFX();
    closeButton = std::make_shared<KWButton>(picture);
    closeButton->addActionListener(this);
    // Without a close image the button shrinks to 1 by 1 pixel instead of failing.
    closeButton->setBounds(180, 9, picture ? picture->width + 1 : 1, picture ? picture->height + 1 : 1);
    closeButton->setBgColor(0);
    add(closeButton);
    setBounds(x, y, 209, 218);
    // The window starts hidden until a container is given and shown.
    KWContainer::setVisible(false);
}

void ContainerPanel::setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot) {
    if (!slot) return;
    slot->setContent(item);
    // An empty slot keeps whatever picture the view had before.
    if (item) slot->setFgBitmap(item->getThumbnailSmall());
    slot->repaint();
}

void ContainerPanel::setSlot(const ItemPtr& item, int32_t slotIndex) {
    std::shared_ptr<ItemSlot> slot = getSlot(slotIndex);
    if (!slot) {
        // An index past the grid is only logged, so a late server update for a rebuilt grid cannot
        // throw.
        Logger::println("ContainerPanel.setSlot: no view for container slot " + std::to_string(slotIndex),
                        Logger::WARNING);
        return;
    }
    setSlot(item, slot);
}

std::shared_ptr<ItemSlot> ContainerPanel::getSlot(int32_t index) {
    std::vector<ComponentPtr>& views = slotPanel->getComponents();
    // A negative index or an index at or past the view count gives null, for example index 9 when
    // there are 9 views.
    if (index < 0 || static_cast<size_t>(index) >= views.size()) return nullptr;
    return std::dynamic_pointer_cast<ItemSlot>(views[static_cast<size_t>(index)]);
}

void ContainerPanel::setContainer(const ContainerPtr& shown) {
    container = shown;
    if (!shown) return;
    label->setFgBitmap(shown->getThumbnailVerySmall());
    // Old views are dropped before the new ones are made, so slot index i always matches grid
    // position i.
    slotPanel->removeAll();
    const int32_t n = ItemSlot::viewCount(*shown, "ContainerPanel");
    for (int32_t i = 0; i < n; ++i) {
        auto slot = std::make_shared<ItemSlot>(shown, static_cast<int16_t>(i));
        slot->setSize(ItemSlot::WIDTH, ItemSlot::HEIGHT);
        setSlot(shown->getItemAt(i), slot);
        slotPanel->add(slot);
    }
}

bool ContainerPanel::close(int64_t id) {
    if (!container || container->getID() != id) return false;
    setVisible(false);
    container.reset();
    return true;
}

void ContainerPanel::setVisible(bool visible) {
    // Only the change from hidden to shown resets the scroll position. Showing an already visible
    // window keeps it.
    if (visible && !isVisible()) scroll->getVerticalScrollBar()->setValue(0);
    KWContainer::setVisible(visible);
}

void ContainerPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    if (event.getSource() != closeButton.get() || !container) return;
    // A copy is kept because close() resets the container field.
    ContainerPtr shown = container;
    const int64_t id = shown->getID();
    close(id);
    try {
        // A depot is closed in the client and the server is told.
        if (shown->isDepot()) {
            EngineFrame::closeContainer(shown);
            if (EngineFrame::sed != nullptr) EngineFrame::sed->closeContainer(id);
            return;
        }
        // A bag carried by the player stays open in the client.
        auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
        // The bag's root owner is compared to the player as an ItemInterface pointer. A bag whose
        // chain ends at the player is only hidden, and neither closed nor reported to the server.
        if (player && shown->getRootOwner() == static_cast<quilmar::core::interfaces::ItemInterface*>(player.get()))
            return;
        shown->close();
        if (EngineFrame::sed != nullptr) EngineFrame::sed->closeContainer(id);
    } catch (const std::exception& e) {
        Logger::println(e);
    }
}

}  // namespace quilmar::client
