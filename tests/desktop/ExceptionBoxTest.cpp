/*
 * These tests check the exception box. Its title comes from the exception's type and message, and
 * its trace has one "at" line per stack frame. The trace area has no caret and has margins.
 * showDialog returns 1 for the OK button and 0 for Escape. Clicks and keys are scheduled with
 * after before showDialog is called, because showDialog blocks until the box closes.
 */
#include "tools/gui/ExceptionBox.h"

#include <gdk/gdkkeysyms.h>

#include "DesktopTestSupport.h"
#include "tools/Exception.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

using desktoptest::after;

class ExceptionBoxTest : public desktoptest::DesktopTest {};

TEST_F(ExceptionBoxTest, TitleTraceAndResult) {
    ToolFrame owner("owner");
    IOException failure("disk gone");
    ExceptionBox box(owner, failure);
    EXPECT_EQ(box.get_title(), "zun::tools::IOException: disk gone");
    std::string expected;
    for (const auto& frame : failure.getStackFrames()) expected += "at " + frame + "\n";
    EXPECT_EQ(box.getTraceText(), expected);
    // A non-empty expected trace keeps the comparison above from passing on two empty strings.
    EXPECT_FALSE(expected.empty());
    // A trace to read: no caret, and room around the text.
    EXPECT_FALSE(box.getTraceArea().get_cursor_visible());
    EXPECT_EQ(box.getTraceArea().get_left_margin(), ExceptionBox::TRACE_PADDING);
    EXPECT_EQ(box.getTraceArea().get_right_margin(), ExceptionBox::TRACE_PADDING);
    EXPECT_EQ(box.getTraceArea().get_top_margin(), ExceptionBox::TRACE_PADDING);
    EXPECT_EQ(box.getTraceArea().get_bottom_margin(), ExceptionBox::TRACE_PADDING);
    after(30, [&] { box.getOkButton().clicked(); });
    EXPECT_EQ(box.showDialog(), 1);

    ExceptionBox closed(owner, failure);
    // Escape closes the box without OK, and showDialog reports that as 0.
    after(30, [&] { desktoptest::pressKey(closed, GDK_KEY_Escape); });
    EXPECT_EQ(closed.showDialog(), 0);
}

}  // namespace
}  // namespace zun::tools::gui
