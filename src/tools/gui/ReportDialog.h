#pragma once

#include <memory>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/textview.h>

#include "tools/DesktopWindow.h"
#include "tools/gui/JDialogESC.h"
#include "tools/gui/Report.h"
#include "tools/gui/ToolDialog.h"

namespace zun::tools::gui {

// A non-modal dialog that shows the lines of a report, as they were when it
// was made, in a scrolling text with OK.
class ReportDialog : public ToolDialog {
public:
    static constexpr int width = 400;
    static constexpr int height = 300;

    ReportDialog(DesktopFrame& owner, const std::string& title, const Report& report);
    ReportDialog(DesktopDialog& owner, const std::string& title, const Report& report);

    Gtk::Button& getOkButton() { return *okButton; }
    std::string getText() const { return area->get_buffer()->get_text(); }

private:
    ReportDialog(Gtk::Window* owner, const std::string& title, const Report& report);

    Gtk::Button* okButton = nullptr;
    Gtk::TextView* area = nullptr;
    std::unique_ptr<JDialogESC> escape;
};

}  // namespace zun::tools::gui
