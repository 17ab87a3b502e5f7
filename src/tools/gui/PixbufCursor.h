#pragma once

#include <string>

#include <gdkmm/cursor.h>

#include "tools/DesktopImages.h"

namespace zun::tools::gui {

// A desktop mouse pointer made from an image, with its name.
class PixbufCursor : public DesktopImages::Cursor {
public:
    PixbufCursor(Glib::RefPtr<Gdk::Cursor> cursor, std::string name) : cursor(std::move(cursor)), name(std::move(name)) {}
    const Glib::RefPtr<Gdk::Cursor>& getCursor() const { return cursor; }
    const std::string& getName() const { return name; }

private:
    Glib::RefPtr<Gdk::Cursor> cursor;
    std::string name;
};

}  // namespace zun::tools::gui
