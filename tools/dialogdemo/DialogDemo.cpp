// Opens every desktop tool dialog in turn, for a person to look at. With
// "--auto <ms>" each dialog closes itself after that many milliseconds, so the
// demo also runs unattended (for example under Xvfb).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/main.h>

#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/gui/ComboSliderPanel.h"
#include "tools/gui/DesktopToolkit.h"
#include "tools/gui/ExceptionBox.h"
#include "tools/gui/FileChooserPanel.h"
#include "tools/gui/LongChecker.h"
#include "tools/gui/MessageBox.h"
#include "tools/gui/MinimizePanel.h"
#include "tools/gui/PercentageSliderPanel.h"
#include "tools/gui/ProgressDialog.h"
#include "tools/gui/ReportDialog.h"
#include "tools/gui/StringDialog.h"
#include "tools/gui/TextBox.h"
#include "tools/gui/TitledTextFieldPanel.h"
#include "tools/gui/ToolFrame.h"

using namespace zun::tools;
using namespace zun::tools::gui;

namespace {

// Zero means each dialog waits for a person; main sets this only to a positive value taken from
// --auto.
int autoCloseMs = 0;

// With --auto, hides the window after the delay (a modal show then returns).
void closeLater(Gtk::Window& window) {
    if (autoCloseMs <= 0) return;
    // The lambda holds the window by reference, so the window must outlive the timer. Each caller
    // passes a dialog that lives until main returns. Hiding the window ends a modal run, and
    // showDialog then returns.
    Glib::signal_timeout().connect_once([&window] { window.hide(); }, autoCloseMs);
}

// Handles events until the window is hidden.
void waitWhileVisible(Gtk::Window& window) {
    while (window.get_visible()) Gtk::Main::iteration(true);
}

// A task whose progress follows the clock: 0 to 100 in two seconds.
class TimedTask : public ProgressTask {
public:
    int getPercent() override {
        // Elapsed milliseconds divided by 20, capped at 100: after 1000 ms it reports 50, and from
        // 2000 ms on it reports 100.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return static_cast<int>(std::min<int64_t>(100, ms.count() / 20));
    }

private:
    // Set when the task is constructed, so the clock starts before the progress dialog exists.
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// A dialog holding the input widgets.
class WidgetsDialog : public ToolDialog {
public:
    // The members are constructed in declaration order, so foldedContent exists before folding is
    // given it; reordering the fields would hand folding an unconstructed label.
    explicit WidgetsDialog(Gtk::Window& owner)
        : ToolDialog(&owner, "Input fields and sliders", true),
          fields({"Name", "Count"}, {"tree", "12"}),
          sliders({"Red", "Green"}, -50, 50, 0),
          shares({"Stone", "Wood", "Iron"}),
          chooser("Model", "", ChooserFilter(std::vector<std::string>{"mdl", "png"}, "Models and images"), "/"),
          foldedContent("Click the title bar to fold this text away"),
          folding("More", foldedContent, true),
          ok("OK") {
        // Only the second field, "Count", gets the shared LongChecker instance as its format
        // checker.
        fields.getField(1).setFormatChecker(&LongChecker::getInstance());
        auto* box = get_content_area();
        box->set_spacing(6);
        box->pack_start(fields, Gtk::PACK_SHRINK);
        box->pack_start(sliders, Gtk::PACK_SHRINK);
        box->pack_start(shares, Gtk::PACK_SHRINK);
        box->pack_start(chooser, Gtk::PACK_SHRINK);
        box->pack_start(folding, Gtk::PACK_SHRINK);
        // pack_end keeps OK at the bottom, below the panels packed from the top.
        box->pack_end(ok, Gtk::PACK_SHRINK);
        // Hiding the dialog ends the run that showDialog starts.
        ok.signal_clicked().connect([this] { hide(); });
        placeCentred(600, 480, true);
        show_all_children();
    }
    void showDialog() { runModal(); }

private:
    TitledTextFieldPanel fields;
    ComboSliderPanel sliders;
    PercentageSliderPanel shares;
    FileChooserPanel chooser;
    Gtk::Label foldedContent;
    MinimizePanel folding;
    Gtk::Button ok;
};

}  // namespace

int main(int argc, char** argv) {
    // Anything but "--auto" with a positive number of milliseconds is a usage
    // error: a demo that ignored it would wait for a person.
    for (int i = 1; i < argc; ++i) {
        std::string problem;
        // Options are checked one at a time. --auto consumes the next argument, and a later --auto
        // replaces an earlier one.
        if (std::strcmp(argv[i], "--auto") != 0) {
            problem = std::string("unknown option \"") + argv[i] + "\"";
        } else if (i + 1 == argc) {
            problem = "--auto needs a number of milliseconds";
        } else {
            const std::optional<int32_t> ms = NumberParser::tryParseInt(argv[++i]);
            // tryParseInt yields nothing for text that is not a number, and zero or negative
            // values are refused as well, so "--auto 0" is a usage error.
            if (ms && *ms > 0) autoCloseMs = *ms;
            else problem = std::string("--auto takes a number of milliseconds from 1 on, not \"") + argv[i] + "\"";
        }
        if (!problem.empty()) {
            std::cerr << "quilmar_dialogdemo: " << problem << "\nusage: quilmar_dialogdemo [--auto ms]\n";
            return 2;
        }
    }
    // Without a started toolkit there is nothing to show, so the demo exits with 1, apart from the
    // 2 used for bad arguments.
    if (!DesktopToolkit::start()) return 1;
    DesktopToolkit::install();

    ToolFrame frame("Dialog demo");
    frame.set_default_size(320, 120);
    frame.show_all();

    // The names are indexed by the type number, which assumes MessageBox::INFO is 0 and that the
    // types run in this order up to RENAME.
    const char* types[] = {"INFO", "ALERT", "ERROR", "QUESTION", "RENAME"};
    for (int type = MessageBox::INFO; type <= MessageBox::RENAME; ++type) {
        MessageBox box(frame, std::string("Message box ") + types[type],
                       "This is a message box of type " + std::string(types[type]) +
                           ". Its text wraps at the edge of the box and keeps the dialog's background.",
                       type);
        closeLater(box);
        // Each box logs the number its showDialog returns.
        Logger::println(std::string(types[type]) + " box: " + std::to_string(box.showDialog()));
    }

    TextBox text(frame, "Text box", "Name:", "tree");
    closeLater(text);
    text.showDialog();
    Logger::println("Text box: " + text.getText());

    // A separate non-modal ToolDialog is created to own the string dialog instead of the frame.
    ToolDialog owner(&frame, "String dialog owner", false);
    StringDialog string(owner, "String dialog", "Value", "remembered place");
    closeLater(string);
    // An empty result is logged as "(none)".
    Logger::println("String dialog: " + string.showDialog().value_or("(none)"));

    ExceptionBox exception(frame, IllegalStateException("something went wrong"));
    closeLater(exception);
    Logger::println("Exception box: " + std::to_string(exception.showDialog()));

    WidgetsDialog widgets(frame);
    closeLater(widgets);
    widgets.showDialog();

    TimedTask task;
    ProgressDialog progress(frame, "Progress", task);
    // closeLater is not used here. The loop returns only once the dialog stops being visible, and
    // at once if it is not visible after construction.
    waitWhileVisible(progress);

    Report report;
    for (int i = 1; i <= 30; ++i) report.append("Report line " + std::to_string(i));
    ReportDialog reportDialog(frame, "Report", report);
    closeLater(reportDialog);
    // Waiting here keeps main, and with it the frame and every dialog, alive until the report is
    // closed.
    waitWhileVisible(reportDialog);
    return 0;
}
