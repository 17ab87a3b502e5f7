#pragma once

#include <gtkmm/container.h>
#include <gtkmm/widget.h>

namespace zun::tools::gui {

// Focus in container order, with a component that takes the focus first.
class MyFocusTraversalPolicy {
public:
    explicit MyFocusTraversalPolicy(Gtk::Widget* component = nullptr) : defaultComp(component) {}

    void setDefaultComponent(Gtk::Widget* component) { defaultComp = component; }
    // The default component when set, else the container's first child, else null.
    Gtk::Widget* getDefaultComponent(Gtk::Container& container) const;
    // Gives the focus to the default component of the window's content.
    void apply(Gtk::Container& container) const;

private:
    Gtk::Widget* defaultComp;
};

}  // namespace zun::tools::gui
