// The file chooser field, the folding panel and the focus policy.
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

TEST_F(PanelsTest, BrowsePicksAFileRelativeToTheBase) {
    testsupport::TempDir dir;
    std::string file = dir.write("models/tree.mdl", "x");
    ToolFrame window("tool");
    FileChooserPanel panel("Model", "old.mdl", ChooserFilter("mdl", "Models"), dir.path() + "/");
    window.add(panel);
    window.show_all();
    EXPECT_EQ(panel.getValue(), "old.mdl");

    // Pick the file in the real chooser, once it has it selected.
    bool picked = false;
    Glib::signal_timeout().connect(
        [&] {
            Gtk::FileChooserDialog* chooser = panel.getChooser();
            if (!chooser) return true;
            if (chooser->get_filename() != file) {
                chooser->select_filename(file);
                return true;
            }
            picked = true;
            chooser->response(Gtk::RESPONSE_ACCEPT);
            return false;
        },
        50);
    panel.getBrowseButton().clicked();
    EXPECT_TRUE(picked);
    EXPECT_EQ(panel.getValue(), "models/tree.mdl");

    // A cancelled chooser changes nothing.
    Glib::signal_timeout().connect(
        [&] {
            if (!panel.getChooser()) return true;
            panel.getChooser()->response(Gtk::RESPONSE_CANCEL);
            return false;
        },
        50);
    panel.getBrowseButton().clicked();
    EXPECT_EQ(panel.getValue(), "models/tree.mdl");
    window.hide();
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
