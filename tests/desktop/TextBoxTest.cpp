/*
 * Checks TextBox's OK and CANCEL results for Return, both buttons and Escape, its 400 by 100 size,
 * and the INFO lines it logs. A LogCapture made before the box collects those lines, and each case
 * then looks for its expected entry.
 */
#include "tools/gui/TextBox.h"

#include <gdk/gdkkeysyms.h>

#include "DesktopTestSupport.h"
#include "support/Capture.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

using desktoptest::after;

class TextBoxTest : public desktoptest::DesktopTest {};

TEST_F(TextBoxTest, EnterTypedTextCountsAsOk) {
    testsupport::LogCapture log;
    ToolFrame owner("owner");
    TextBox box(owner, "Name", "name", "old");
    after(30, [&] {
        box.getTextField().set_text("");
        desktoptest::typeText(box, "neu");
        desktoptest::pressKey(box, GDK_KEY_Return);
    });
    EXPECT_EQ(box.showDialog(), TextBox::OK);
    EXPECT_EQ(box.getText(), "neu");
    std::string lines = log.lines();
    size_t entered = lines.find("INFO: text entered");
    ASSERT_NE(entered, std::string::npos) << lines;
    // The search starts at the "text entered" position, so "und raus: 1" must come after it, not
    // merely appear somewhere.
    EXPECT_NE(lines.find("INFO: und raus: 1", entered), std::string::npos) << lines;
}

TEST_F(TextBoxTest, ShownAt400By100) {
    ToolFrame owner("owner");
    TextBox box(owner, "Name", "name", "text");
    int width = 0, height = 0;
    after(100, [&] {
        // The size is read 100 ms after showing, while the box is still open.
        box.get_size(width, height);
        box.getCancelButton().clicked();
    });
    box.showDialog();
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 100);
}

TEST_F(TextBoxTest, ButtonsAndEscape) {
    struct Case {
        // 0 clicks OK, 1 clicks Cancel, and 2 presses Escape.
        int button;  // 0 OK, 1 Cancel, 2 Escape
        int expected;
        const char* logged;
    };
    const Case cases[] = {{0, TextBox::OK, "OK button pressed"},
                          {1, TextBox::CANCEL, "Cancel button pressed"},
                          {2, TextBox::CANCEL, "und raus: 0"}};
    ToolFrame owner("owner");
    for (const Case& c : cases) {
        // A fresh capture per case, so each check only sees lines logged by its own box.
        testsupport::LogCapture log;
        TextBox box(owner, "Name", "name", "start");
        EXPECT_EQ(box.getText(), "start");
        after(30, [&] {
            if (c.button == 0) box.getOkButton().clicked();
            if (c.button == 1) box.getCancelButton().clicked();
            if (c.button == 2) desktoptest::pressKey(box, GDK_KEY_Escape);
        });
        EXPECT_EQ(box.showDialog(), c.expected);
        EXPECT_TRUE(log.contains(c.logged)) << log.lines();
    }
}

}  // namespace
}  // namespace zun::tools::gui
