/*
 * Implements a pane whose children are the button strip and, when set, the current tab. addTab
 * appends a button to the strip and the component to tabs, so both lists share indices; getTab,
 * getIndex, removeTab and the strip's own handler all rely on that. setCurrentTab swaps which tab
 * is a child, recolours the old and new buttons and passes one shared event object to every
 * listener.
 */
#include "gui/KWTabbedPane.h"

#include <algorithm>

#include "gui/KWFont.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "tools/Logger.h"

namespace zun::gui {

using layout::KWFlowLayoutManager;

KWTabbedPane::KWTabbedPane() : KWContainer(KWFlowLayoutManager::getInstance(0, 0)) {
    // The strip gets this pane by raw pointer and reports button presses back through
    // setCurrentTab.
    tabButtons = std::make_shared<KWTabButtons>(KWFlowLayoutManager::getInstance(2, 0), this);
    // Added first, so the flow layout places the strip before any tab.
    add(tabButtons);
}

void KWTabbedPane::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    KWContainer::setBounds(x, y, w, h);
    // The strip's position is relative (0, 0) while the tabs get the pane's own x and y.
    tabButtons->setBounds(0, 0, w, TAB_HEIGHT);
    for (const auto& tab : tabs) tab->setBounds(x, y, w, h - TAB_HEIGHT);
    // The tabs were just moved to (x, y): even when the pane kept its size, the
    // layout must put the current one back below the strip.
    setLayoutRequired(true);
}

void KWTabbedPane::addTab(std::shared_ptr<KWComponent> component, const std::string& title) {
    // The button text is the title that getTab(title) matches later.
    auto button = std::make_shared<KWButton>(title);
    // Example: a title 40 pixels wide gives a button 43 wide and 20 high.
    button->setSize(button->getFont()->getWidth(title) + 3, TAB_HEIGHT);
    tabButtons->add(button);
    tabs.push_back(component);
    // Every new tab becomes current, so the first one added is shown at once.
    setCurrentTab(component);
}

void KWTabbedPane::removeTab(const KWComponent* component) {
    int32_t index = getIndex(component);
    if (index < 0) return;
    tabs.erase(tabs.begin() + index);
    // The strip child at the same index is removed, which holds only while the strip's children
    // match the tabs one to one.
    tabButtons->remove(index);
}

std::shared_ptr<KWComponent> KWTabbedPane::getTab(const std::string& title) const {
    std::vector<ComponentPtr>& buttons = tabButtons->getComponents();
    // Stops at the shorter list; with duplicate titles the first match wins.
    for (size_t i = 0; i < buttons.size() && i < tabs.size(); ++i) {
        auto* button = dynamic_cast<KWButton*>(buttons[i].get());
        if (button != nullptr && button->getText() == title) return tabs[i];
    }
    return nullptr;
}

std::shared_ptr<KWComponent> KWTabbedPane::getTab(int32_t index) const {
    // The negative check comes first so the size_t cast cannot wrap.
    if (index < 0 || static_cast<size_t>(index) >= tabs.size()) {
        zun::tools::Logger::println(
            "KWTabbedPane::getTab(): no tab at index " + std::to_string(index) + " of " + std::to_string(tabs.size()),
            zun::tools::Logger::WARNING);
        return nullptr;
    }
    return tabs[index];
}

std::shared_ptr<KWComponent> KWTabbedPane::getCurrentTab() const { return currentTab; }

int32_t KWTabbedPane::getCurrentTabIndex() const { return currentTab ? getIndex(currentTab.get()) : -1; }

void KWTabbedPane::setCurrentTab(int32_t index) { setCurrentTab(getTab(index)); }

void KWTabbedPane::setCurrentTab(const std::shared_ptr<KWComponent>& component) {
    // Reselecting the current tab changes nothing and tells no listener.
    if (component == currentTab) return;
    int32_t index = getIndex(component.get());
    // Null or a component that is not a tab is refused before anything changes.
    if (index < 0) return;
    // Held: the argument may be a reference to currentTab's own storage.
    std::shared_ptr<KWComponent> next = component;
    if (currentTab) {
        // The old tab leaves the pane's children and its button goes back to the unselected
        // colour.
        remove(currentTab.get());
        if (currentButton) currentButton->setBgColor(NOT_SELECTED);
    }
    currentTab = next;
    // The strip child at the tab's index; a child that is no button leaves currentButton null and
    // uncoloured.
    currentButton = std::dynamic_pointer_cast<KWButton>(tabButtons->getComponent(index));
    if (currentButton) currentButton->setBgColor(SELECTED);
    add(next);
    repaint();
    // Every change sends the same event object, built with this pane as source; null entries are
    // skipped.
    for (size_t i = 0; i < listeners.size(); ++i)
        if (listeners[i] != nullptr) listeners[i]->actionPerformed(ae);
}

// Duplicates are kept, and each registration is called.
void KWTabbedPane::addActionListener(event::KWActionListener* listener) { listeners.push_back(listener); }

void KWTabbedPane::removeActionListener(event::KWActionListener* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

int32_t KWTabbedPane::getIndex(const KWComponent* component) const {
    // Null is never a tab.
    if (component == nullptr) return -1;
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i].get() == component) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace zun::gui
