#pragma once

#include <memory>

#include "core/lists/TypeSortedList.h"
#include "core/util/UseHelper.h"
#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWButton;
class KWFont;
class KWLabel;
class KWScrollPane;
}  // namespace zun::gui
namespace zun::kestavel {
class Item;
}

namespace quilmar::client::use {

// The use window: every recipe that takes the item as an ingredient, the ones
// the player can make now first.
class UsePanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    using Recipes = quilmar::core::lists::TypeSortedList<quilmar::core::util::UseHelper>;
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    UsePanel();
    ~UsePanel() override;

    // Fills the list with the recipes for the item and shows the window.
    virtual void init(const Recipes& products, const ItemPtr& item);
    // The recipes taking the item's type; none shows NO_USAGE and leaves the
    // window closed.
    virtual void showProducts(const ItemPtr& item);
    // The close button hides the window.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
    // Showing a hidden window scrolls the list to the top first.
    void setVisible(bool visible) override;

    const ItemPtr& getItem() const { return item; }
    const std::shared_ptr<zun::gui::KWContainer>& getContainer() const { return container; }
    const std::shared_ptr<zun::gui::KWScrollPane>& getScroll() const { return scroll; }
    const std::shared_ptr<zun::gui::KWButton>& getCloseButton() const { return closeButton; }
    const std::shared_ptr<zun::gui::KWLabel>& getThumb() const { return thumb; }
    const std::shared_ptr<zun::gui::KWLabel>& getLabel() const { return label; }

private:
    std::shared_ptr<zun::gui::KWFont> font;
    ItemPtr item;
    std::shared_ptr<zun::gui::KWButton> closeButton;
    std::shared_ptr<zun::gui::KWContainer> container;
    std::shared_ptr<zun::gui::KWScrollPane> scroll;
    std::shared_ptr<zun::gui::KWLabel> thumb;
    std::shared_ptr<zun::gui::KWLabel> label;
};

}  // namespace quilmar::client::use
