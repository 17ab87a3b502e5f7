#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scale.h>

#include "tools/gui/ActionListenerList.h"
#include "tools/gui/MinMaxTextField.h"

namespace zun::tools::gui {

// A label, an integer field and a slider for one value in min..max, kept
// together: moving the slider rewrites the field, typing in the field moves
// the slider. Listeners hear of both.
class ComboSlider : public Gtk::Box {
public:
    ComboSlider(const std::string& label, int32_t min, int32_t max, int32_t value);

    int32_t getValue() const;
    void setValue(int32_t value);
    // Enables or disables the panel, the slider and the field together.
    void setEnabled(bool enabled);
    Gtk::Label& getLabel() { return label; }
    MinMaxTextField& getTextField() { return text; }
    Gtk::Scale& getSlider() { return slider; }
    // The labelled ticks: slider position and text.
    const std::vector<std::pair<double, std::string>>& getTickLabels() const { return ticks; }

    void addActionListener(ActionListener* listener) { actionListeners.add(listener); }
    void removeActionListener(ActionListener* listener) { actionListeners.remove(listener); }
    void triggerActionEvent() { actionListeners.fire(ae); }

private:
    void sliderChanged();
    void fieldChanged();
    // Moves the slider to the field's value without rewriting the field.
    void updateSlider();

    Gtk::Label label;
    MinMaxTextField text;
    Gtk::Scale slider;
    sigc::connection sliderConnection;
    ActionListenerList actionListeners;
    ActionEvent ae;
    std::vector<std::pair<double, std::string>> ticks;
    int32_t min;
    int32_t max;
};

}  // namespace zun::tools::gui
