/*
 * Makes one ComboSlider per label, each labelled with ": " appended. Each slider is owned through
 * a unique_ptr in sliders and packed top to bottom in label order.
 */
#include "tools/gui/ComboSliderPanel.h"

#include "tools/Exception.h"

namespace zun::tools::gui {

ComboSliderPanel::ComboSliderPanel(const std::vector<std::string>& labels, int32_t min, int32_t max, int32_t value)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    for (const auto& label : labels) add(label, min, max, value);
}

ComboSliderPanel::ComboSliderPanel(const std::vector<std::string>& labels, const std::vector<int32_t>& mins,
                                   const std::vector<int32_t>& maxs, const std::vector<int32_t>& values)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0) {
    // The check comes before any slider is made, so a failing panel gets no sliders. Entries
    // beyond labels.size() are ignored.
    if (mins.size() < labels.size() || maxs.size() < labels.size() || values.size() < labels.size()) {
        throw IndexOutOfBoundsException("ComboSliderPanel: fewer ranges or values than labels");
    }
    for (size_t i = 0; i < labels.size(); ++i) add(labels[i], mins[i], maxs[i], values[i]);
}

void ComboSliderPanel::add(const std::string& label, int32_t min, int32_t max, int32_t value) {
    // The vector keeps ownership and pack_start only places the widget, so each slider lives
    // exactly as long as its vector entry.
    sliders.push_back(std::make_unique<ComboSlider>(label + ": ", min, max, value));
    pack_start(*sliders.back(), Gtk::PACK_SHRINK);
}

// The raw pointers are valid only while the panel lives.
std::vector<ComboSlider*> ComboSliderPanel::getSliders() const {
    std::vector<ComboSlider*> all;
    for (const auto& slider : sliders) all.push_back(slider.get());
    return all;
}

}  // namespace zun::tools::gui
