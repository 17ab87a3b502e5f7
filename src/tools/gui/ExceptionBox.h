#pragma once

#include <exception>
#include <memory>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/textview.h>

#include "tools/DesktopWindow.h"
#include "tools/gui/JDialogESC.h"
#include "tools/gui/ToolDialog.h"

namespace zun::tools::gui {

// A modal box titled with an exception's text that shows its stack trace.
class ExceptionBox : public ToolDialog {
public:
    ExceptionBox(DesktopFrame& owner, const std::exception& exception);
    ExceptionBox(DesktopDialog& owner, const std::exception& exception);

    // Pixels between the trace and the edges of its scroll pane.
    static constexpr int TRACE_PADDING = 10;

    // Shows the box modally; 1 after OK, 0 when it was closed otherwise.
    int showDialog();

    Gtk::Button& getOkButton() { return *ok; }
    // The trace text shown: one "at " + frame line per frame.
    std::string getTraceText() const;
    Gtk::TextView& getTraceArea() { return *area; }

private:
    ExceptionBox(Gtk::Window* owner, const std::exception& exception);

    Gtk::Button* ok = nullptr;
    Gtk::TextView* area = nullptr;
    int result = 0;
    std::unique_ptr<JDialogESC> escape;
};

}  // namespace zun::tools::gui
