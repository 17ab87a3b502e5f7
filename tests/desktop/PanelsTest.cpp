// The file chooser field, the folding panel and the focus policy.
#include <chrono>
#include <functional>

#include <glibmm/main.h>
#include <gtkmm/label.h>

#include "DesktopTestSupport.h"
#include "support/Capture.h"
#include "tools/gui/FileChooserPanel.h"
#include "tools/gui/MinimizePanel.h"
#include "tools/gui/MyFocusTraversalPolicy.h"
#include "tools/gui/TraversalSets.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

class PanelsTest : public desktoptest::DesktopTest {};

// Once "Browse..." has the chooser open, asks it once to select file and
// answers Open when it shows the file selected, running onOpen(chooser) just
// before; Cancel when that takes longer than the bound. True when Open was
// answered. Asking again while the folder still loads would make the chooser
// load the folder anew, and a load that lands after Open would leave nothing
// selected.
bool pickInChooser(FileChooserPanel& panel, const std::string& file,
                   const std::function<void(Gtk::FileChooserDialog&)>& onOpen = {}) {
    bool asked = false, picked = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Glib::signal_timeout().connect(
        [&] {
            Gtk::FileChooserDialog* chooser = panel.getChooser();
            if (!chooser) return true;
            if (!asked) {
                asked = true;
                chooser->select_filename(file);
                return true;
            }
            if (chooser->get_filename() == file) {
                picked = true;
                if (onOpen) onOpen(*chooser);
                chooser->response(Gtk::RESPONSE_ACCEPT);
                return false;
            }
            if (std::chrono::steady_clock::now() < deadline) return true;
            chooser->response(Gtk::RESPONSE_CANCEL);
            return false;
        },
        20);
    panel.getBrowseButton().clicked();
    return picked;
}

// A shown window with a chooser panel for models below a scratch folder, whose
// models/ holds a.mdl and tree.mdl.
struct ChooserWindow {
    testsupport::TempDir dir;
    std::string file;
    ToolFrame window{"tool"};
    FileChooserPanel panel{"Model", "old.mdl", ChooserFilter("mdl", "Models"), dir.path() + "/"};

    ChooserWindow() {
        dir.write("models/a.mdl", "x");
        file = dir.write("models/tree.mdl", "x");
        window.add(panel);
        window.show_all();
    }
    ~ChooserWindow() { window.hide(); }
};

TEST_F(PanelsTest, BrowsePicksAFileRelativeToTheBase) {
    ChooserWindow world;
    auto& [dir, file, window, panel] = world;
    EXPECT_EQ(panel.getValue(), "old.mdl");

    EXPECT_TRUE(pickInChooser(panel, file)) << "the chooser never showed the file selected";
    EXPECT_EQ(panel.getValue(), "models/tree.mdl");

    // A cancelled chooser changes nothing.
    Glib::signal_timeout().connect(
        [&] {
            if (!panel.getChooser()) return true;
            panel.getChooser()->response(Gtk::RESPONSE_CANCEL);
            return false;
        },
        20);
    panel.getBrowseButton().clicked();
    EXPECT_EQ(panel.getValue(), "models/tree.mdl");
}

// The file is the one selected when Open is answered, though a folder load
// lands after Open and before the chooser's run ends: it replaces the list,
// which then has nothing selected or its first row ("a.mdl").
TEST_F(PanelsTest, BrowseKeepsTheFileSelectedWhenOpenWasAnswered) {
    ChooserWindow world;
    auto& [dir, file, window, panel] = world;

    bool reloaded = false;
    bool picked = pickInChooser(panel, file, [&](Gtk::FileChooserDialog& chooser) {
        // Connected after the panel's own handler, so this runs once the panel has seen Open.
        chooser.signal_response().connect([&](int) {
            auto watch = chooser.signal_current_folder_changed().connect([&] { reloaded = true; });
            chooser.set_current_folder(dir.path() + "/models");
            desktoptest::runUntil([&] { return reloaded; }, 60000);
            watch.disconnect();
            EXPECT_NE(chooser.get_filename(), file) << "the load did not replace the list";
        });
    });
    EXPECT_TRUE(picked) << "the chooser never showed the file selected";
    EXPECT_TRUE(reloaded) << "the folder load never landed";
    EXPECT_EQ(panel.getValue(), "models/tree.mdl");
}

TEST_F(PanelsTest, MinimizePanelFoldsOnReleaseAndAction) {
    Gtk::Label content("inside");
    MinimizePanel panel("Title", content);
    EXPECT_FALSE(panel.isContentVisible());
    ToolFrame window("tool");
    window.add(panel);
    window.show_all();
    desktoptest::flush();
    EXPECT_FALSE(panel.isContentVisible());
    GdkEvent* release = gdk_event_new(GDK_BUTTON_RELEASE);
    release->button.window = GDK_WINDOW(g_object_ref(panel.get_window()->gobj()));
    release->button.button = 1;
    release->button.x = 5, release->button.y = 5;
    gdk_event_set_device(release, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(release);
    gdk_event_free(release);
    EXPECT_TRUE(panel.isContentVisible());
    panel.actionPerformed(ActionEvent{});
    EXPECT_FALSE(panel.isContentVisible());
    window.hide();
}

TEST_F(PanelsTest, FocusPolicyDefaultsAndTraversalKeys) {
    Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
    Gtk::Label first("a"), second("b");
    MyFocusTraversalPolicy policy;
    EXPECT_EQ(policy.getDefaultComponent(box), nullptr);
    box.pack_start(first);
    box.pack_start(second);
    EXPECT_EQ(policy.getDefaultComponent(box), &first);
    policy.setDefaultComponent(&second);
    EXPECT_EQ(policy.getDefaultComponent(box), &second);
    EXPECT_EQ(TraversalSets::FORWARD_TRAVERSAL(), (std::vector<TraversalSets::KeyStroke>{{9, 0}}));
    EXPECT_EQ(TraversalSets::BACKWARD_TRAVERSAL(), (std::vector<TraversalSets::KeyStroke>{{9, 1}}));
}

}  // namespace
}  // namespace zun::tools::gui
