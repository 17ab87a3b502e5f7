#pragma once

#include <string>

#include <gtkmm/progressbar.h>

#include "tools/DesktopWindow.h"
#include "tools/gui/ProgressTask.h"
#include "tools/gui/ToolDialog.h"

namespace zun::tools::gui {

// A non-modal dialog that shows a task's progress, polled every 250 ms, and
// closes itself when the task reports exactly 100. Closing it by hand stops the polling.
class ProgressDialog : public ToolDialog {
public:
    static constexpr int HGAP = 7;
    static constexpr int VGAP = 7;
    static constexpr int width = 500;
    static constexpr int height = 80;
    static constexpr int PERIOD_MS = 250;

    // The task is not owned and must outlive the polling.
    ProgressDialog(DesktopFrame& owner, const std::string& title, ProgressTask& task);
    ProgressDialog(DesktopDialog& owner, const std::string& title, ProgressTask& task);
    ~ProgressDialog() override;

    bool isPolling() const { return timer.connected(); }
    // The bar's value, 0 to 100.
    int getBarValue() const { return barValue; }

private:
    ProgressDialog(Gtk::Window* owner, const std::string& title, ProgressTask& task);
    bool actionPerformed();
    bool windowClosing(GdkEventAny* event);

    Gtk::ProgressBar* progressBar = nullptr;
    sigc::connection timer;
    ProgressTask& task;
    int barValue = 0;
};

}  // namespace zun::tools::gui
