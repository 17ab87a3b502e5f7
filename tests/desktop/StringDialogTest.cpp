/*
 * Checks StringDialog: OK returns the field's text and Escape returns nullopt. Whichever way it
 * closes, the dialog stores its place and visibility under windows.stringdialog_* in INIParser. It
 * also checks that the text field is shown at its natural height and that a remembered place
 * outside the screen is pulled back inside. TearDown resets INIParser so stored keys from one test
 * cannot steer the next.
 */
#include "tools/gui/StringDialog.h"

#include <gdk/gdkkeysyms.h>

#include "DesktopTestSupport.h"
#include "tools/INIParser.h"
#include "tools/gui/DesktopToolkit.h"
#include "tools/gui/MessageBox.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

using desktoptest::after;

class StringDialogTest : public desktoptest::DesktopTest {
protected:
    void TearDown() override {
        // Reset before the base TearDown, so each test starts with no stored place.
        INIParser::resetForTests();
        DesktopTest::TearDown();
    }
};

// A modal owner dialog for the string dialog.
class OwnerDialog : public ToolDialog {
public:
    OwnerDialog() : ToolDialog(nullptr, "owner", false) {}
};

TEST_F(StringDialogTest, OkReturnsTheTextAndBoundsAreStoredEitherWay) {
    OwnerDialog owner;
    {
        StringDialog dialog(owner, "Title", "Name", "first");
        after(30, [&] {
            dialog.getTextField().setValue("second");
            dialog.getOkButton().clicked();
        });
        EXPECT_EQ(dialog.showDialog(), std::optional<std::string>("second"));
    }
    int sw = DesktopToolkit::getScreenWidth(), sh = DesktopToolkit::getScreenHeight();
    // With no stored place, the dialog opens centred, at (sw - WIDTH) / 2 and (sh - HEIGHT) / 2,
    // and exactly that place is written back on close.
    EXPECT_EQ(INIParser::getInt("windows.stringdialog_x", -1), (sw - StringDialog::WIDTH) / 2);
    EXPECT_EQ(INIParser::getInt("windows.stringdialog_y", -1), (sh - StringDialog::HEIGHT) / 2);
    EXPECT_EQ(INIParser::getString("windows.stringdialog_visible", ""), "false");

    // Escape gives nothing, and the place is stored all the same.
    INIParser::setValue("windows.stringdialog_x", "17");
    INIParser::setValue("windows.stringdialog_y", "23");
    StringDialog dialog(owner, "Title", "Name", "x");
    after(30, [&] {
        // Enter in the field does nothing.
        desktoptest::pressKey(dialog, GDK_KEY_Return);
        after(30, [&] { desktoptest::pressKey(dialog, GDK_KEY_Escape); });
    });
    EXPECT_EQ(dialog.showDialog(), std::nullopt);
    // The preset place 17, 23 is written back unchanged after Escape.
    EXPECT_EQ(INIParser::getInt("windows.stringdialog_x", -1), 17);
    EXPECT_EQ(INIParser::getInt("windows.stringdialog_y", -1), 23);
}

TEST_F(StringDialogTest, TheFieldKeepsItsNaturalHeight) {
    OwnerDialog owner;
    StringDialog dialog(owner, "Title", "Name", "text");
    int shown = 0, natural = 0;
    // The check waits 100 ms so that the field has been laid out before its allocated height is
    // read.
    after(100, [&] {
        Gtk::Entry& field = dialog.getTextField().getTextField();
        int minimum = 0;
        field.get_preferred_height(minimum, natural);
        shown = field.get_allocated_height();
        desktoptest::pressKey(dialog, GDK_KEY_Escape);
    });
    dialog.showDialog();
    EXPECT_GT(natural, 0);
    EXPECT_EQ(shown, natural);
}

TEST_F(StringDialogTest, RememberedPlaceOffTheScreenIsMovedBackInside) {
    int sw = DesktopToolkit::getScreenWidth();
    INIParser::setValue("windows.stringdialog_x", std::to_string(sw + 500));
    INIParser::setValue("windows.stringdialog_y", "-40");
    OwnerDialog owner;
    StringDialog dialog(owner, "Title", "Name", "x");
    int x = -1, y = -1;
    after(50, [&] {
        x = dialog.getX(), y = dialog.getY();
        dialog.getOkButton().clicked();
    });
    dialog.showDialog();
    // An x beyond the screen clamps to sw - WIDTH - 1, and a negative y clamps to 0.
    EXPECT_EQ(x, sw - StringDialog::WIDTH - 1);
    EXPECT_EQ(y, 0);
}

}  // namespace
}  // namespace zun::tools::gui
