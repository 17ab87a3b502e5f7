/*
 * Builds a modal message box with an icon picked by type, a read-only wrapping text, and a row of
 * equal-width buttons whose set depends on the type. Each button goes through actionPerformed,
 * which records the matching result and disposes the box. showDialog runs the box modally and
 * returns that result. Escape, bound by JDialogESC, only hides the box, so the result stays at its
 * initial MSG_CANCEL.
 */
#include "tools/gui/MessageBox.h"

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/grid.h>
#include <gtkmm/textview.h>

#include "tools/gui/DesktopToolkit.h"

namespace zun::tools::gui {

// Indexed directly by the message type once the constructor's range check has passed; the last two
// entries share the same icon.
const std::array<const char*, 5>& MessageBox::iconNames() {
    static const std::array<const char*, 5> names = {"info.png", "warning.png", "error.png", "question.png",
                                                     "question.png"};
    return names;
}

MessageBox::MessageBox(DesktopFrame& owner, const std::string& title, const std::string& text, int type)
    : MessageBox(DesktopToolkit::windowOf(owner), title, text, type) {}

MessageBox::MessageBox(DesktopDialog& owner, const std::string& title, const std::string& text, int type)
    : MessageBox(DesktopToolkit::windowOf(owner), title, text, type) {}

MessageBox::MessageBox(Gtk::Window* owner, const std::string& title, const std::string& text, int type)
    : ToolDialog(owner, title, true) {
    // An unknown type shows like INFO.
    if (type < INFO || type > RENAME) type = INFO;
    auto* content = get_content_area();
    content->set_spacing(VGAP);

    auto* centre = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
    auto* icon = makeIcon(iconNames()[type]);
    icon->property_margin() = 10;
    icon->set_valign(Gtk::ALIGN_START);
    centre->pack_start(*icon, Gtk::PACK_SHRINK);

    auto* area = Gtk::manage(new Gtk::TextView());
    area->get_buffer()->set_text(text);
    area->set_editable(false);
    area->set_cursor_visible(false);
    area->set_wrap_mode(Gtk::WRAP_WORD_CHAR);
    area->property_margin() = 10;
    // The text area takes the dialog's own background.
    auto css = Gtk::CssProvider::create();
    css->load_from_data("textview, textview text { background-color: transparent; }");
    area->get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    centre->pack_start(*area, Gtk::PACK_EXPAND_WIDGET);
    content->pack_start(*centre, Gtk::PACK_EXPAND_WIDGET);

    auto* buttons = Gtk::manage(new Gtk::Grid());
    buttons->set_row_spacing(10);
    buttons->set_column_spacing(10);
    // Homogeneous columns give every button the same width, so one, two or three buttons fill the
    // row evenly.
    buttons->set_column_homogeneous(true);
    auto add = [&](const char* label, int column) {
        auto* button = Gtk::manage(new Gtk::Button(label));
        button->set_hexpand(true);
        // The button pointer is captured so that actionPerformed can tell which button fired by
        // comparing it with the stored members.
        button->signal_clicked().connect([this, button] { actionPerformed(button); });
        buttons->attach(*button, column, 0);
        return button;
    };
    okButton = add("OK", 0);
    if (type == QUESTION) {
        cancelButton = add("Cancel", 1);
    } else if (type == RENAME) {
        renameButton = add("Rename", 1);
        cancelButton = add("Cancel", 2);
    }
    content->pack_end(*buttons, Gtk::PACK_SHRINK);

    placeCentred(width, height, false);
    // Made after layout and placement, and held in a member so that the Escape binding lives as
    // long as the box.
    escape = std::make_unique<JDialogESC>(*this);
    show_all_children();
}

void MessageBox::actionPerformed(Gtk::Button* source) {
    // Buttons the type lacks stay null, and a click always comes from a real button, so only one
    // branch can match.
    if (source == okButton) {
        result = MSG_OK;
    } else if (source == cancelButton) {
        result = MSG_CANCEL;
    } else if (source == renameButton) {
        result = MSG_RENAME;
    }
    dispose();
}

int MessageBox::showDialog() {
    runModal();
    return result;
}

}  // namespace zun::tools::gui
