#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/label.h>
#include <pangomm/fontdescription.h>

#include "tools/gui/FormattedTextField.h"

namespace zun::tools::gui {

// A right-aligned label followed by a checked text field; its listeners are
// told of every change of the text, with this panel as the source.
class TitledTextField : public Gtk::Box {
public:
    TitledTextField(const std::string& label, const std::string& text, bool editable = true, int labelWidth = 100,
                    int fieldWidth = 150);

    void addActionListener(ActionListener* listener) { text.addActionListener(listener); }
    void removeActionListener(ActionListener* listener) { text.removeActionListener(listener); }
    // Enables or disables the field; the label stays enabled.
    void setEnabled(bool enabled) { text.set_sensitive(enabled); }
    bool checkValue() { return text.checkValue(); }
    void setFormatChecker(const FormatChecker* checker) { text.setFormatChecker(checker); }
    void setEditable(bool editable) { text.set_editable(editable); }
    std::string getValue() const { return text.get_text(); }
    void setValue(const std::string& value) { text.set_text(value); }
    // The panel, label and field take the font; label and field keep their
    // widths and get the height font size + 10.
    void setFont(const Pango::FontDescription& font);

    Gtk::Label& getLabel() { return name; }
    FormattedTextField& getTextField() { return text; }

private:
    Gtk::Label name;
    FormattedTextField text;
    int labelWidth;
    int fieldWidth;
    Glib::RefPtr<Gtk::CssProvider> fontStyle;
};

}  // namespace zun::tools::gui
