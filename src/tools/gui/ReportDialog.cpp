/*
 * Builds a read-only scrolling text from a report's lines, with an OK button that disposes the
 * dialog; Escape hides it through JDialogESC.
 */
#include "tools/gui/ReportDialog.h"

#include <gtkmm/scrolledwindow.h>

#include "tools/gui/DesktopToolkit.h"

namespace zun::tools::gui {

ReportDialog::ReportDialog(DesktopFrame& owner, const std::string& title, const Report& report)
    : ReportDialog(DesktopToolkit::windowOf(owner), title, report) {}

ReportDialog::ReportDialog(DesktopDialog& owner, const std::string& title, const Report& report)
    : ReportDialog(DesktopToolkit::windowOf(owner), title, report) {}

ReportDialog::ReportDialog(Gtk::Window* owner, const std::string& title, const Report& report)
    : ToolDialog(owner, title, false) {
    std::string text;
    // Every line, the last one included, ends with a newline; an empty report gives an empty text.
    for (const auto& line : report.getReport()) text += line + "\n";
    area = Gtk::manage(new Gtk::TextView());
    area->get_buffer()->set_text(text);
    area->set_editable(false);
    auto* scroll = Gtk::manage(new Gtk::ScrolledWindow());
    scroll->add(*area);
    get_content_area()->pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
    okButton = Gtk::manage(new Gtk::Button("OK"));
    okButton->signal_clicked().connect([this] { dispose(); });
    get_content_area()->pack_end(*okButton, Gtk::PACK_SHRINK);

    placeCentred(width, height, true);
    // Kept in a member so that the Escape binding lasts as long as the dialog.
    escape = std::make_unique<JDialogESC>(*this);
    show_all();
}

}  // namespace zun::tools::gui
