#include "tools/gui/PercentageSliderPanel.h"

#include "tools/IOTools.h"

namespace zun::tools::gui {

PercentageSliderPanel::PercentageSliderPanel(const std::vector<std::string>& labels, int32_t min, int32_t max,
                                             int32_t value)
    : ComboSliderPanel(labels, min, max, value), names(labels) {
    // Labels are filled in before listening starts, so they show correct shares from construction
    // on.
    updateSliders();
    // Each slider's action calls back here, so moving any slider recomputes every label.
    for (auto& slider : sliders) slider->addActionListener(this);
}

void PercentageSliderPanel::actionPerformed(const ActionEvent&) { updateSliders(); }

void PercentageSliderPanel::updateSliders() {
    // In 64 bits: the sum of many 32-bit values and value * 100 must not overflow.
    int64_t total = 0;
    for (const auto& slider : sliders) total += slider->getValue();
    for (size_t i = 0; i < sliders.size(); ++i) {
        // Adding total/2 rounds to the nearest whole number: values 1 and 2 give (1+100)/3 = 33
        // and (1+200)/3 = 67.
        int64_t p = total == 0 ? 0 : (total / 2 + int64_t(sliders[i]->getValue()) * 100) / total;
        sliders[i]->getLabel().set_text(names[i] + "( " + IOTools::getDigits(p, int64_t(100)) + "% ): ");
    }
}

}  // namespace zun::tools::gui
