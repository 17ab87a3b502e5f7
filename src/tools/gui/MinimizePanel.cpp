/*
 * Builds a framed panel with a grey, black-bordered title bar above a content box. The content
 * folds away and back on each mouse release on the panel and on each action sent to it.
 */
#include "tools/gui/MinimizePanel.h"

#include <gtkmm/cssprovider.h>

namespace zun::tools::gui {

MinimizePanel::MinimizePanel(const std::string& title, Gtk::Widget& content, bool visible)
    : layout(Gtk::ORIENTATION_VERTICAL, 0), titleLabel(title), contentBox(Gtk::ORIENTATION_VERTICAL, 0) {
    frame.set_shadow_type(Gtk::SHADOW_ETCHED_IN);
    add(frame);
    frame.add(layout);

    auto css = Gtk::CssProvider::create();
    css->load_from_data("* { background-color: #c0c0c0; border: 1px solid #000000; }");
    titleBar.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    titleLabel.set_xalign(0.0f);
    titleBar.add(titleLabel);
    layout.pack_start(titleBar, Gtk::PACK_SHRINK);

    contentBox.property_margin() = 3;
    contentBox.pack_start(content, Gtk::PACK_EXPAND_WIDGET);
    layout.pack_start(contentBox, Gtk::PACK_EXPAND_WIDGET);
    show_all_children();
    // This comes after show_all_children, so the content is shown once, but a later show-all on a
    // parent cannot reveal it while it is folded.
    contentBox.set_no_show_all(true);
    contentBox.set_visible(visible);
    // Without this mask the event box receives no release events, so clicks could not toggle the
    // content.
    add_events(Gdk::BUTTON_RELEASE_MASK);
}

void MinimizePanel::toggle() {
    contentBox.set_visible(!contentBox.get_visible());
    queue_draw();
}

void MinimizePanel::actionPerformed(const ActionEvent&) { toggle(); }

bool MinimizePanel::on_button_release_event(GdkEventButton*) {
    toggle();
    return true;
}

}  // namespace zun::tools::gui
