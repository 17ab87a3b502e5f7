#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWLabel;
class KWScrollPane;
}  // namespace zun::gui
namespace zun::kestavel {
class Container;
class Item;
}  // namespace zun::kestavel

namespace quilmar::client {

class ItemSlot;

// A container window (chest, loot, depot, nested bag): the container's icon,
// its slots in a scrollable grid of three columns, and a close button.
class ContainerPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;
    using ContainerPtr = std::shared_ptr<zun::kestavel::Container>;

    static constexpr int32_t ROWS = 3;
    static constexpr int32_t SLOT_HGAP = 1;
    static constexpr int32_t SLOT_VGAP = 1;

    // A hidden window at (x, y).
    ContainerPanel(int32_t x, int32_t y);

    void setSlot(const ItemPtr& item, const std::shared_ptr<ItemSlot>& slot);
    void setSlot(const ItemPtr& item, int32_t slotIndex);
    // The view of container slot index, or null when there is none.
    std::shared_ptr<ItemSlot> getSlot(int32_t index);
    const ContainerPtr& getContainer() const { return container; }
    // Shows the container: its icon and one view per slot.
    void setContainer(const ContainerPtr& container);
    // When this window shows the container with that id: hides it, forgets the
    // container and answers true; otherwise false.
    bool close(int64_t id);
    // Showing a hidden window scrolls its grid back to the top.
    void setVisible(bool visible) override;
    // The close button.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    const std::shared_ptr<zun::gui::KWButton>& getCloseButton() const { return closeButton; }
    const std::shared_ptr<zun::gui::KWContainer>& getSlotPanel() const { return slotPanel; }
    const std::shared_ptr<zun::gui::KWScrollPane>& getScroll() const { return scroll; }
    const std::shared_ptr<zun::gui::KWLabel>& getLabel() const { return label; }

private:
    ContainerPtr container;
    std::shared_ptr<zun::gui::KWButton> closeButton;
    std::shared_ptr<zun::gui::KWLabel> label;
    std::shared_ptr<zun::gui::KWContainer> slotPanel;
    std::shared_ptr<zun::gui::KWScrollPane> scroll;
};

}  // namespace quilmar::client
