/*
 * Builds the item popup menu and decides which entries show for each new context item. The three
 * entries keep a raw pointer back to this menu and read the item from it when fired.
 */
#include "client/use/ContextMenu.h"

#include "client/use/EatMenuItem.h"
#include "client/use/IdentifyMenuItem.h"
#include "client/use/UseMenuItem.h"
#include "kestavel/Item.h"
#include "kestavel/UseEntries.h"

namespace quilmar::client::use {

ContextMenu::ContextMenu() {
    useMenuItem = std::make_shared<UseMenuItem>(this);
    identifyMenuItem = std::make_shared<IdentifyMenuItem>(this);
    eatMenuItem = std::make_shared<EatMenuItem>(this);
    addMenuItem(useMenuItem);
    addMenuItem(identifyMenuItem);
    addMenuItem(eatMenuItem);
}

ContextMenu::~ContextMenu() = default;

void ContextMenu::setContext(const ItemPtr& item) {
    context = item;
    bool hasProducts = false;
    if (item) {
        auto products = zun::kestavel::UseEntries::getProductByIngredient(item->getType());
        // A null or empty product list hides "Use", and a null item hides both "Use" and "Eat";
        // "Identify" is never hidden here.
        hasProducts = products && products->size() > 0;
    }
    useMenuItem->setVisible(hasProducts);
    eatMenuItem->setVisible(item && item->isFood());
}

}  // namespace quilmar::client::use
