/*
 * Tracks the single open popup in a static pointer. show sizes the popup to its visible items,
 * places it relative to a component and makes it current; close only clears the pointer. The
 * destructor clears it when the current popup dies, so getCurrentMenu does not return a destroyed
 * menu.
 */
#include "gui/KWPopupMenu.h"

#include <algorithm>

#include "gui/KWMenuItem.h"
#include "gui/layout/KWFlowLayoutManager.h"

namespace zun::gui {

namespace {

KWPopupMenu*& currentMenu() {
    static KWPopupMenu* menu = nullptr;
    return menu;
}

}  // namespace

KWPopupMenu::KWPopupMenu() : KWContainer(layout::KWFlowLayoutManager::getInstance(0, 0)) {}

KWPopupMenu::~KWPopupMenu() {
    if (currentMenu() == this) currentMenu() = nullptr;
}

void KWPopupMenu::addMenuItem(std::shared_ptr<KWMenuItem> item) { add(std::move(item)); }

void KWPopupMenu::show(const KWComponent& component, int32_t x, int32_t y) {
    int32_t menuWidth = 0;
    int32_t menuHeight = 0;
    // Example: visible items 80 x 20 and 120 x 20 plus a hidden 200 x 20 give a 120 x 40 popup.
    for (const ComponentPtr& item : components) {
        if (!item->isVisible()) continue;
        menuWidth = std::max(menuWidth, item->getWidth());
        menuHeight += item->getHeight();
    }
    setBounds(component.getAbsX() + x, component.getAbsY() + y, menuWidth, menuHeight);
    // Every item, hidden ones included, gets the menu width.
    for (const ComponentPtr& item : components) item->setSize(menuWidth, item->getHeight());
    setScreenBuffer(component.getScreenBuffer());
    currentMenu() = this;
}

void KWPopupMenu::close() { currentMenu() = nullptr; }

KWPopupMenu* KWPopupMenu::getCurrentMenu() { return currentMenu(); }

bool KWPopupMenu::isPopupMenu() const { return true; }

void KWPopupMenu::paint(FrameBuffer& fb) {
    repaint();
    KWContainer::paint(fb);
}

}  // namespace zun::gui
