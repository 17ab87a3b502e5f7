/*
 * Builds the label, field and slider row and keeps the field and slider in step. The slider works
 * in offsets from min, 0 to max − min, and getValue and setValue convert with 64-bit arithmetic. A
 * slider move rewrites the field. The field's change handler then moves the slider with the
 * slider's handler blocked, so the echo stops there. Each handler fires the action listeners.
 */
#include "tools/gui/ComboSlider.h"

#include <cmath>

#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"

namespace zun::tools::gui {

namespace {

// Leading and trailing blanks and control characters removed.
std::string trimmed(const std::string& s) {
    // Every byte up to and including the space counts as blank, which covers all ASCII control
    // characters. The unsigned cast keeps bytes from 0x80 upward, the UTF-8 sequence bytes, from
    // being trimmed.
    size_t begin = 0, end = s.size();
    while (begin < end && static_cast<unsigned char>(s[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(s[end - 1]) <= ' ') --end;
    return s.substr(begin, end - begin);
}

}  // namespace

ComboSlider::ComboSlider(const std::string& labelText, int32_t min, int32_t max, int32_t value)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 5), label(labelText), slider(Gtk::ORIENTATION_HORIZONTAL), min(min),
      max(max) {
    ae = ActionEvent{this, 0, "ComboSlider"};
    // Computed in 64 bits: a range wider than 32 bits must not overflow.
    int64_t range = int64_t(max) - min;
    // When min > max the range is clamped to 0, so the slider can only stand at 0.
    if (range < 0) range = 0;
    label.set_size_request(200, 25);
    label.set_xalign(1.0f);
    text.setMinMax(min, max);
    text.set_text(std::to_string(value));
    text.set_size_request(75, 20);
    text.set_width_chars(1);

    slider.set_range(0, static_cast<double>(range));
    // The page step is half the range, but at least 1. For 0..100 it is 50; for a range of 1 it is
    // 1.
    slider.set_increments(1, range / 2 > 0 ? static_cast<double>(range / 2) : 1);
    slider.set_digits(0);
    slider.set_round_digits(0);
    slider.set_draw_value(false);
    slider.set_size_request(200, 43);
    // The slider position is the value's offset from min. For example, min −50 and value 10 give
    // position 60.
    slider.set_value(static_cast<double>(int64_t(value) - min));
    // Tick labels min, the middle and max, at 0, half the range and the range.
    int64_t half = range / 2;
    ticks.emplace_back(0, std::to_string(min));
    // With 0..100 the ticks are 0 "0", 50 "50" and 100 "100". With a range of 1, half is 0, so
    // only 0 and 1 are labelled. With a range of 0, only min is labelled.
    if (half > 0) ticks.emplace_back(static_cast<double>(half), std::to_string((int64_t(min) + max) / 2));
    if (range > half) ticks.emplace_back(static_cast<double>(range), std::to_string(max));
    for (const auto& [position, text] : ticks) slider.add_mark(position, Gtk::POS_BOTTOM, text);

    pack_start(label, Gtk::PACK_SHRINK);
    pack_start(text, Gtk::PACK_SHRINK);
    pack_start(slider, Gtk::PACK_SHRINK);

    // The connection is kept so that updateSlider can block it.
    sliderConnection = slider.signal_value_changed().connect(sigc::mem_fun(*this, &ComboSlider::sliderChanged));
    text.signal_changed().connect(sigc::mem_fun(*this, &ComboSlider::fieldChanged));
}

int32_t ComboSlider::getValue() const {
    // The double position is rounded to the nearest integer before min is added back.
    return static_cast<int32_t>(std::lround(slider.get_value()) + int64_t(min));
}

void ComboSlider::setValue(int32_t value) { slider.set_value(static_cast<double>(int64_t(value) - min)); }

void ComboSlider::setEnabled(bool enabled) {
    set_sensitive(enabled);
    slider.set_sensitive(enabled);
    text.set_sensitive(enabled);
}

void ComboSlider::sliderChanged() {
    text.set_text(std::to_string(getValue()));
    triggerActionEvent();
}

void ComboSlider::fieldChanged() {
    updateSlider();
    triggerActionEvent();
}

void ComboSlider::updateSlider() {
    try {
        std::string value = trimmed(text.get_text());
        // An empty field or a lone minus sign is a value still being typed, so the slider stays
        // where it is.
        if (value.empty() || value == "-") return;
        int32_t v = NumberParser::parseInt(value);
        // Without the block, set_value would call sliderChanged. That would rewrite the field
        // while the user types, for example "007" becoming "7", or a clamped out-of-range value
        // replacing the typed text.
        sliderConnection.block();
        slider.set_value(static_cast<double>(int64_t(v) - min));
        sliderConnection.unblock();
    } catch (const std::exception& e) {
        // Unblocking here as well means that no failure path leaves the slider's handler blocked.
        // Otherwise later slider moves would stop updating the field.
        sliderConnection.unblock();
        Logger::println(e);
    }
}

}  // namespace zun::tools::gui
