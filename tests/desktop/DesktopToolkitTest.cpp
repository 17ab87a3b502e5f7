/*
 * These tests check that the installed desktop toolkit serves the tool code: the overwrite check
 * of IOTools::checkFile, the exception box that Logger opens, and image loading and saving. The
 * dialogs are modal and block the test inside their own loop. So answers are scheduled beforehand
 * with answerEach, which polls every 20 ms and answers whichever box is open. TearDown installs
 * empty dialogs and images again, so later tests start without the toolkit.
 */
#include "tools/gui/DesktopToolkit.h"

#include <fstream>

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include "DesktopTestSupport.h"
#include "support/Capture.h"
#include "tools/DesktopDialogs.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/gui/ExceptionBox.h"
#include "tools/gui/MessageBox.h"
#include "tools/gui/PixbufImage.h"
#include "tools/gui/TextBox.h"
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {
namespace {

class DesktopToolkitTest : public desktoptest::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        // Installing happens only after the base SetUp has started the toolkit, and never for a
        // skipped test.
        DesktopToolkit::install();
    }
    void TearDown() override {
        DesktopDialogs::install({});
        DesktopImages::install({});
        DesktopTest::TearDown();
    }
};

// The open modal dialog of the given kind, or null.
template <class Box>
Box* openBox() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        // The toplevel list also holds hidden windows, so only a visible box counts as open.
        if (auto* box = dynamic_cast<Box*>(window); box && box->get_visible()) return box;
    }
    return nullptr;
}

// Answers the dialogs of the overwrite check one after the other as they open.
void answerEach(std::vector<std::function<bool()>> answers) {
    // The shared pointer keeps the queue alive for the timeout callback after this function
    // returns.
    auto queue = std::make_shared<std::vector<std::function<bool()>>>(std::move(answers));
    Glib::signal_timeout().connect(
        [queue] {
            if (queue->empty()) return false;
            // An answer returns false while its box is not open yet, so it is tried again on the
            // next tick. Returning false from the callback disconnects the timeout once every
            // answer is used.
            if (queue->front()()) queue->erase(queue->begin());
            return !queue->empty();
        },
        20);
}

TEST_F(DesktopToolkitTest, OverwriteCheckAsksAgainUntilTheNameIsFree) {
    testsupport::TempDir dir;
    dir.write("a.txt", "1");
    dir.write("b.txt", "2");
    ToolFrame owner("owner");
    std::vector<std::string> titles;
    auto pressRename = [&] {
        auto* box = openBox<MessageBox>();
        if (!box) return false;
        titles.push_back(box->get_title());
        box->getRenameButton()->clicked();
        return true;
    };
    auto enterName = [&](std::string name) {
        return [name] {
            auto* box = openBox<TextBox>();
            if (!box) return false;
            box->getTextField().set_text(name);
            box->getTextField().activate();
            return true;
        };
    };
    // a.txt exists, so the test presses rename and enters "b". b.txt exists too, so the box asks
    // again and "c" is entered. c.txt is free, so the check returns "c".
    answerEach({pressRename, enterName("b"), pressRename, enterName("c")});
    EXPECT_EQ(IOTools::checkFile(dir.path() + "/", "a", ".txt", owner), std::optional<std::string>("c"));
    EXPECT_EQ(titles, (std::vector<std::string>{"'a' already exists", "'b' already exists"}));

    // Cancel ends the check with nothing.
    answerEach({[] {
        auto* box = openBox<MessageBox>();
        if (box) box->getCancelButton()->clicked();
        // Reporting whether a box was found makes the answer retry until the box opens.
        return box != nullptr;
    }});
    EXPECT_EQ(IOTools::checkFile(dir.path() + "/", "a", ".txt", owner), std::nullopt);
}

TEST_F(DesktopToolkitTest, LoggedExceptionOpensTheBoxOverTheOwner) {
    testsupport::LogCapture log;
    ToolFrame owner("owner");
    Logger::setOwner(&owner);
    std::string title;
    answerEach({[&] {
        auto* box = openBox<ExceptionBox>();
        if (!box) return false;
        title = box->get_title();
        box->getOkButton().clicked();
        return true;
    }});
    Logger::println(IllegalStateException("broken"));
    // The owner is cleared before the frame goes out of scope, so later log lines do not open a
    // box over a destroyed window.
    Logger::setOwner(static_cast<DesktopFrame*>(nullptr));
    EXPECT_EQ(title, "zun::tools::IllegalStateException: broken");
}

TEST_F(DesktopToolkitTest, ImagesLoadAndSaveThroughTheToolkit) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    // The image is a 5 by 3 RGBA pixbuf filled with 0xff0000ff, which is opaque red in RGBA byte
    // order.
    auto pixbuf = Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, 5, 3);
    pixbuf->fill(0xff0000ff);
    PixbufImage original(pixbuf);
    ASSERT_TRUE(IOTools::saveImage(original, dir.path() + "/out.png"));
    auto loaded = IOTools::loadImage(dir.path() + "/out.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getWidth(), 5);
    EXPECT_EQ(loaded->getHeight(), 3);
    EXPECT_NE(IOTools::loadCursor(dir.path() + "/out.png", 1, 1, "red"), nullptr);

    // An unknown extension has no image writer, so the save fails and the reason is logged.
    EXPECT_FALSE(IOTools::saveImage(original, dir.path() + "/out.nosuchformat"));
    EXPECT_TRUE(log.contains("no writer for nosuchformat")) << log.lines();
    dir.write("bad.png", "not a picture");
    // A file that is not a picture loads as null, and the log names the file.
    EXPECT_EQ(IOTools::loadImage(dir.path() + "/bad.png"), nullptr);
    EXPECT_TRUE(log.contains("bad.png")) << log.lines();
}

}  // namespace
}  // namespace zun::tools::gui
