#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/box.h>

#include "tools/gui/TitledTextField.h"

namespace zun::tools::gui {

// Titled text fields stacked vertically, one per label.
class TitledTextFieldPanel : public Gtk::Box {
public:
    // Every field starts with its own label text.
    explicit TitledTextFieldPanel(const std::vector<std::string>& labels);
    TitledTextFieldPanel(const std::vector<std::string>& labels, const std::vector<std::string>& values,
                         bool editable = true, int labelWidth = 100, int fieldWidth = 150);

    void setFormatChecker(const FormatChecker* checker);
    void addActionListener(ActionListener* listener);
    // Checks the fields in order; false at the first that fails.
    bool checkValues();
    // Checks only the first count fields (true when count < 1).
    bool checkValues(int count);
    // Shows the first count fields and hides the rest.
    void setVisible(int count);

    std::string getValue(size_t i) const { return textFields.at(i)->getValue(); }
    void setValue(size_t i, const std::string& text) { textFields.at(i)->setValue(text); }
    std::vector<std::string> getValues() const;
    // Sets as many fields as both have.
    void setValues(const std::vector<std::string>& texts);
    // Every text as a 64-bit decimal integer; throws NumberFormatException for one that does not parse.
    std::vector<int64_t> getValuesAsLong() const;

    TitledTextField& getField(size_t i) { return *textFields.at(i); }
    size_t size() const { return textFields.size(); }

private:
    std::vector<std::unique_ptr<TitledTextField>> textFields;
};

}  // namespace zun::tools::gui
