/*
 * Makes a Gtk::Dialog a DesktopDialog whose bounds stay readable after it hides. A configure-event
 * handler records the latest position and size into the last* fields, and the getters return those
 * cached values while the window is not visible. setBounds and placeCentred also update the cache.
 * makeIcon decodes a PNG from the built-in resources.
 */
#include "tools/gui/ToolDialog.h"

#include <sstream>

#include <gdkmm/pixbufloader.h>

#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/gui/BuiltInResources.h"
#include "tools/gui/DesktopToolkit.h"

namespace zun::tools::gui {

ToolDialog::ToolDialog(Gtk::Window* owner, const std::string& title, bool modal) {
    set_title(title);
    if (owner) set_transient_for(*owner);
    set_modal(modal);
    // Connected with after = false, so the bounds are recorded before the default handler runs.
    signal_configure_event().connect(sigc::mem_fun(*this, &ToolDialog::onConfigure), false);
}

bool ToolDialog::onConfigure(GdkEventConfigure*) {
    // Runs on every configure event, so the cache follows each move or resize. Returning false
    // lets the event continue to other handlers.
    get_position(lastX, lastY);
    get_size(lastWidth, lastHeight);
    return false;
}

int ToolDialog::getX() const {
    // While hidden, the cached bounds are returned, so a closed dialog still reports where it was.
    if (!get_visible()) return lastX;
    int x = 0, y = 0;
    // get_position is not const in gtkmm, hence the const_cast; the call does not change the
    // dialog.
    const_cast<ToolDialog*>(this)->get_position(x, y);
    return x;
}

int ToolDialog::getY() const {
    if (!get_visible()) return lastY;
    int x = 0, y = 0;
    const_cast<ToolDialog*>(this)->get_position(x, y);
    return y;
}

int ToolDialog::getWidth() const {
    if (!get_visible()) return lastWidth;
    int w = 0, h = 0;
    get_size(w, h);
    return w;
}

int ToolDialog::getHeight() const {
    if (!get_visible()) return lastHeight;
    int w = 0, h = 0;
    get_size(w, h);
    return h;
}

bool ToolDialog::isVisible() const { return get_visible(); }

void ToolDialog::setVisible(bool visible) {
    if (visible) {
        show_all();
    } else {
        hide();
    }
}

void ToolDialog::setBounds(int x, int y, int width, int height) {
    lastX = x, lastY = y, lastWidth = width, lastHeight = height;
    // Both the default size and resize are set, so the size applies to a dialog not yet shown as
    // well as to one already on screen.
    set_default_size(width, height);
    move(x, y);
    resize(width, height);
}

void ToolDialog::placeCentred(int width, int height, bool resizable) {
    set_resizable(resizable);
    // The size request makes width by height the minimum size; with set_resizable(false) the size
    // is fixed.
    set_size_request(width, height);
    set_default_size(width, height);
    lastWidth = width, lastHeight = height;
    DesktopToolkit::centre(*this, width, height);
    // Reads back the position chosen by centring, so getX and getY report it before any configure
    // event arrives.
    get_position(lastX, lastY);
}

void ToolDialog::runModal() {
    show_all();
    // run() blocks until a response or dispose(); hide() afterwards takes the dialog off the
    // screen.
    run();
    hide();
}

Gtk::Image* ToolDialog::makeIcon(const std::string& name) {
    // Gtk::manage hands the image to the container it is later added to, which then frees it.
    auto* image = Gtk::manage(new Gtk::Image());
    std::string path = "zun/icons/" + name;
    auto in = BuiltInResources::open(path);
    if (!in) {
        Logger::println("Resource not found: " + path, Logger::ERROR);
        return image;
    }
    auto bytes = IOTools::loadBytes(*in);
    // Each failure path returns the empty image rather than null, so callers can always pack the
    // result.
    if (!bytes) return image;
    try {
        // close() finishes decoding and throws Glib::Error on data that is not a valid PNG; the
        // catch below logs it.
        auto loader = Gdk::PixbufLoader::create("png");
        loader->write(bytes->data(), bytes->size());
        loader->close();
        image->set(loader->get_pixbuf());
    } catch (const Glib::Error& e) {
        Logger::println("Cannot read " + path + ": " + std::string(e.what()), Logger::ERROR);
    }
    return image;
}

}  // namespace zun::tools::gui
