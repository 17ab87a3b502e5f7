/*
 * Builds the modal exception box: a title from Exception::describe, the error icon, the stack
 * frames in a read-only scrolling text and an OK button, plus an Escape handler. The public
 * constructors map their owner to a GTK window through windowOf and delegate to the private one.
 */
#include "tools/gui/ExceptionBox.h"

#include <gtkmm/box.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>

#include "tools/Exception.h"
#include "tools/gui/DesktopToolkit.h"

namespace zun::tools::gui {

ExceptionBox::ExceptionBox(DesktopFrame& owner, const std::exception& exception)
    : ExceptionBox(DesktopToolkit::windowOf(owner), exception) {}

ExceptionBox::ExceptionBox(DesktopDialog& owner, const std::exception& exception)
    : ExceptionBox(DesktopToolkit::windowOf(owner), exception) {}

ExceptionBox::ExceptionBox(Gtk::Window* owner, const std::exception& exception)
    : ToolDialog(owner, Exception::describe(exception), true) {
    auto* content = get_content_area();
    content->set_spacing(10);

    // Gtk::manage hands each widget to its parent container, which frees it along with the dialog.
    auto* centre = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0));
    auto* icon = makeIcon("error.png");
    icon->set_valign(Gtk::ALIGN_START);
    centre->pack_start(*icon, Gtk::PACK_SHRINK);

    std::string trace;
    // Only an Exception carries stack frames; for any other std::exception the trace area is
    // empty.
    if (const auto* own = dynamic_cast<const Exception*>(&exception)) {
        for (const auto& frame : own->getStackFrames()) trace += "at " + frame + "\n";
    }
    area = Gtk::manage(new Gtk::TextView());
    area->get_buffer()->set_text(trace);
    area->set_editable(false);
    // A trace to read, not to edit: no caret, and room between the text and the frame.
    area->set_cursor_visible(false);
    area->set_left_margin(TRACE_PADDING);
    area->set_right_margin(TRACE_PADDING);
    area->set_top_margin(TRACE_PADDING);
    area->set_bottom_margin(TRACE_PADDING);
    auto* scroll = Gtk::manage(new Gtk::ScrolledWindow());
    scroll->add(*area);
    centre->pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
    content->pack_start(*centre, Gtk::PACK_EXPAND_WIDGET);

    auto* buttons = Gtk::manage(new Gtk::Grid());
    buttons->set_row_spacing(10);
    buttons->set_column_spacing(10);
    ok = Gtk::manage(new Gtk::Button("OK"));
    ok->set_hexpand(true);
    // OK sets result to 1 before disposing of the box. Any other way of closing leaves the initial
    // 0.
    ok->signal_clicked().connect([this] {
        result = 1;
        dispose();
    });
    buttons->attach(*ok, 0, 0);
    content->pack_end(*buttons, Gtk::PACK_SHRINK);

    placeCentred(600, 200, true);
    // The Escape handler is held in a member so that it lives exactly as long as the box.
    escape = std::make_unique<JDialogESC>(*this);
    show_all_children();
}

// runModal returns once the box is closed, so result by then holds the closing answer.
int ExceptionBox::showDialog() {
    runModal();
    return result;
}

std::string ExceptionBox::getTraceText() const { return area->get_buffer()->get_text(); }

}  // namespace zun::tools::gui
