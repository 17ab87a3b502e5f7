/*
 * Checks that ProgressDialog polls a ProgressTask while shown and closes itself only when it reads
 * exactly 100, and that ReportDialog shows a copy of the report taken when it was built.
 * ScriptedTask replays a fixed list of percentages, and the tests wait for the dialog with
 * runUntil under a time bound.
 */
#include "tools/gui/ProgressDialog.h"

#include <gdk/gdkkeysyms.h>

#include "DesktopTestSupport.h"
#include "tools/gui/ReportDialog.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

class ProgressDialogTest : public desktoptest::DesktopTest {};

// Reports the next value of its list at every poll, the last one from then on.
struct ScriptedTask : ProgressTask {
    // values must hold at least one entry, because the index is clamped to values.size() - 1.
    std::vector<int> values;
    size_t polls = 0;
    int getPercent() override {
        // Once polls passes the end of the list, the last value repeats: {99, 101} yields 99, 101,
        // 101, and so on.
        int v = values[std::min(polls, values.size() - 1)];
        ++polls;
        return v;
    }
};

TEST_F(ProgressDialogTest, ClosesItselfAtExactly100) {
    ToolFrame owner("owner");
    ScriptedTask task;
    task.values = {10, 60, 100, 5};
    ProgressDialog dialog(owner, "Working", task);
    EXPECT_TRUE(dialog.get_visible());
    EXPECT_FALSE(dialog.get_modal());
    EXPECT_TRUE(desktoptest::runUntil([&] { return !dialog.get_visible(); }, 30000));
    // The third poll reads 100 and stops polling, so the trailing 5 is never read.
    EXPECT_EQ(task.polls, 3u);
    EXPECT_EQ(dialog.getBarValue(), 100);
    EXPECT_FALSE(dialog.isPolling());
}

TEST_F(ProgressDialogTest, PassingOver100KeepsItOpenUntilClosedByHand) {
    ToolFrame owner("owner");
    ScriptedTask task;
    task.values = {99, 101};
    ProgressDialog dialog(owner, "Working", task);
    // 101 is not exactly 100, so the dialog is still open after a full second.
    EXPECT_FALSE(desktoptest::runUntil([&] { return !dialog.get_visible(); }, 1000));
    EXPECT_TRUE(dialog.isPolling());
    desktoptest::closeWindow(dialog);
    EXPECT_FALSE(dialog.get_visible());
    EXPECT_FALSE(dialog.isPolling());
    // Nothing may poll after the window is closed: the count must hold still over 600 ms.
    size_t polls = task.polls;
    desktoptest::runUntil([] { return false; }, 600);
    EXPECT_EQ(task.polls, polls);
}

TEST_F(ProgressDialogTest, ReportDialogShowsASnapshot) {
    ToolFrame owner("owner");
    Report report;
    ReportDialog empty(owner, "Empty", report);
    EXPECT_EQ(empty.getText(), "");
    report.append("one");
    report.append("two");
    ReportDialog dialog(owner, "Report", report);
    report.append("three");
    // "three" was appended after construction and is absent, and each line ends in a newline.
    EXPECT_EQ(dialog.getText(), "one\ntwo\n");
    EXPECT_EQ(report.size(), 3u);
    EXPECT_TRUE(dialog.get_visible());
    dialog.getOkButton().clicked();
    EXPECT_FALSE(dialog.get_visible());
    desktoptest::flush();
    desktoptest::pressKey(empty, GDK_KEY_Escape);
    EXPECT_FALSE(empty.get_visible());
}

}  // namespace
}  // namespace zun::tools::gui
