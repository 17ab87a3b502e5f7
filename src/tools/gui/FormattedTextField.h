#pragma once

#include <string>

#include <gtkmm/cssprovider.h>
#include <gtkmm/entry.h>

#include "tools/gui/ActionEvent.h"
#include "tools/gui/ActionListenerList.h"
#include "tools/gui/Border.h"
#include "tools/gui/FormatChecker.h"

namespace zun::tools::gui {

// A text field that checks its text on every change, marks a rejected text
// with a red frame and tells its own listeners of every change.
class FormattedTextField : public Gtk::Entry {
public:
    static const Border& RED_BORDER();

    explicit FormattedTextField(const std::string& text = {});

    // The checker is not owned; null checks nothing.
    void setFormatChecker(const FormatChecker* checker) { formatChecker = checker; }
    void setActionEvent(const ActionEvent& event) { ae = event; }
    // False, with the red frame, when a checker rejects the text; else the normal frame and true.
    bool checkValue();
    // Sets the frame and remembers it as the normal one.
    void setBorder(const Border& border);
    const Border& getBorder() const { return shown; }

    void addActionListener(ActionListener* listener) { actionListeners.add(listener); }
    void removeActionListener(ActionListener* listener) { actionListeners.remove(listener); }
    void triggerActionEvent() { actionListeners.fire(ae); }

private:
    void showBorder(const Border& border);

    const FormatChecker* formatChecker = nullptr;
    Border oldBorder;
    Border shown;
    ActionListenerList actionListeners;
    ActionEvent ae;
    Glib::RefPtr<Gtk::CssProvider> style;
};

}  // namespace zun::tools::gui
