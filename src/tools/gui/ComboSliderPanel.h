/*
 * Declares a vertical stack of combo sliders. Sliders are addressed by label index, and the vector
 * is protected so that subclasses can reach the sliders directly.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/box.h>

#include "tools/gui/ComboSlider.h"

namespace zun::tools::gui {

// Combo sliders stacked vertically, one per label.
class ComboSliderPanel : public Gtk::Box {
public:
    explicit ComboSliderPanel(const std::vector<std::string>& labels, int32_t min = 0, int32_t max = 100,
                              int32_t value = 10);
    // Slider i gets mins[i], maxs[i] and values[i].
    ComboSliderPanel(const std::vector<std::string>& labels, const std::vector<int32_t>& mins,
                     const std::vector<int32_t>& maxs, const std::vector<int32_t>& values);

    std::vector<ComboSlider*> getSliders() const;
    // at() throws std::out_of_range for an index at or past the number of labels, in getValue and
    // setValue alike.
    int32_t getValue(size_t i) const { return sliders.at(i)->getValue(); }
    void setValue(size_t i, int32_t value) { sliders.at(i)->setValue(value); }

protected:
    std::vector<std::unique_ptr<ComboSlider>> sliders;

private:
    void add(const std::string& label, int32_t min, int32_t max, int32_t value);
};

}  // namespace zun::tools::gui
