#pragma once

#include <giomm/simpleactiongroup.h>
#include <gtkmm/dialog.h>

namespace zun::tools::gui {

// Binds Escape (pressed without modifiers, while the dialog has the focus) to
// the dialog's action "escape", which closes the dialog.
class JDialogESC {
public:
    explicit JDialogESC(Gtk::Dialog& dialog);

    // The action: closes (hides) the dialog.
    void actionPerformed();

private:
    bool onKeyPress(GdkEventKey* event);

    Gtk::Dialog& dlg;
    Glib::RefPtr<Gio::SimpleActionGroup> actions;
};

}  // namespace zun::tools::gui
