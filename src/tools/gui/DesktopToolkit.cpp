/*
 * Implements the GTK side of the desktop tools. The functions in the anonymous namespace are the
 * hook bodies that install hands to DesktopDialogs and DesktopImages. Each hook starts the toolkit
 * first. A dialog hook gives its cancel or zero answer when there is no display, and an image hook
 * throws IOException. Owners are told apart with dynamic_cast as frame or dialog, and any other
 * owner gets the default answer. Screen size and centring use the primary monitor, or else the
 * first monitor.
 */
#include "tools/gui/DesktopToolkit.h"

#include <gdkmm/display.h>
#include <gdkmm/monitor.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

#include "tools/DesktopDialogs.h"
#include "tools/DesktopImages.h"
#include "tools/Exception.h"
#include "tools/FunctionName.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"
#include "tools/gui/ExceptionBox.h"
#include "tools/gui/MessageBox.h"
#include "tools/gui/PixbufCursor.h"
#include "tools/gui/PixbufImage.h"
#include "tools/gui/TextBox.h"

namespace zun::tools::gui {

using zun::tools::FunctionName;

namespace {

// With no display or no monitor the result is a 0 × 0 rectangle at the origin. Screen width and
// height then read 0, and centre places a 600-wide window at x = −300.
Gdk::Rectangle screenArea() {
    Gdk::Rectangle area(0, 0, 0, 0);
    auto display = Gdk::Display::get_default();
    if (!display) return area;
    auto monitor = display->get_primary_monitor();
    if (!monitor && display->get_n_monitors() > 0) monitor = display->get_monitor(0);
    if (monitor) monitor->get_geometry(area);
    return area;
}

// 0 is also the answer when no display opens, the same answer as closing the box without OK.
int showExceptionBox(DesktopWindow& owner, const std::exception& exception) {
    if (!DesktopToolkit::start()) return 0;
    if (auto* frame = dynamic_cast<DesktopFrame*>(&owner)) return ExceptionBox(*frame, exception).showDialog();
    if (auto* dialog = dynamic_cast<DesktopDialog*>(&owner)) return ExceptionBox(*dialog, exception).showDialog();
    return 0;
}

int showMessageBox(DesktopWindow& owner, const std::string& title, const std::string& message, int type) {
    if (!DesktopToolkit::start()) return MessageBox::MSG_CANCEL;
    if (auto* frame = dynamic_cast<DesktopFrame*>(&owner)) return MessageBox(*frame, title, message, type).showDialog();
    if (auto* dialog = dynamic_cast<DesktopDialog*>(&owner)) {
        return MessageBox(*dialog, title, message, type).showDialog();
    }
    return MessageBox::MSG_CANCEL;
}

// One template serves both owner kinds through TextBox's overloaded constructors. text receives
// the box's contents whatever button closed it.
template <class Owner>
int runTextBox(Owner& owner, const std::string& title, const std::string& message, const std::string& startText,
               std::string& text) {
    TextBox box(owner, title, message, startText);
    int result = box.showDialog();
    text = box.getText();
    return result;
}

int showTextBox(DesktopWindow& owner, const std::string& title, const std::string& message,
                const std::string& startText, std::string& text) {
    if (!DesktopToolkit::start()) return TextBox::CANCEL;
    if (auto* frame = dynamic_cast<DesktopFrame*>(&owner)) return runTextBox(*frame, title, message, startText, text);
    if (auto* dialog = dynamic_cast<DesktopDialog*>(&owner)) {
        return runTextBox(*dialog, title, message, startText, text);
    }
    return TextBox::CANCEL;
}

// A Glib::Error is turned into an IOException carrying the path and the toolkit's message, so
// callers catch a single exception type.
Glib::RefPtr<Gdk::Pixbuf> readPixbuf(const std::string& path) {
    if (!DesktopToolkit::start()) throw IOException(path + " (no display)");
    try {
        return Gdk::Pixbuf::create_from_file(path);
    } catch (const Glib::Error& e) {
        throw IOException(path + " (" + std::string(e.what()) + ")");
    }
}

std::shared_ptr<DesktopImages::Cursor> loadCursor(const std::string& path, int32_t hotX, int32_t hotY,
                                                  const std::string& name) {
    auto pixbuf = readPixbuf(path);
    // The hot spot is given in pixels of the loaded image.
    auto cursor = Gdk::Cursor::create(Gdk::Display::get_default(), pixbuf, hotX, hotY);
    if (!cursor) throw IOException(path + " (no pointer made)");
    return std::make_shared<PixbufCursor>(cursor, name);
}

std::shared_ptr<DesktopImages::Image> loadImage(const std::string& path) {
    return std::make_shared<PixbufImage>(readPixbuf(path));
}

// The format name is lowercased, and jpg and tif are mapped to gdk-pixbuf's jpeg and tiff. An
// unknown or read-only format returns false without writing anything. An image not made by this
// toolkit throws instead.
bool saveImage(const DesktopImages::Image& image, const std::string& format, const std::string& path) {
    const auto* own = dynamic_cast<const PixbufImage*>(&image);
    if (!own) throw IllegalArgumentException("not an image of the desktop toolkit");
    std::string type = Utf8::toLowerCase(format);
    if (type == "jpg") type = "jpeg";
    if (type == "tif") type = "tiff";
    bool writable = false;
    for (const auto& f : Gdk::Pixbuf::get_formats()) {
        if (f.get_name() == type && f.is_writable()) writable = true;
    }
    if (!writable) return false;
    try {
        own->getPixbuf()->save(path, type);
    } catch (const Glib::Error& e) {
        throw IOException(path + " (" + std::string(e.what()) + ")");
    }
    return true;
}

}  // namespace

bool DesktopToolkit::start() {
    // The function-local static runs the lambda only once, with initialisation made thread-safe by
    // C++, so even a failed start is remembered. GTK is initialised through its C API, so
    // init_gtkmm_internals is needed before gtkmm wrappers are made.
    static const bool started = [] {
        if (!gtk_init_check(nullptr, nullptr)) {
            Logger::println(FunctionName::of() + "() failed: cannot open the display", Logger::ERROR);
            return false;
        }
        Gtk::Main::init_gtkmm_internals();
        return true;
    }();
    return started;
}

// install does not start the toolkit; each hook starts it when first called.
void DesktopToolkit::install() {
    DesktopDialogs::Hooks dialogs;
    dialogs.showExceptionBox = showExceptionBox;
    dialogs.showMessageBox = showMessageBox;
    dialogs.showTextBox = showTextBox;
    DesktopDialogs::install(dialogs);

    DesktopImages::Hooks images;
    images.loadCursor = loadCursor;
    images.loadImage = loadImage;
    images.saveImage = saveImage;
    DesktopImages::install(images);
}

int DesktopToolkit::getScreenWidth() { return screenArea().get_width(); }

int DesktopToolkit::getScreenHeight() { return screenArea().get_height(); }

Gtk::Window* DesktopToolkit::windowOf(DesktopWindow& owner) { return dynamic_cast<Gtk::Window*>(&owner); }

void DesktopToolkit::centre(Gtk::Window& window, int width, int height) {
    Gdk::Rectangle area = screenArea();
    // A 1920 × 1080 screen at (0, 0) and a 600 × 200 window give (660, 440). An odd difference
    // loses half a pixel to integer division.
    window.move(area.get_x() + (area.get_width() - width) / 2, area.get_y() + (area.get_height() - height) / 2);
}

}  // namespace zun::tools::gui
