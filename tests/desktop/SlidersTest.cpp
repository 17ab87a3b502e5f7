// The combo slider, its panel and the percentage panel.
#include <gtkmm/scale.h>

#include "DesktopTestSupport.h"
#include "tools/gui/PercentageSliderPanel.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

class SlidersTest : public desktoptest::DesktopTest {};

// Records how many actions arrived and the source of the last one.
struct Counter : ActionListener {
    int count = 0;
    Gtk::Widget* source = nullptr;
    void actionPerformed(const ActionEvent& e) override { ++count, source = e.source; }
};

// The slider always runs 0..100 with slider = value - min: for -50..50, a value of 0 sits at 50,
// 20 at 70, and slider 10 reads as -40.
TEST_F(SlidersTest, SliderAndFieldFollowEachOther) {
    ComboSlider combo("Value: ", -50, 50, 0);
    Gtk::Scale& slider = combo.getSlider();
    EXPECT_EQ(slider.get_adjustment()->get_lower(), 0);
    EXPECT_EQ(slider.get_adjustment()->get_upper(), 100);
    EXPECT_EQ(slider.get_value(), 50);
    EXPECT_EQ(combo.getValue(), 0);
    EXPECT_EQ(combo.getTextField().get_text(), "0");

    Counter counter;
    combo.addActionListener(&counter);
    // Typing 2 then 0 moves the slider to 70 and leaves the field as typed.
    combo.getTextField().set_text("");
    int position = 0;
    combo.getTextField().insert_text("2", 1, position);
    combo.getTextField().insert_text("0", 1, position);
    EXPECT_EQ(slider.get_value(), 70);
    EXPECT_EQ(combo.getValue(), 20);
    EXPECT_EQ(combo.getTextField().get_text(), "20");
    EXPECT_GT(counter.count, 0);
    // The reported source is the combo itself, not its field or slider.
    EXPECT_EQ(counter.source, &combo);

    // Moving the slider rewrites the field.
    int before = counter.count;
    slider.set_value(10);
    EXPECT_EQ(combo.getTextField().get_text(), "-40");
    EXPECT_EQ(combo.getValue(), -40);
    EXPECT_GT(counter.count, before);
    combo.setValue(25);
    EXPECT_EQ(combo.getTextField().get_text(), "25");

    // Disabling the combo makes both parts insensitive.
    combo.setEnabled(false);
    EXPECT_FALSE(slider.get_sensitive());
    EXPECT_FALSE(combo.getTextField().get_sensitive());
}

TEST_F(SlidersTest, TickLabelsAtMinMiddleAndMax) {
    using Ticks = std::vector<std::pair<double, std::string>>;
    // Ticks sit at slider positions 0, (max - min) / 2 rounded down, and max - min, each labelled
    // min plus that offset: 3..8 gives 0 "3", 2 "5", 5 "8". A one-value range gets a single tick.
    EXPECT_EQ(ComboSlider("v", -50, 50, 0).getTickLabels(), (Ticks{{0, "-50"}, {50, "0"}, {100, "50"}}));
    EXPECT_EQ(ComboSlider("v", 3, 8, 3).getTickLabels(), (Ticks{{0, "3"}, {2, "5"}, {5, "8"}}));
    EXPECT_EQ(ComboSlider("v", 4, 4, 4).getTickLabels(), (Ticks{{0, "4"}}));
    // A value outside the range is refused by the field.
    EXPECT_EQ(ComboSlider("v", 0, 10, 20).getTextField().get_text(), "");
}

TEST_F(SlidersTest, PercentagesOfTheSum) {
    PercentageSliderPanel panel({"A", "B"});
    // Labels show each value's share of the sum, and two equal starting values each show 50%.
    // Setting A to 30 gives 75% and 25%, so B holds 10.
    EXPECT_EQ(panel.getSliders()[0]->getLabel().get_text(), "A( 50% ): ");
    panel.setValue(0, 30);
    EXPECT_EQ(panel.getSliders()[0]->getLabel().get_text(), "A( 75% ): ");
    EXPECT_EQ(panel.getSliders()[1]->getLabel().get_text(), "B( 25% ): ");
    panel.setValue(1, 0);
    EXPECT_EQ(panel.getSliders()[0]->getLabel().get_text(), "A( 100% ): ");
    // A zero share shows as "00%"; with both values zero, A also reads "00%" rather than dividing
    // by zero.
    EXPECT_EQ(panel.getSliders()[1]->getLabel().get_text(), "B( 00% ): ");
    panel.setValue(0, 0);
    EXPECT_EQ(panel.getSliders()[0]->getLabel().get_text(), "A( 00% ): ");
    // Shares are rounded, not cut: 20 and 10 are two thirds and one third.
    panel.setValue(0, 20);
    panel.setValue(1, 10);
    EXPECT_EQ(panel.getSliders()[0]->getLabel().get_text(), "A( 67% ): ");
    EXPECT_EQ(panel.getSliders()[1]->getLabel().get_text(), "B( 33% ): ");

    // Per slider: names, minima, maxima and starting values; these sliders carry plain "name: "
    // labels with no percentage.
    ComboSliderPanel ranges({"p", "q"}, {0, -10}, {10, 10}, {5, -3});
    EXPECT_EQ(ranges.getValue(1), -3);
    EXPECT_EQ(ranges.getSliders()[1]->getLabel().get_text(), "q: ");
}

}  // namespace
}  // namespace zun::tools::gui
