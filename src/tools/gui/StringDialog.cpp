/*
 * Builds a modal one-field dialog whose OK copies the field's text into value before disposing.
 * showDialog runs the dialog, then stores its bounds under CONFIG_KEY.
 */
#include "tools/gui/StringDialog.h"

#include "tools/INIParser.h"
#include "tools/gui/DesktopToolkit.h"

namespace zun::tools::gui {

StringDialog::StringDialog(DesktopDialog& owner, const std::string& title, const std::string& label,
                           const std::string& text)
    : ToolDialog(DesktopToolkit::windowOf(owner), title, true), textField(label, text), ok("OK") {
    // The field keeps its natural height in the middle of the room it gets.
    textField.set_valign(Gtk::ALIGN_CENTER);
    get_content_area()->pack_start(textField, Gtk::PACK_EXPAND_WIDGET);
    get_content_area()->pack_end(ok, Gtk::PACK_SHRINK);
    ok.signal_clicked().connect([this] {
        value = textField.getValue();
        dispose();
    });
    int sw = DesktopToolkit::getScreenWidth();
    int sh = DesktopToolkit::getScreenHeight();
    // The default bounds centre the dialog; for example, a 1920 x 1080 screen gives the corner
    // (810, 490) for a 300 x 100 dialog.
    INIParser::setBounds(CONFIG_KEY, *this, sw, sh, (sw - WIDTH) / 2, (sh - HEIGHT) / 2, WIDTH, HEIGHT);
    escape = std::make_unique<JDialogESC>(*this);
    show_all_children();
}

std::optional<std::string> StringDialog::showDialog() {
    runModal();
    // This runs whether or not OK was pressed; only OK fills value, so Escape leaves it empty.
    INIParser::setValue(CONFIG_KEY, *this);
    return value;
}

}  // namespace zun::tools::gui
