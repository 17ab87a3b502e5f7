#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/frame.h>
#include <gtkmm/label.h>

#include "tools/gui/ActionListener.h"

namespace zun::tools::gui {

// A titled panel whose content folds away and back when the panel is clicked
// (a mouse button released on it) or sent an action.
class MinimizePanel : public Gtk::EventBox, public ActionListener {
public:
    // content is not owned and stays in the panel for its life.
    MinimizePanel(const std::string& title, Gtk::Widget& content, bool visible = false);

    void actionPerformed(const ActionEvent& event) override;
    bool isContentVisible() const { return contentBox.get_visible(); }
    Gtk::Widget& getTitleBar() { return titleBar; }

protected:
    bool on_button_release_event(GdkEventButton* event) override;

private:
    void toggle();

    Gtk::Frame frame;
    Gtk::Box layout;
    Gtk::EventBox titleBar;
    Gtk::Label titleLabel;
    Gtk::Box contentBox;
};

}  // namespace zun::tools::gui
