/*
 * Implements the tab strip of a tabbed pane. Each button added gets the strip as action listener,
 * the destructor unregisters it again, and a firing button's position among the strip's children
 * is passed to the pane as a tab index, so the strip's children must stay in the pane's tab order.
 */
#include "gui/KWTabButtons.h"

#include <utility>

#include "gui/KWButton.h"
#include "gui/KWTabbedPane.h"
#include "gui/event/KWActionEvent.h"

namespace zun::gui {

// The pane is held by raw pointer and not owned; it must outlive the strip.
KWTabButtons::KWTabButtons(LayoutPtr layout, KWTabbedPane* pane) : KWContainer(std::move(layout)), tabbedPane(pane) {}

KWTabButtons::~KWTabButtons() {
    for (const ComponentPtr& child : components)
        if (auto* button = dynamic_cast<KWButton*>(child.get())) button->removeActionListener(this);
}

void KWTabButtons::add(ComponentPtr component) {
    if (auto* button = dynamic_cast<KWButton*>(component.get())) button->addActionListener(this);
    KWContainer::add(std::move(component));
}

void KWTabButtons::actionPerformed(event::KWActionEvent& event) {
    for (size_t i = 0; i < components.size(); ++i) {
        // A button names itself as a KWButton in its events.
        auto* button = dynamic_cast<KWButton*>(components[i].get());
        // Compared as untyped addresses. Example: the third child firing makes getTab(2) current.
        if (button == nullptr || static_cast<const void*>(button) != event.getSource()) continue;
        tabbedPane->setCurrentTab(tabbedPane->getTab(static_cast<int32_t>(i)));
        return;
    }
}

}  // namespace zun::gui
