/*
 * Builds a modal one-line prompt: a label and an entry above a row of equal-width OK and Cancel
 * buttons. OK, Cancel and Enter in the entry all go through actionPerformed, which logs the
 * source, sets the result and disposes the box. showDialog runs the box modally and returns that
 * result. Escape only hides the box, so the result keeps its initial CANCEL.
 */
#include "tools/gui/TextBox.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>

#include "tools/Logger.h"
#include "tools/gui/DesktopToolkit.h"

namespace zun::tools::gui {

TextBox::TextBox(DesktopFrame& owner, const std::string& title, const std::string& label, const std::string& text)
    : TextBox(DesktopToolkit::windowOf(owner), title, label, text) {}

TextBox::TextBox(DesktopDialog& owner, const std::string& title, const std::string& label, const std::string& text)
    : TextBox(DesktopToolkit::windowOf(owner), title, label, text) {}

TextBox::TextBox(Gtk::Window* owner, const std::string& title, const std::string& label, const std::string& text)
    : ToolDialog(owner, title, true) {
    // The dialog's own area adds a border and spacing before its (empty) action
    // area; without them the box keeps its 400 x 100.
    auto* content = get_content_area();
    content->set_spacing(0);
    content->set_border_width(0);
    auto* layout = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10));
    content->pack_start(*layout, Gtk::PACK_EXPAND_WIDGET);

    auto* centre = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
    auto* name = Gtk::manage(new Gtk::Label(label));
    name->property_margin() = 10;
    centre->pack_start(*name, Gtk::PACK_SHRINK);
    field = Gtk::manage(new Gtk::Entry());
    field->set_text(text);
    field->property_margin() = 10;
    field->signal_activate().connect([this] { actionPerformed(field); });
    centre->pack_start(*field, Gtk::PACK_EXPAND_WIDGET);
    layout->pack_start(*centre, Gtk::PACK_EXPAND_WIDGET);

    auto* buttons = Gtk::manage(new Gtk::Grid());
    buttons->set_column_spacing(10);
    buttons->set_column_homogeneous(true);
    ok = Gtk::manage(new Gtk::Button("OK"));
    cancel = Gtk::manage(new Gtk::Button("Cancel"));
    ok->set_hexpand(true);
    cancel->set_hexpand(true);
    ok->signal_clicked().connect([this] { actionPerformed(ok); });
    cancel->signal_clicked().connect([this] { actionPerformed(cancel); });
    buttons->attach(*ok, 0, 0);
    buttons->attach(*cancel, 1, 0);
    layout->pack_end(*buttons, Gtk::PACK_SHRINK);

    // The size is a fixed 400 x 100, whatever the length of the label or the text.
    placeCentred(400, 100, false);
    escape = std::make_unique<JDialogESC>(*this);
    show_all_children();
    // Done last, once the widgets are shown, so that typing starts in the field.
    field->grab_focus();
}

void TextBox::actionPerformed(Gtk::Widget* source) {
    // Enter in the field gives OK just as the OK button does; a source that matches none of the
    // three still disposes the box and leaves the result as it was.
    if (source == ok) {
        Logger::println("OK button pressed");
        result = OK;
    } else if (source == cancel) {
        Logger::println("Cancel button pressed");
        result = CANCEL;
    } else if (source == field) {
        Logger::println("text entered");
        result = OK;
    }
    dispose();
}

int TextBox::showDialog() {
    runModal();
    // Logs the result number after a fixed prefix before returning it.
    Logger::println("und raus: " + std::to_string(result));
    return result;
}

// Reads the entry on each call rather than from a stored copy.
std::string TextBox::getText() const { return field->get_text(); }

}  // namespace zun::tools::gui
