#pragma once

#include <gdkmm/pixbuf.h>

#include "tools/DesktopImages.h"

namespace zun::tools::gui {

// A desktop image held as a toolkit pixel buffer.
class PixbufImage : public DesktopImages::Image {
public:
    explicit PixbufImage(Glib::RefPtr<Gdk::Pixbuf> pixbuf) : pixbuf(std::move(pixbuf)) {}
    int32_t getWidth() const override { return pixbuf->get_width(); }
    int32_t getHeight() const override { return pixbuf->get_height(); }
    const Glib::RefPtr<Gdk::Pixbuf>& getPixbuf() const { return pixbuf; }

private:
    Glib::RefPtr<Gdk::Pixbuf> pixbuf;
};

}  // namespace zun::tools::gui
