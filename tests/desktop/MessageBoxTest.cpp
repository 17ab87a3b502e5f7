/*
 * Drives MessageBox dialogs through each way of closing them and checks the result code, the
 * button row for each type, and what the box draws on the X screen. showDialog only returns once
 * the box is closed, so each test queues its closing action with after() before calling it, and
 * that action fires while the dialog runs. All boxes get a ToolFrame owner, and the first test
 * checks that the box stays transient for it. The screenshot test captures the root window with
 * ImageMagick's import and counts coloured pixels in rectangles measured from the box's position.
 */
#include "tools/gui/MessageBox.h"

#include <cstdlib>

#include <gdk/gdkkeysyms.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/grid.h>

#include "DesktopTestSupport.h"
#include "support/Capture.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

using desktoptest::after;

class MessageBoxTest : public desktoptest::DesktopTest {};

// The five ways a test ends a box: Ok, Cancel and Rename click buttons, Escape sends a key event,
// and WindowClose closes the window itself.
enum class Close { Ok, Cancel, Rename, Escape, WindowClose };

TEST_F(MessageBoxTest, EveryWayOfClosingGivesItsResult) {
    struct Case {
        int type;
        Close close;
        int expected;
    };
    // Escape and closing the window give MSG_CANCEL whatever the type, and on a RENAME box OK
    // still gives MSG_OK, which is distinct from MSG_RENAME.
    const Case cases[] = {
        {MessageBox::INFO, Close::Ok, MessageBox::MSG_OK},
        {MessageBox::ALERT, Close::Escape, MessageBox::MSG_CANCEL},
        {MessageBox::ERROR, Close::WindowClose, MessageBox::MSG_CANCEL},
        {MessageBox::QUESTION, Close::Ok, MessageBox::MSG_OK},
        {MessageBox::QUESTION, Close::Cancel, MessageBox::MSG_CANCEL},
        {MessageBox::QUESTION, Close::Escape, MessageBox::MSG_CANCEL},
        {MessageBox::RENAME, Close::Rename, MessageBox::MSG_RENAME},
        {MessageBox::RENAME, Close::Cancel, MessageBox::MSG_CANCEL},
        {MessageBox::RENAME, Close::Ok, MessageBox::MSG_OK},
    };
    ToolFrame owner("owner");
    for (const Case& c : cases) {
        // The loop runs nine boxes in one test, so the trace tags each failure with its type and
        // way of closing.
        SCOPED_TRACE(testing::Message() << "type " << c.type << " close " << static_cast<int>(c.close));
        MessageBox box(owner, "Title", "Some text", c.type);
        // The lambda captures box and c by reference; this is valid because showDialog does not
        // return, and the iteration does not end, until the action has closed the box.
        after(30, [&] {
            switch (c.close) {
                case Close::Ok: box.getOkButton()->clicked(); break;
                case Close::Cancel: box.getCancelButton()->clicked(); break;
                case Close::Rename: box.getRenameButton()->clicked(); break;
                case Close::Escape: desktoptest::pressKey(box, GDK_KEY_Escape); break;
                case Close::WindowClose: desktoptest::closeWindow(box); break;
            }
        });
        EXPECT_EQ(box.showDialog(), c.expected);
        // Once showDialog returns, the box must be hidden and still transient for the owner it was
        // built with.
        EXPECT_FALSE(box.get_visible());
        EXPECT_EQ(box.get_transient_for(), &owner);
    }
}

