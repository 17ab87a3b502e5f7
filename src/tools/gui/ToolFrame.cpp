/*
 * Exposes a top-level Gtk::Window through the DesktopFrame interface. Unlike ToolDialog it caches
 * no bounds, so each getter queries the window directly, whether it is shown or hidden.
 */
#include "tools/gui/ToolFrame.h"

namespace zun::tools::gui {

ToolFrame::ToolFrame(const std::string& title) { set_title(title); }

int ToolFrame::getX() const {
    int x = 0, y = 0;
    // get_position is not const in gtkmm, hence the const_cast.
    const_cast<ToolFrame*>(this)->get_position(x, y);
    return x;
}

int ToolFrame::getY() const {
    int x = 0, y = 0;
    const_cast<ToolFrame*>(this)->get_position(x, y);
    return y;
}

int ToolFrame::getWidth() const {
    int w = 0, h = 0;
    get_size(w, h);
    return w;
}

int ToolFrame::getHeight() const {
    int w = 0, h = 0;
    get_size(w, h);
    return h;
}

bool ToolFrame::isVisible() const { return get_visible(); }

void ToolFrame::setVisible(bool visible) {
    if (visible) {
        show_all();
    } else {
        hide();
    }
}

void ToolFrame::setBounds(int x, int y, int width, int height) {
    move(x, y);
    resize(width, height);
}

}  // namespace zun::tools::gui
