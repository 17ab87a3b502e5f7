/*
 * Shows a non-modal progress bar that a timer refreshes from the task's percent every PERIOD_MS.
 * The timer callback, the delete handler and the destructor each disconnect the timer. Polling
 * therefore stops on completion, on closing by hand and on destruction, and the task is not asked
 * again after that.
 */
#include "tools/gui/ProgressDialog.h"

#include <algorithm>

#include <glibmm/main.h>
#include <gtkmm/box.h>

#include "tools/gui/DesktopToolkit.h"

namespace zun::tools::gui {

ProgressDialog::ProgressDialog(DesktopFrame& owner, const std::string& title, ProgressTask& task)
    : ProgressDialog(DesktopToolkit::windowOf(owner), title, task) {}

ProgressDialog::ProgressDialog(DesktopDialog& owner, const std::string& title, ProgressTask& task)
    : ProgressDialog(DesktopToolkit::windowOf(owner), title, task) {}

ProgressDialog::ProgressDialog(Gtk::Window* owner, const std::string& title, ProgressTask& task)
    : ToolDialog(owner, title, false), task(task) {
    auto* panel = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, HGAP));
    auto* icon = makeIcon("info.png");
    icon->property_margin() = 7;
    panel->pack_start(*icon, Gtk::PACK_SHRINK);
    progressBar = Gtk::manage(new Gtk::ProgressBar());
    progressBar->property_margin() = 7;
    progressBar->set_valign(Gtk::ALIGN_CENTER);
    progressBar->set_fraction(0.0);
    panel->pack_start(*progressBar, Gtk::PACK_EXPAND_WIDGET);
    get_content_area()->pack_start(*panel, Gtk::PACK_EXPAND_WIDGET);

    // Connected ahead of the default handler. Returning true keeps the toolkit from destroying the
    // window itself, so dispose does the closing.
    signal_delete_event().connect(sigc::mem_fun(*this, &ProgressDialog::windowClosing), false);
    placeCentred(width, height, false);
    show_all();
    timer = Glib::signal_timeout().connect(sigc::mem_fun(*this, &ProgressDialog::actionPerformed), PERIOD_MS);
}

ProgressDialog::~ProgressDialog() { timer.disconnect(); }

bool ProgressDialog::actionPerformed() {
    int percent = task.getPercent();
    // A reading of 42 sets the fraction to 0.42. Values outside 0..100 are clamped for the bar,
    // and only a reading of exactly 100 ends the polling.
    barValue = std::clamp(percent, 0, 100);
    progressBar->set_fraction(barValue / 100.0);
    if (percent == 100) {
        timer.disconnect();
        dispose();
        return false;
    }
    return true;
}

bool ProgressDialog::windowClosing(GdkEventAny*) {
    timer.disconnect();
    dispose();
    return true;
}

}  // namespace zun::tools::gui
