/*
 * Draws the four dialog icons with cairo on 48 by 48 surfaces, encodes each as PNG bytes and
 * serves them by path. The table is a function-local static, so it is built once, on the first
 * call to get or open, and then lives unchanged for the rest of the program. get hands out
 * pointers into that table, while open copies the bytes into a stream of its own. A path that is
 * not in the table gives null from both.
 */
#include "tools/gui/BuiltInResources.h"

#include <cmath>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include <cairomm/context.h>
#include <cairomm/surface.h>

namespace zun::tools::gui {

namespace {

// Kept as a double so that halves such as S / 2 are not integer divisions: S / 2 is 24.0.
constexpr double S = BuiltInResources::ICON_SIZE;

// The circle is centred at (24, 24) with radius 22. The 2-pixel outline extends 1 pixel past the
// path, so it stays inside the surface. fill_preserve keeps the path for the stroke, and the
// outline uses the fill colour scaled to 60 %.
void disc(const Cairo::RefPtr<Cairo::Context>& cr, double r, double g, double b) {
    cr->arc(S / 2, S / 2, S / 2 - 2, 0, 2 * M_PI);
    cr->set_source_rgb(r, g, b);
    cr->fill_preserve();
    cr->set_line_width(2);
    cr->set_source_rgb(r * 0.6, g * 0.6, b * 0.6);
    cr->stroke();
}

// Red disc with a white cross.
void drawError(const Cairo::RefPtr<Cairo::Context>& cr) {
    disc(cr, 0.85, 0.1, 0.1);
    cr->set_source_rgb(1, 1, 1);
    cr->set_line_width(6);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->move_to(15, 15), cr->line_to(33, 33);
    cr->move_to(33, 15), cr->line_to(15, 33);
    cr->stroke();
}

// Blue disc with a white "i".
void drawInfo(const Cairo::RefPtr<Cairo::Context>& cr) {
    disc(cr, 0.15, 0.35, 0.85);
    cr->set_source_rgb(1, 1, 1);
    cr->arc(24, 13, 3.5, 0, 2 * M_PI);
    cr->fill();
    cr->rectangle(20.5, 20, 7, 17);
    cr->fill();
}

// Green disc with a white "?".
void drawQuestion(const Cairo::RefPtr<Cairo::Context>& cr) {
    disc(cr, 0.1, 0.6, 0.3);
    cr->set_source_rgb(1, 1, 1);
    cr->set_line_width(5.5);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    cr->arc(24, 18, 7, M_PI, 2.4 * M_PI);
    cr->line_to(24, 29);
    cr->stroke();
    cr->arc(24, 36.5, 3.2, 0, 2 * M_PI);
    cr->fill();
}

// Yellow triangle with a black "!".
void drawWarning(const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->move_to(24, 3), cr->line_to(46, 44), cr->line_to(2, 44), cr->close_path();
    cr->set_source_rgb(0.98, 0.8, 0.1);
    cr->fill_preserve();
    cr->set_line_width(2);
    cr->set_line_join(Cairo::LINE_JOIN_ROUND);
    cr->set_source_rgb(0.55, 0.42, 0.0);
    cr->stroke();
    cr->set_source_rgb(0, 0, 0);
    cr->rectangle(21.5, 15, 5, 16);
    cr->fill();
    cr->arc(24, 37, 3, 0, 2 * M_PI);
    cr->fill();
}

// cairo clears a new ARGB32 surface to transparent, so everything outside the drawn shapes stays
// see-through. flush makes pending drawing land before the PNG is written. The writer may call the
// lambda several times, and each call appends one chunk to png.
std::vector<uint8_t> drawIcon(void (*draw)(const Cairo::RefPtr<Cairo::Context>&)) {
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, BuiltInResources::ICON_SIZE,
                                               BuiltInResources::ICON_SIZE);
    auto cr = Cairo::Context::create(surface);
    draw(cr);
    surface->flush();
    std::vector<uint8_t> png;
    surface->write_to_png_stream([&png](const unsigned char* data, unsigned int length) {
        png.insert(png.end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    });
    return png;
}

// std::less<> is a transparent comparator, so find can take a std::string_view without first
// building a std::string.
const std::map<std::string, std::vector<uint8_t>, std::less<>>& resources() {
    static const auto table = [] {
        std::map<std::string, std::vector<uint8_t>, std::less<>> t;
        t["zun/icons/error.png"] = drawIcon(drawError);
        t["zun/icons/info.png"] = drawIcon(drawInfo);
        t["zun/icons/question.png"] = drawIcon(drawQuestion);
        t["zun/icons/warning.png"] = drawIcon(drawWarning);
        return t;
    }();
    return table;
}

}  // namespace

// The pointer stays valid for the rest of the program, because the table is static and is never
// changed after it is built.
const std::vector<uint8_t>* BuiltInResources::get(std::string_view path) {
    const auto& table = resources();
    auto it = table.find(path);
    return it == table.end() ? nullptr : &it->second;
}

// The stream holds its own copy of the bytes and does not depend on the table.
std::unique_ptr<std::istream> BuiltInResources::open(std::string_view path) {
    const auto* bytes = get(path);
    if (!bytes) return nullptr;
    return std::make_unique<std::istringstream>(std::string(bytes->begin(), bytes->end()));
}

}  // namespace zun::tools::gui
