#pragma once

#include <memory>

#include "gui/KWPopupMenu.h"

namespace zun::kestavel {
class Item;
}

namespace quilmar::client::use {

class EatMenuItem;
class IdentifyMenuItem;
class UseMenuItem;

// A popup menu of an item with the entries "Use", "Identify" and "Eat".
class ContextMenu : public zun::gui::KWPopupMenu {
public:
    using ItemPtr = std::shared_ptr<zun::kestavel::Item>;

    ContextMenu();
    ~ContextMenu() override;

    // The item the entries act on; "Use" shows only when the item's type has
    // products, "Eat" only for food.
    void setContext(const ItemPtr& item);
    const ItemPtr& getContext() const { return context; }

    const std::shared_ptr<UseMenuItem>& getUseMenuItem() const { return useMenuItem; }
    const std::shared_ptr<IdentifyMenuItem>& getIdentifyMenuItem() const { return identifyMenuItem; }
    const std::shared_ptr<EatMenuItem>& getEatMenuItem() const { return eatMenuItem; }

private:
    std::shared_ptr<UseMenuItem> useMenuItem;
    std::shared_ptr<IdentifyMenuItem> identifyMenuItem;
    std::shared_ptr<EatMenuItem> eatMenuItem;
    ItemPtr context;
};

}  // namespace quilmar::client::use
