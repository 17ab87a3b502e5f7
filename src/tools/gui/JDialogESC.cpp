#include "tools/gui/JDialogESC.h"

#include <gdk/gdkkeysyms.h>

namespace zun::tools::gui {

JDialogESC::JDialogESC(Gtk::Dialog& dialog) : dlg(dialog), actions(Gio::SimpleActionGroup::create()) {
    actions->add_action("escape", sigc::mem_fun(*this, &JDialogESC::actionPerformed));
    dlg.insert_action_group("dialog", actions);
    // Ahead of the dialog's own handlers, so that the toolkit's close binding does not answer first.
    dlg.signal_key_press_event().connect(sigc::mem_fun(*this, &JDialogESC::onKeyPress), false);
}

void JDialogESC::actionPerformed() { dlg.hide(); }

bool JDialogESC::onKeyPress(GdkEventKey* event) {
    constexpr guint modifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_META_MASK;
    if (event->keyval != GDK_KEY_Escape || (event->state & modifiers) != 0) return false;
    actions->activate_action("escape");
    return true;
}

}  // namespace zun::tools::gui
