#include "tools/gui/MinMaxTextField.h"

namespace zun::tools::gui {

void MinMaxTextField::on_insert_text(const Glib::ustring& text, int* position) {
    std::string content = get_text();
    // The toolkit puts a position outside the text at its end.
    int64_t length = get_text_length();
    int64_t offset = position ? *position : length;
    if (offset < 0 || offset > length) offset = length;
    if (!doc.insertString(content, offset, text)) return;
    Gtk::Entry::on_insert_text(text, position);
}

}  // namespace zun::tools::gui
