#include "tools/gui/MyFocusTraversalPolicy.h"

namespace zun::tools::gui {

Gtk::Widget* MyFocusTraversalPolicy::getDefaultComponent(Gtk::Container& container) const {
    // A default that has been set wins even when it is not among the container's children;
    // otherwise the first child in container order is used.
    if (defaultComp) return defaultComp;
    auto children = container.get_children();
    return children.empty() ? nullptr : children.front();
}

void MyFocusTraversalPolicy::apply(Gtk::Container& container) const {
    if (Gtk::Widget* component = getDefaultComponent(container)) component->grab_focus();
}

}  // namespace zun::tools::gui
