#pragma once

#include <cstdint>
#include <memory>

#include "gui/event/KWMouseListener.h"

namespace zun::gui {
class KWPointer;
class KWSlot;
}  // namespace zun::gui
namespace zun::kestavel {
class Container;
class Item;
}  // namespace zun::kestavel

namespace quilmar::client {

// The one mouse listener of every item slot: selection for the information
// window, the right-click default action, opening containers in a window,
// aborting a drag and refreshing the views after an item came into a slot.
class SlotMouseListener : public zun::gui::event::KWMouseListener {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    SlotMouseListener() = default;

    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // Left: selects the slot's item (or clears the selection); right: the default action.
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    // Shows a container in a window and asks the server to open it.
    virtual void openContainer(const ItemPtr& container);
    // Ends a drag without a move: the item goes back to its slot.
    virtual void abortItemMove(zun::gui::KWPointer& pointer, const ItemPtr& item);
    // Refreshes the views after item came into player slot `slot`.
    virtual void updatePlayerPanels(const ItemPtr& item, int16_t slot);
    // Refreshes the views after item came into slot `slot` of container.
    virtual void updateContainerPanels(const ItemPtr& item, const ItemPtr& container, int32_t slot);
    // Whether a window already shows the container.
    virtual bool isShown(const std::shared_ptr<zun::kestavel::Container>& container);

    // The slot whose item the information window shows, or null.
    static zun::gui::KWSlot* getSelectedSlot();
    // unselectOldItem(false).
    static void unselectOldItem();
    // Clears the selected slot, spell and partner slot, and (unless
    // keepMapSelection) a tile marker that marks an item.
    static void unselectOldItem(bool keepMapSelection);
    // Forgets the selected slot when it is this one (a slot going away).
    static void forgetSlot(const zun::gui::KWSlot* slot);
};

}  // namespace quilmar::client
