#pragma once

#include <cstdint>

#include <gtkmm/entry.h>

#include "tools/gui/MinMaxDocument.h"

namespace zun::tools::gui {

// A text field that takes only insertions its MinMaxDocument allows (typed,
// pasted or set).
class MinMaxTextField : public Gtk::Entry {
public:
    MinMaxTextField() = default;

    void setMinMax(int32_t min, int32_t max) { doc.setMinMax(min, max); }
    const MinMaxDocument& getDocument() const { return doc; }

protected:
    void on_insert_text(const Glib::ustring& text, int* position) override;

private:
    MinMaxDocument doc;
};

}  // namespace zun::tools::gui
