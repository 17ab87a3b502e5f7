/*
 * Builds a horizontal row of a right-aligned label and a FormattedTextField. One CSS provider is
 * attached to the row, the label and the field, so setFont can restyle all three at once by
 * reloading that provider's CSS text.
 */
#include "tools/gui/TitledTextField.h"

namespace zun::tools::gui {

TitledTextField::TitledTextField(const std::string& label, const std::string& value, bool editable, int labelWidth,
                                 int fieldWidth)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5),
      name(label),
      text(value),
      labelWidth(labelWidth),
      fieldWidth(fieldWidth),
      fontStyle(Gtk::CssProvider::create()) {
    name.set_size_request(labelWidth, 20);
    name.set_xalign(1.0f);
    text.set_size_request(fieldWidth, 20);
    // One character keeps the entry's natural width small, so the size request of fieldWidth sets
    // its width rather than a character count.
    text.set_width_chars(1);
    text.setActionEvent(ActionEvent{this, 0, "TitledTextField"});
    text.set_editable(editable);
    pack_start(name, Gtk::PACK_SHRINK);
    pack_start(text, Gtk::PACK_SHRINK);
    // The priority one above application level lets this font CSS override other application-level
    // providers on the same widgets.
    for (Gtk::Widget* w : {static_cast<Gtk::Widget*>(this), static_cast<Gtk::Widget*>(&name),
                           static_cast<Gtk::Widget*>(&text)}) {
        w->get_style_context()->add_provider(fontStyle, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
}

void TitledTextField::setFont(const Pango::FontDescription& font) {
    // Pango sizes are in PANGO_SCALE units. A 12pt font gives 12288 / 1024 = 12, so the CSS says
    // 12pt and each height request becomes 22.
    int size = font.get_size() / PANGO_SCALE;
    std::string css = "* { font-family: \"" + font.get_family() + "\"; font-size: " + std::to_string(size) + "pt; }";
    fontStyle->load_from_data(css);
    name.set_size_request(labelWidth, size + 10);
    text.set_size_request(fieldWidth, size + 10);
}

}  // namespace zun::tools::gui
