/*
 * Stacks one TitledTextField per label in a vertical box and owns each through a unique_ptr, so
 * every row keeps a fixed address for the box that packs it. The bulk operations loop over the
 * rows in label order. Index access and the count-limited forms let a caller use only a leading
 * part of the rows.
 */
#include "tools/gui/TitledTextFieldPanel.h"

#include <algorithm>

#include "tools/NumberParser.h"

namespace zun::tools::gui {

// Passing labels as values too makes each field start with its bare label text, without the ": "
// the label itself gets.
TitledTextFieldPanel::TitledTextFieldPanel(const std::vector<std::string>& labels)
    : TitledTextFieldPanel(labels, labels) {}

TitledTextFieldPanel::TitledTextFieldPanel(const std::vector<std::string>& labels,
                                           const std::vector<std::string>& values, bool editable, int labelWidth,
                                           int fieldWidth)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    // The label list alone sets the row count; values beyond it are ignored.
    for (size_t i = 0; i < labels.size(); ++i) {
        // A missing value starts the field empty.
        std::string value = i < values.size() ? values[i] : std::string();
        textFields.push_back(
            std::make_unique<TitledTextField>(labels[i] + ": ", value, editable, labelWidth, fieldWidth));
        pack_start(*textFields.back(), Gtk::PACK_SHRINK);
    }
}

void TitledTextFieldPanel::setFormatChecker(const FormatChecker* checker) {
    for (auto& field : textFields) field->setFormatChecker(checker);
}

void TitledTextFieldPanel::addActionListener(ActionListener* listener) {
    for (auto& field : textFields) field->addActionListener(listener);
}

bool TitledTextFieldPanel::checkValues() { return checkValues(static_cast<int>(textFields.size())); }

bool TitledTextFieldPanel::checkValues(int count) {
    // A count below 1 checks nothing and returns true. A count above the row count is clamped, so
    // count 5 with 3 rows checks all 3.
    size_t n = count < 1 ? 0 : std::min(static_cast<size_t>(count), textFields.size());
    for (size_t i = 0; i < n; ++i) {
        if (!textFields[i]->checkValue()) return false;
    }
    return true;
}

void TitledTextFieldPanel::setVisible(int count) {
    for (size_t i = 0; i < textFields.size(); ++i) {
        // The count > 0 test keeps a negative count from being cast to a huge size_t and showing
        // every row. A count of 0 or less hides all rows.
        if (count > 0 && i < static_cast<size_t>(count)) {
            textFields[i]->show_all();
        } else {
            textFields[i]->hide();
        }
    }
}

std::vector<std::string> TitledTextFieldPanel::getValues() const {
    std::vector<std::string> values;
    for (const auto& field : textFields) values.push_back(field->getValue());
    return values;
}

void TitledTextFieldPanel::setValues(const std::vector<std::string>& texts) {
    size_t n = std::min(texts.size(), textFields.size());
    for (size_t i = 0; i < n; ++i) textFields[i]->setValue(texts[i]);
}

std::vector<int64_t> TitledTextFieldPanel::getValuesAsLong() const {
    std::vector<int64_t> values;
    // One text that does not parse makes parseLong throw, and no partial vector is returned.
    for (const auto& field : textFields) values.push_back(NumberParser::parseLong(field->getValue()));
    return values;
}

}  // namespace zun::tools::gui
