#pragma once

#include <string>
#include <vector>

#include "tools/gui/ActionListener.h"
#include "tools/gui/ComboSliderPanel.h"

namespace zun::tools::gui {

// Sliders whose labels show each slider's share of the sum of all, in per cent.
class PercentageSliderPanel : public ComboSliderPanel, public ActionListener {
public:
    explicit PercentageSliderPanel(const std::vector<std::string>& labels, int32_t min = 0, int32_t max = 100,
                                   int32_t value = 10);

    void actionPerformed(const ActionEvent& event) override;
    // Each label becomes name + "( " + share (at least two digits) + "% ): ";
    // with a sum of 0 every share is 0.
    void updateSliders();

private:
    std::vector<std::string> names;
};

}  // namespace zun::tools::gui