TEST_F(MessageBoxTest, ButtonsByTypeInTheirOrder) {
    ToolFrame owner("owner");
    // Takes the last Gtk::Grid among the content area's children and joins the labels of row 0
    // from column 0 up to the first empty cell, each followed by "|". A QUESTION box gives
    // "OK|Cancel|", and with no grid the result is "".
    auto labels = [](MessageBox& box) {
        Gtk::Grid* grid = nullptr;
        for (Gtk::Widget* child : box.get_content_area()->get_children()) {
            if (auto* g = dynamic_cast<Gtk::Grid*>(child)) grid = g;
        }
        std::string text;
        for (int column = 0; grid && grid->get_child_at(column, 0); ++column) {
            text += dynamic_cast<Gtk::Button*>(grid->get_child_at(column, 0))->get_label() + "|";
        }
        return text;
    };
    MessageBox info(owner, "t", "x", MessageBox::INFO);
    MessageBox question(owner, "t", "x", MessageBox::QUESTION);
    MessageBox rename(owner, "t", "x", MessageBox::RENAME);
    EXPECT_EQ(labels(info), "OK|");
    EXPECT_EQ(labels(question), "OK|Cancel|");
    EXPECT_EQ(labels(rename), "OK|Rename|Cancel|");
    // Escape with a modifier is not the close key.
    after(30, [&] {
        // OK is clicked a further 30 ms later, so MSG_OK shows the Ctrl+Escape was ignored; had it
        // closed the box, the result would be MSG_CANCEL.
        desktoptest::pressKey(question, GDK_KEY_Escape, GDK_CONTROL_MASK);
        after(30, [&] { question.getOkButton()->clicked(); });
    });
    EXPECT_EQ(question.showDialog(), MessageBox::MSG_OK);
}

// A screenshot of the X screen shows the box's icon left and its text right.
// The screen is taken again until the icon shows (the window is drawn), for at
// most 30 s.
TEST_F(MessageBoxTest, ScreenshotShowsIconAndText) {
    // The test is skipped, not failed, when the shell cannot find import.
    if (std::system("command -v import >/dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's import is missing";
    testsupport::TempDir dir;
    std::string shot = dir.path() + "/shot.png";
    ToolFrame owner("owner");
    MessageBox box(owner, "Failure", "The quick brown fox jumps over the lazy dog. WWWWWWWW MMMMMMMM", MessageBox::ERROR);
    // iconShown writes these values, and the checks after showDialog read them, so they describe
    // the last screenshot taken.
    int x = 0, y = 0;
    int status = -1;
    Glib::RefPtr<Gdk::Pixbuf> pixbuf;
    // The pixels in the rectangle that pass the test.
    auto count = [&](int x0, int y0, int x1, int y1, auto test) {
        int stride = pixbuf->get_rowstride(), channels = pixbuf->get_n_channels();
        const guint8* pixels = pixbuf->get_pixels();
        int n = 0;
        for (int py = std::max(0, y0); py < std::min(y1, pixbuf->get_height()); ++py) {
            for (int px = std::max(0, x0); px < std::min(x1, pixbuf->get_width()); ++px) {
                const guint8* p = pixels + py * stride + px * channels;
                n += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return n;
    };
    auto red = [](int r, int g, int b) { return r > 180 && g < 60 && b < 60; };
    // Text pixels: all three channels below 90.
    auto dark = [](int r, int g, int b) { return r < 90 && g < 90 && b < 90; };
    // The 48 x 48 error icon sits in the left 80 pixels.
    auto iconShown = [&] {
        desktoptest::flush();
        x = box.getX(), y = box.getY();
        status = std::system(("import -window root png:" + shot + " >/dev/null 2>&1").c_str());
        if (status != 0) return true;  // no picture to wait for
        pixbuf = Gdk::Pixbuf::create_from_file(shot);
        return count(x, y, x + 80, y + 110, red) > 800;
    };
    after(30, [&] {
        // Polls iconShown for up to 30000 ms, then clicks OK whether or not the icon appeared, so
        // showDialog always returns.
        desktoptest::runUntil(iconShown, 30000);
        box.getOkButton()->clicked();
    });
    ASSERT_EQ(box.showDialog(), MessageBox::MSG_OK);
    // These are checked only after showDialog returns, because asserting inside the lambda could
    // not leave the dialog's run.
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(pixbuf);
    EXPECT_GT(count(x, y, x + 80, y + 110, red), 800);
    // The text to its right.
    EXPECT_EQ(count(x + 80, y, x + 400, y + 140, red), 0);
    // This band starts at x + 70, just inside the icon's strip, and needs more than 100 dark
    // pixels to its right, where the text is.
    EXPECT_GT(count(x + 70, y, x + 400, y + 140, dark), 100);
}

}  // namespace
}  // namespace zun::tools::gui
