/*
 * Draws the theme's interface pictures in code, one painter per file name, each returning an RGBA
 * image. Painters compose signed-distance shapes on a Canvas, which keeps straight ARGB pixels and
 * composites with "over". A shape is filled by testing each pixel centre against its distance
 * function, with a one-pixel soft edge. painters() builds the file list once in a fixed order, and
 * ThemePictures::files and render both read it. render looks a file up by name and passes the
 * glyph sheets on, so text appears only when glyphs is not null.
 */
#include "ThemePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace quilmar::sampledata {

namespace {

// The theme's colours.
constexpr uint32_t BRONZE = 0xFF9A7440;
constexpr uint32_t BRONZE_LIGHT = 0xFFE0C080;
constexpr uint32_t BRONZE_DARK = 0xFF4A3418;
constexpr uint32_t OUTLINE = 0xFF1C1208;
constexpr uint32_t GROUND = 0xC0282018;
constexpr uint32_t ICON = 0xFFF2E6C8;

// Extracts one byte: shift 24 is alpha, 16 red, 8 green and 0 blue.
uint8_t channel(uint32_t c, int shift) { return static_cast<uint8_t>(c >> shift); }

// Each part is clamped before packing, so channel arithmetic that overshoots saturates instead of
// spilling into the next byte.
uint32_t argb(int a, int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// The colour scaled towards black (f < 1) or white (f > 1), alpha kept.
uint32_t shade(uint32_t c, double f) {
    // For example 200 with f 0.5 gives 100, and 200 with f 1.5 gives 200 + 55 * 0.5 = 227.
    auto s = [&](int shift) {
        double v = channel(c, shift);
        return static_cast<int>(f <= 1.0 ? v * f : v + (255.0 - v) * (f - 1.0));
    };
    return argb(channel(c, 24), s(16), s(8), s(0));
}

uint32_t mix(uint32_t a, uint32_t b, double t) {
    // Alpha is mixed too, so mixing from 0 fades the colour in from transparent; t = 0 gives a and
    // t = 1 gives b.
    auto m = [&](int shift) { return static_cast<int>(channel(a, shift) * (1.0 - t) + channel(b, shift) * t + 0.5); };
    return argb(m(24), m(16), m(8), m(0));
}

// A picture being drawn: "over" compositing with coverage for soft edges.
struct Canvas {
    // Row-major pixels: index y * width + x.
    RgbaImage image;

    // ground defaults to 0, a fully transparent picture.
    Canvas(int w, int h, uint32_t ground = 0) {
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<size_t>(w) * h, ground);
    }

    // Callers must keep x and y inside the picture; unlike blend and set, at does not clip.
    uint32_t& at(int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x]; }

    void blend(int x, int y, uint32_t c, double coverage = 1.0) {
        // Pixels off the picture and zero coverage are ignored, so shapes may reach past the
        // edges.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0.0) return;
        double sa = channel(c, 24) / 255.0 * std::min(coverage, 1.0);
        uint32_t& d = at(x, y);
        double da = channel(d, 24) / 255.0;
        // Straight-alpha over: half-transparent white over opaque black gives oa 1 and red (255 *
        // 0.5 + 0) / 1, rounded to 128.
        double oa = sa + da * (1.0 - sa);
        // Both sides are transparent; the pixel is cleared, which avoids dividing by zero.
        if (oa <= 0.0) {
            d = 0;
            return;
        }
        auto ch = [&](int shift) {
            return static_cast<int>((channel(c, shift) * sa + channel(d, shift) * da * (1.0 - sa)) / oa + 0.5);
        };
        d = argb(static_cast<int>(oa * 255.0 + 0.5), ch(16), ch(8), ch(0));
    }

    // Fills every pixel whose centre lies at signed distance < 0 from the shape,
    // with a one-pixel soft edge; colour may vary over the picture.
    void shape(const std::function<double(double, double)>& distance, const std::function<uint32_t(int, int)>& colour) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                double d = distance(x + 0.5, y + 0.5);
                // Coverage is 0.5 - d: 1 at half a pixel inside, 0.5 on the edge, none from half a
                // pixel outside. Deeper values are capped in blend.
                if (d < 0.5) blend(x, y, colour(x, y), 0.5 - d);
            }
    }
    void shape(const std::function<double(double, double)>& distance, uint32_t c) {
        shape(distance, [c](int, int) { return c; });
    }

    // Hard-edged fill, clipped pixel by pixel by blend.
    void rect(int x0, int y0, int w, int h, uint32_t c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) blend(x, y, c);
    }
    // Replaces the pixels (no compositing), e.g. to clear a bar's inside.
    void set(int x0, int y0, int w, int h, uint32_t c) {
        // The loop bounds are clipped to the picture, since at does not check them.
        for (int y = std::max(0, y0); y < std::min(image.height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width, x0 + w); ++x) at(x, y) = c;
    }
};

// Signed distances of the basic shapes.
auto disc(double cx, double cy, double r) {
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; };
}
auto ring(double cx, double cy, double r, double width) {
    // The distance to a circle of radius r minus half the width gives a band width wide, centred
    // on r.
    return [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}
auto segment(double x0, double y0, double x1, double y1, double width) {
    return [=](double x, double y) {
        double dx = x1 - x0, dy = y1 - y0;
        // Projecting onto the segment and clamping to its ends gives a capsule with round ends.
        double t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - x0 - t * dx, y - y0 - t * dy) - width / 2;
    };
}
auto box(double x0, double y0, double x1, double y1, double radius) {
    return [=](double x, double y) {
        double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        // The box is shrunk by radius and then grown back through the distance, which rounds its
        // corners with that radius.
        double hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
        double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - radius;
    };
}
auto polygon(std::vector<std::pair<double, double>> p) {
    return [p](double x, double y) {
        bool inside = false;
        double best = 1e9;
        // j trails i, so the first edge joins the last vertex to the first. The even-odd crossing
        // test gives the sign and the nearest edge gives the distance.
        for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            auto [xi, yi] = p[i];
            auto [xj, yj] = p[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
            best = std::min(best, segment(xi, yi, xj, yj, 0)(x, y));
        }
        return inside ? -best : best;
    };
}

// A vertical gradient between two colours.
auto vertical(uint32_t top, uint32_t bottom, int height) {
    // A height of 1 or less gives the top colour only; row height - 1 gives the bottom colour.
    return [=](int, int y) { return mix(top, bottom, height > 1 ? static_cast<double>(y) / (height - 1) : 0.0); };
}

// A bronze frame with a bevel: dark outline, light upper-left, dark lower-right.
void bevelFrame(Canvas& c, int x0, int y0, int w, int h, int thickness) {
    // Rings are drawn from the outside in; thickness 5 gives outline, bevel, bronze, bronze,
    // outline.
    for (int i = 0; i < thickness; ++i) {
        uint32_t tl, br;
        if (i == 0 || i == thickness - 1) tl = br = OUTLINE;
        else if (i == 1) tl = BRONZE_LIGHT, br = BRONZE_DARK;
        else tl = br = BRONZE;
        int x = x0 + i, y = y0 + i, ww = w - 2 * i, hh = h - 2 * i;
        // Stops once the rings meet in the middle.
        if (ww <= 0 || hh <= 0) break;
        c.set(x, y, ww, 1, tl);
        c.set(x, y, 1, hh, tl);
        // Bottom and right are drawn after top and left, so the top-right and bottom-left corner
        // pixels take br.
        c.set(x, y + hh - 1, ww, 1, br);
        c.set(x + ww - 1, y, 1, hh, br);
    }
}

// A round bronze medallion on which icons are drawn; its outside stays clear.
Canvas medallion(int size, uint32_t face) {
    Canvas c(size, size);
    double r = size / 2.0;
    // Nested discs: a 1-pixel outline, a 2-pixel bronze rim, and the face inside r - 3.5.
    c.shape(disc(r, r, r - 0.5), OUTLINE);
    c.shape(disc(r, r, r - 1.5), vertical(BRONZE_LIGHT, BRONZE_DARK, size));
    c.shape(disc(r, r, r - 3.5), vertical(shade(face, 1.3), shade(face, 0.6), size));
    return c;
}

// A rounded button face with a light top edge.
Canvas pill(int w, int h, uint32_t face) {
    Canvas c(w, h);
    c.shape(box(0, 0, w, h, 4), OUTLINE);
    c.shape(box(1, 1, w - 1, h - 1, 3), vertical(shade(face, 1.5), shade(face, 0.55), h));
    // A translucent white highlight over the upper half.
    c.shape(box(3, 2, w - 3, h / 2.0, 2), argb(60, 255, 255, 255));
    return c;
}

// Text from a glyph sheet: ink is the grey index; glyph widths are measured from
// their ink columns. Returns the width drawn.
int textWidth(const IndexedImage& sheet, int cell, const std::string& text) {
    int total = 0;
    for (unsigned char ch : text) {
        // The sheet holds 16 cells per row in character-code order; for example code 65 is at
        // column 1, row 4.
        int gx = (ch % 16) * cell, gy = (ch / 16) * cell, right = 0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if (sheet.indices[static_cast<size_t>(gy + y) * sheet.width + gx + x] > 40) right = std::max(right, x + 1);
        // A space advances cell / 3; any other glyph advances its ink width plus a 1-pixel gap, so
        // a glyph without such ink advances 1.
        total += ch == ' ' ? cell / 3 : right + 1;
    }
    return total;
}
void text(Canvas& c, const IndexedImage& sheet, int cell, const std::string& str, int x, int y, uint32_t colour,
          bool shadow) {
    for (unsigned char ch : str) {
        int gx = (ch % 16) * cell, gy = (ch / 16) * cell, right = 0;
        for (int yy = 0; yy < cell; ++yy)
            for (int xx = 0; xx < cell; ++xx) {
                int v = sheet.indices[static_cast<size_t>(gy + yy) * sheet.width + gx + xx];
                // Index 0 is empty; other indices are drawn with coverage v / 255.
                if (v == 0) continue;
                if (v > 40) right = std::max(right, xx + 1);
                // The black shadow, one pixel down and right, is blended before the glyph so it
                // lies under it.
                if (shadow) c.blend(x + xx + 1, y + yy + 1, 0xFF000000, v / 255.0);
                c.blend(x + xx, y + yy, colour, v / 255.0);
            }
        x += ch == ' ' ? cell / 3 : right + 1;
    }
}

// ---- The pictures -----------------------------------------------------------------

// The panel frame drawn whole; the eight border pieces are cut from it.
RgbaImage framePiece(const std::string& name) {
    // A 16-pixel square with a 5-pixel bevel: corners are 5 x 5 and edge pieces 6 pixels long.
    constexpr int S = 16, T = 5;
    Canvas whole(S, S);
    bevelFrame(whole, 0, 0, S, S, T);
    struct Cut { int x, y, w, h; };
    // std::map::at throws std::out_of_range for any name not listed here.
    static const std::map<std::string, Cut> cuts{
        {"eckeliob", {0, 0, T, T}},      {"randoben", {T, 0, S - 2 * T, T}},   {"eckereob", {S - T, 0, T, T}},
        {"randrechts", {S - T, T, T, S - 2 * T}}, {"eckereun", {S - T, S - T, T, T}}, {"randunten", {T, S - T, S - 2 * T, T}},
        {"eckeliun", {0, S - T, T, T}}, {"randlinks", {0, T, T, S - 2 * T}}};
    Cut cut = cuts.at(name);
    Canvas out(cut.w, cut.h);
    for (int y = 0; y < cut.h; ++y)
        for (int x = 0; x < cut.w; ++x) out.at(x, y) = whole.at(cut.x + x, cut.y + y);
    return out.image;
}

// A bar frame: bronze end caps of capW pixels and rails of railH pixels, the
// inside left clear for the bar painted under it.
RgbaImage barOverlay(int w, int h, int left, int top, int right, int bottom, uint32_t tint) {
    Canvas c(w, h);
    // The corner radius is limited to h / 2, so bars as thin as 6 pixels still get a sensible
    // rounded box.
    c.shape(box(0, 0, w, h, std::min(3, h / 2)), OUTLINE);
    c.shape(box(1, 1, w - 1, h - 1, std::min(2, h / 2)), vertical(mix(BRONZE_LIGHT, tint, 0.3), BRONZE_DARK, h));
    // Writing 0 makes the inside transparent.
    c.set(left, top, w - left - right, h - top - bottom, 0);
    // A thin dark line round the inside.
    for (int x = left - 1; x <= w - right; ++x) {
        c.blend(x, top - 1, OUTLINE, 0.7);
        c.blend(x, h - bottom, OUTLINE, 0.7);
    }
    for (int y = top; y < h - bottom; ++y) {
        c.blend(left - 1, y, OUTLINE, 0.7);
        c.blend(w - right, y, OUTLINE, 0.7);
    }
    return c.image;
}

// A tall gauge frame with a foot of footH pixels carrying an emblem.
RgbaImage gaugeOverlay(int w, int h, int left, int top, int right, int bottom, bool weight) {
    RgbaImage frame = barOverlay(w, h, left, top, right, bottom, BRONZE);
    Canvas c(w, h);
    c.image = frame;
    // Centres the emblem in the inside width and in the foot; for the capacity gauge, cx = 14 + 11
    // / 2 = 19.5 and cy = 121 - 25 = 96.
    double cx = left + (w - left - right) / 2.0, cy = h - bottom / 2.0;
    if (weight) {
        // weight chooses a trapezoid with a ring on top; otherwise a polygon with a ring beside it
        // is drawn.
        c.shape(polygon({{cx - 9, cy + 12}, {cx + 9, cy + 12}, {cx + 6, cy - 6}, {cx - 6, cy - 6}}), ICON);
        c.shape(ring(cx, cy - 9, 4, 2), ICON);
    } else {
        c.shape(polygon({{cx - 8, cy - 4}, {cx - 3, cy - 4}, {cx + 4, cy - 11}, {cx + 4, cy + 11}, {cx - 3, cy + 4},
                         {cx - 8, cy + 4}}),
                ICON);
        c.shape(ring(cx + 4, cy, 8, 1.6), ICON);
    }
    return c.image;
}

RgbaImage separator(int w) {
    Canvas c(w, 4);
    // Row 1 is dark and row 2 light; rows 0 and 3 stay transparent.
    c.set(0, 1, w, 1, BRONZE_DARK);
    c.set(0, 2, w, 1, BRONZE_LIGHT);
    for (int x = 0; x < 6; ++x) {
        // Both ends fade in over six pixels: x 0 is transparent and x 5 is at 5/6.
        c.at(x, 1) = mix(0, BRONZE_DARK, x / 6.0);
        c.at(w - 1 - x, 1) = mix(0, BRONZE_DARK, x / 6.0);
        c.at(x, 2) = mix(0, BRONZE_LIGHT, x / 6.0);
        c.at(w - 1 - x, 2) = mix(0, BRONZE_LIGHT, x / 6.0);
    }
    return c.image;
}

RgbaImage closeButton(int s) {
    Canvas c(s, s);
    c.shape(box(0, 0, s, s, s / 5.0), OUTLINE);
    c.shape(box(1, 1, s - 1, s - 1, s / 5.0 - 1), vertical(0xFFC04030, 0xFF601810, s));
    double m = s * 0.28;
    // The stroke width grows with size: 2.8 at 16 pixels and 2.05 at 10.
    c.shape(segment(m, m, s - m, s - m, s / 8.0 + 0.8), ICON);
    c.shape(segment(s - m, m, m, s - m, s / 8.0 + 0.8), ICON);
    return c.image;
}

// The icons of the medallion buttons, drawn in ICON over the face.
using IconPainter = std::function<void(Canvas&, double s)>;

void coin(Canvas& c, double cx, double cy, double r) {
    c.shape(disc(cx, cy, r), OUTLINE);
    c.shape(disc(cx, cy, r - 1), vertical(0xFFFFE070, 0xFFB07810, c.image.height));
    c.shape(ring(cx, cy, r * 0.6, 1.0), 0xFF8A5A08);
}

void head(Canvas& c, double cx, double cy, double r, uint32_t colour) {
    c.shape(disc(cx, cy - r * 1.1, r * 0.6), colour);
    c.shape(box(cx - r, cy - r * 0.3, cx + r, cy + r * 1.2, r * 0.6), colour);
}

// Icons are drawn in units of s, the picture size, so one painter serves any size; the map is
// built once.
const std::map<std::string, IconPainter>& icons() {
    static const std::map<std::string, IconPainter> painters{
        {"cancel", [](Canvas& c, double s) {
             c.shape(segment(s * .32, s * .32, s * .68, s * .68, s * .12), ICON);
             c.shape(segment(s * .68, s * .32, s * .32, s * .68, s * .12), ICON);
         }},
        {"shakehands", [](Canvas& c, double s) {
             c.shape(segment(s * .2, s * .62, s * .48, s * .42, s * .14), ICON);
             c.shape(segment(s * .8, s * .62, s * .52, s * .42, s * .14), shade(ICON, 0.75));
             c.shape(segment(s * .4, s * .5, s * .6, s * .5, s * .16), ICON);
         }},
        {"repair", [](Canvas& c, double s) {
             c.shape(segment(s * .32, s * .72, s * .6, s * .44, s * .09), 0xFFB08050);
             c.shape(box(s * .5, s * .24, s * .78, s * .42, 1.5), ICON);
         }},
        {"identify", [](Canvas& c, double s) {
             c.shape(ring(s * .44, s * .44, s * .16, s * .06), ICON);
             c.shape(disc(s * .44, s * .44, s * .13), argb(110, 170, 210, 255));
             c.shape(segment(s * .56, s * .56, s * .74, s * .74, s * .09), ICON);
         }},
        {"money", [](Canvas& c, double s) {
             coin(c, s * .42, s * .56, s * .16);
             coin(c, s * .58, s * .44, s * .16);
         }},
        {"use", [](Canvas& c, double s) {
             for (int i = 0; i < 8; ++i) {
                 // Eight spokes 45 degrees apart.
                 double a = i * M_PI / 4;
                 c.shape(segment(s / 2, s / 2, s / 2 + std::cos(a) * s * .27, s / 2 + std::sin(a) * s * .27, s * .09),
                         ICON);
             }
             c.shape(disc(s / 2, s / 2, s * .19), ICON);
             c.shape(disc(s / 2, s / 2, s * .08), BRONZE_DARK);
         }},
        {"talk", [](Canvas& c, double s) {
             c.shape(box(s * .22, s * .28, s * .78, s * .6, s * .1), ICON);
             c.shape(polygon({{s * .32, s * .58}, {s * .46, s * .58}, {s * .3, s * .74}}), ICON);
         }},
        {"eat", [](Canvas& c, double s) {
             c.shape(disc(s * .5, s * .55, s * .2), 0xFFD03828);
             c.shape(segment(s * .5, s * .36, s * .55, s * .26, s * .05), 0xFF5A3A18);
             c.shape(segment(s * .54, s * .32, s * .66, s * .3, s * .06), 0xFF50A030);
         }},
        {"torch", [](Canvas& c, double s) {
             c.shape(segment(s * .5, s * .45, s * .5, s * .78, s * .1), 0xFF7A5028);
             c.shape(polygon({{s * .5, s * .18}, {s * .62, s * .38}, {s * .56, s * .48}, {s * .44, s * .48}, {s * .38, s * .38}}),
                     0xFFFFB030);
             c.shape(disc(s * .5, s * .41, s * .05), 0xFFFFF0A0);
         }},
        {"attack", [](Canvas& c, double s) {
             c.shape(segment(s * .3, s * .7, s * .72, s * .28, s * .08), ICON);
             c.shape(segment(s * .28, s * .56, s * .44, s * .72, s * .07), 0xFFB08050);
         }},
        {"friends", [](Canvas& c, double s) {
             head(c, s * .4, s * .58, s * .12, shade(ICON, 0.7));
             head(c, s * .58, s * .62, s * .13, ICON);
         }},
        {"channels", [](Canvas& c, double s) {
             c.shape(box(s * .2, s * .24, s * .62, s * .48, s * .06), shade(ICON, 0.7));
             c.shape(box(s * .38, s * .44, s * .8, s * .68, s * .06), ICON);
             c.shape(polygon({{s * .66, s * .66}, {s * .74, s * .66}, {s * .72, s * .78}}), ICON);
         }},
        {"info", [](Canvas& c, double s) {
             c.shape(disc(s * .5, s * .3, s * .07), ICON);
             c.shape(segment(s * .5, s * .45, s * .5, s * .72, s * .12), ICON);
         }},
        {"equipment", [](Canvas& c, double s) {
             c.shape(polygon({{s * .3, s * .3}, {s * .7, s * .3}, {s * .66, s * .58}, {s * .5, s * .74}, {s * .34, s * .58}}),
                     ICON);
             c.shape(segment(s * .5, s * .34, s * .5, s * .64, s * .05), BRONZE_DARK);
             c.shape(segment(s * .38, s * .46, s * .62, s * .46, s * .05), BRONZE_DARK);
         }},
        {"stats", [](Canvas& c, double s) {
             c.rect(static_cast<int>(s * .26), static_cast<int>(s * .52), static_cast<int>(s * .12), static_cast<int>(s * .22), ICON);
             c.rect(static_cast<int>(s * .44), static_cast<int>(s * .38), static_cast<int>(s * .12), static_cast<int>(s * .36), ICON);
             c.rect(static_cast<int>(s * .62), static_cast<int>(s * .26), static_cast<int>(s * .12), static_cast<int>(s * .48), ICON);
         }},
        {"spells", [](Canvas& c, double s) {
             std::vector<std::pair<double, double>> star;
             for (int i = 0; i < 10; ++i) {
                 // Ten vertices alternate between 0.28 s and 0.12 s, starting straight up, which
                 // makes a five-pointed star.
                 double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2 ? .12 : .28) * s;
                 star.push_back({s / 2 + std::cos(a) * r, s / 2 + std::sin(a) * r});
             }
             c.shape(polygon(star), 0xFFB0D0FF);
         }},
        {"quests", [](Canvas& c, double s) {
             c.shape(box(s * .3, s * .26, s * .7, s * .74, 2), 0xFFE8D8A8);
             for (double y : {.36, .46, .56, .64})
                 c.shape(segment(s * .36, s * y, s * .64, s * y, 1.2), BRONZE_DARK);
             c.shape(disc(s * .62, s * .68, s * .07), 0xFFB02020);
         }},
    };
    return painters;
}

RgbaImage iconButton(const std::string& icon, int size, uint32_t face) {
    Canvas c = medallion(size, face);
    // An unknown icon name throws from at; the icon is drawn over the medallion's face.
    icons().at(icon)(c, size);
    return c.image;
}

RgbaImage warningSign(int w, int h, bool battle) {
    Canvas c(w, h);
    // s is 80 percent of the shorter side, centred in the picture.
    double s = std::min(w, h) * 0.8, cx = w / 2.0, cy = h / 2.0;
    if (!battle) {
        c.shape(polygon({{cx, cy - s / 2}, {cx + s / 2, cy + s * .4}, {cx - s / 2, cy + s * .4}}), OUTLINE);
        // The inner triangle is inset 4 pixels, so the dark one shows as its border.
        c.shape(polygon({{cx, cy - s / 2 + 4}, {cx + s / 2 - 4, cy + s * .4 - 2}, {cx - s / 2 + 4, cy + s * .4 - 2}}),
                vertical(0xFFFFE060, 0xFFD08010, h));
        c.shape(segment(cx, cy - s * .18, cx, cy + s * .12, s * .09), OUTLINE);
        c.shape(disc(cx, cy + s * .26, s * .05), OUTLINE);
    } else {
        c.shape(disc(cx, cy, s / 2), OUTLINE);
        c.shape(disc(cx, cy, s / 2 - 2), vertical(0xFFA03020, 0xFF501008, h));
        c.shape(segment(cx - s * .28, cy + s * .28, cx + s * .26, cy - s * .26, s * .08), ICON);
        c.shape(segment(cx + s * .28, cy + s * .28, cx - s * .26, cy - s * .26, s * .08), ICON);
        c.shape(segment(cx - s * .32, cy + s * .12, cx - s * .12, cy + s * .32, s * .07), 0xFFB08050);
        c.shape(segment(cx + s * .32, cy + s * .12, cx + s * .12, cy + s * .32, s * .07), 0xFFB08050);
    }
    return c.image;
}

// A body seen from the front, for the hit point zones.
double body(double x, double y, double w) {
    // The union (min) of head, torso, arm and leg distances, in fixed pixels centred on w.
    double cx = w / 2;
    double d = disc(cx, 16, 10)(x, y);
    d = std::min(d, box(cx - 17, 28, cx + 17, 58, 6)(x, y));
    d = std::min(d, segment(cx - 20, 32, cx - 30, 58, 8)(x, y));
    d = std::min(d, segment(cx + 20, 32, cx + 30, 58, 8)(x, y));
    d = std::min(d, segment(cx - 8, 58, cx - 10, 80, 11)(x, y));
    d = std::min(d, segment(cx + 8, 58, cx + 10, 80, 11)(x, y));
    return d;
}

// The hit point panels' bars (x, y, w, h): six body zones, then mana or the
// opponent's total, as the panels place them.
constexpr int HP_BARS[7][4] = {{30, 4, 39, 13}, {10, 20, 79, 13}, {52, 36, 39, 13}, {8, 36, 39, 13},
                               {52, 52, 39, 13}, {8, 52, 39, 13}, {10, 68, 79, 13}};
// Sits below the seven bars and is drawn only with karma.
constexpr int KARMA_BAR[4] = {10, 87, 79, 13};
constexpr uint32_t HP_PLATE = 0xFF0E0B08;

// The panels draw the overlay over their bars, so it keeps off the bars'
// numbers: the body's shadow is drawn in the background, under the bars, and
// the overlay only frames the panel and outlines each bar. Each bar stands on
// an opaque plate darker than any bar colour, so its white numbers, and the
// shadow the bar draws them with, read the same over any map. The player's
// picture names the karma bar, which carries no text of its own.
RgbaImage hitpoints(bool overlay, bool karma, const ThemeGlyphs* glyphs) {
    // The sizes of the panels that show them: 100 x 104 with karma, 100 x 85 without.
    int w = 100, h = karma ? 104 : 85;
    Canvas c(w, h);
    // Draws a 1-pixel frame just outside the bar's rectangle.
    auto outline = [&](const int* bar) {
        const int x = bar[0] - 1, y = bar[1] - 1, bw = bar[2] + 2, bh = bar[3] + 2;
        c.set(x, y, bw, 1, OUTLINE);
        c.set(x, y + bh - 1, bw, 1, OUTLINE);
        c.set(x, y, 1, bh, OUTLINE);
        c.set(x + bw - 1, y, 1, bh, OUTLINE);
    };
    // The opaque plates are drawn after the body shadow, so they cover it where the bars lie.
    if (!overlay) {
        c.shape(box(0, 0, w, h, 6), argb(150, 20, 14, 8));
        c.shape([&](double x, double y) { return body(x, y, w); }, argb(200, 0, 0, 0));
        for (const auto& bar : HP_BARS) c.set(bar[0], bar[1], bar[2], bar[3], HP_PLATE);
        if (karma) c.set(KARMA_BAR[0], KARMA_BAR[1], KARMA_BAR[2], KARMA_BAR[3], HP_PLATE);
    } else {
        // |distance| - 0.8 gives a 1.6-pixel band along the rounded edge.
        c.shape([&](double x, double y) { return std::abs(box(0.5, 0.5, w - 0.5, h - 0.5, 6)(x, y)) - 0.8; }, BRONZE);
        for (const auto& bar : HP_BARS) outline(bar);
        if (karma) {
            outline(KARMA_BAR);
            if (glyphs) {
                const int tw = textWidth(glyphs->tiny, glyphs->tinyCell, "Karma");
                // Right-aligned 3 pixels inside the bar and centred in its 13-pixel height; for
                // example tinyCell 9 gives y 89.
                text(c, glyphs->tiny, glyphs->tinyCell, "Karma", KARMA_BAR[0] + KARMA_BAR[2] - tw - 3,
                     KARMA_BAR[1] + (KARMA_BAR[3] - glyphs->tinyCell) / 2, ICON, true);
            }
        }
    }
    return c.image;
}

RgbaImage inventoryButton(const ThemeGlyphs* glyphs) {
    Canvas c = pill(120, 24, 0xFF6A4A28);
    c.shape(box(8, 8, 22, 20, 3), 0xFFC09060);
    c.shape(ring(15, 8, 4, 1.6), 0xFFC09060);
    if (glyphs) {
        int tw = textWidth(glyphs->small, glyphs->smallCell, "Inventory");
        // The text is centred in the 90 pixels that start at x 26, right of the drawing.
        text(c, glyphs->small, glyphs->smallCell, "Inventory", 26 + (90 - tw) / 2, 4, ICON, true);
    }
    return c.image;
}

RgbaImage loginBackground(const ThemeGlyphs* glyphs) {
    constexpr int W = 400, H = 300;
    Canvas c(W, H, 0xFF000000);
    // Dark stone with faint diagonal grain and a warm glow behind the title.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // grain is a product of two sines mapped into 0..1; glow falls linearly to 0 over an
            // ellipse with half-axes 220 and 90 around (200, 80).
            double grain = 0.5 + 0.5 * std::sin((x + y * 0.6) * 0.21) * std::sin(y * 0.13 + x * 0.02);
            double glow = std::max(0.0, 1.0 - std::hypot((x - W / 2.0) / 220.0, (y - 80.0) / 90.0));
            c.at(x, y) = argb(255, static_cast<int>(38 + 10 * grain + 70 * glow), static_cast<int>(30 + 8 * grain + 45 * glow),
                              static_cast<int>(22 + 6 * grain + 18 * glow));
        }
    // The bevel is drawn over the stone fill, so it replaces the outer six pixel rings.
    bevelFrame(c, 0, 0, W, H, 6);
    c.shape([&](double x, double y) { return std::abs(box(12, 12, W - 12, H - 12, 8)(x, y)) - 0.7; }, BRONZE);
    // Emblem: a crossed quill and sword in a ring.
    c.shape(ring(W / 2.0, 58, 26, 3), BRONZE_LIGHT);
    c.shape(segment(W / 2.0 - 15, 73, W / 2.0 + 15, 43, 4), ICON);
    c.shape(segment(W / 2.0 + 15, 73, W / 2.0 - 15, 43, 3), 0xFFC8A060);
    if (glyphs) {
        int tw = textWidth(glyphs->large, glyphs->largeCell, "Quilmar");
        // Title and subtitle are centred from their measured widths.
        text(c, glyphs->large, glyphs->largeCell, "Quilmar", (W - tw) / 2, 92, BRONZE_LIGHT, true);
        int sw = textWidth(glyphs->small, glyphs->smallCell, "Enter your account");
        text(c, glyphs->small, glyphs->smallCell, "Enter your account", (W - sw) / 2, 150, shade(ICON, 0.8), true);
    }
    c.set(60, 174, W - 120, 1, BRONZE_DARK);
    c.set(60, 175, W - 120, 1, shade(BRONZE_LIGHT, 0.8));
    // Parchment plates behind the two fields and the button, light enough for
    // the dark red titles the window draws on them.
    for (auto [x0, y0, x1, y1] : {std::array<double, 4>{92, 186, 308, 214}, {92, 216, 308, 244}, {144, 246, 256, 274}}) {
        c.shape(box(x0, y0, x1, y1, 4), BRONZE_DARK);
        // The gradient spans the whole picture height, so each plate shows a slice of it.
        c.shape(box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, 3), vertical(0xFFEADCB8, 0xFFC8B488, H));
    }
    return c.image;
}

RgbaImage buttonBorder(int w, int h) {
    Canvas c(w, h);
    // A 2-pixel band along the rounded rectangle's edge.
    c.shape([&](double x, double y) { return std::abs(box(1, 1, w - 1, h - 1, 5)(x, y)) - 1.0; }, BRONZE_LIGHT);
    return c.image;
}

RgbaImage disabledButton(int w, int h) {
    Canvas c(w, h);
    c.shape(box(1, 1, w - 1, h - 1, 5), argb(150, 40, 40, 40));
    const double s = std::min(w, h);
    // A diagonal from lower left to upper right.
    c.shape(segment(w / 2.0 - s * .25, h / 2.0 + s * .25, w / 2.0 + s * .25, h / 2.0 - s * .25, 2), argb(180, 160, 160, 160));
    return c.image;
}

RgbaImage clearSlot(int s) {
    Canvas c(s, s);
    c.shape(box(0, 0, s, s, 2), argb(200, 40, 30, 20));
    const double m = s * 0.25;
    c.shape(segment(m, m, s - m, s - m, 1.6), ICON);
    c.shape(segment(s - m, m, m, s - m, 1.6), ICON);
    return c.image;
}

// An empty equipment slot: a faint outline of what belongs there, 48 pixels
// square. Mirrored pictures serve the right and left arms and legs.
RgbaImage emptySlot(const std::string& kind) {
    // S is a double so the scaled coordinates stay fractional.
    constexpr double S = 48;
    const uint32_t ghost = argb(110, 200, 180, 140);
    Canvas c(48, 48);
    auto limb = [&](bool arm, bool left) {
        // Left pieces are mirrored about the vertical centre through S - v.
        auto x = [&](double v) { return left ? S - v : v; };
        if (arm) {
            c.shape(segment(x(S * .34), S * .2, x(S * .56), S * .62, S * .18), ghost);
            c.shape(disc(x(S * .62), S * .74, S * .12), ghost);
        } else {
            c.shape(segment(x(S * .46), S * .14, x(S * .46), S * .78, S * .2), ghost);
            c.shape(segment(x(S * .46), S * .82, x(S * .7), S * .82, S * .12), ghost);
        }
    };
    if (kind == "helm") {
        // max with py - 0.56 S cuts the disc below its centre, leaving its upper half.
        c.shape([&](double px, double py) { return std::max(disc(S / 2, S * .56, S * .3)(px, py), py - S * .56); },
                ghost);
        c.shape(box(S * .14, S * .54, S * .86, S * .64, 1), ghost);
    } else if (kind == "armrechts" || kind == "armlinks") {
        limb(true, kind == "armlinks");
    } else if (kind == "beinrechts" || kind == "beinlinks") {
        limb(false, kind == "beinlinks");
    } else if (kind == "waffe") {
        c.shape(segment(S * .3, S * .7, S * .8, S * .2, S * .08), ghost);
        c.shape(segment(S * .2, S * .6, S * .4, S * .8, S * .07), ghost);
        c.shape(segment(S * .3, S * .7, S * .16, S * .84, S * .07), ghost);
    } else if (kind == "schild") {
        c.shape(polygon({{S * .2, S * .16}, {S * .8, S * .16}, {S * .76, S * .56}, {S * .5, S * .86}, {S * .24, S * .56}}),
                ghost);
    } else if (kind == "koerper") {
        c.shape(polygon({{S * .16, S * .2}, {S * .84, S * .2}, {S * .72, S * .46}, {S * .66, S * .84}, {S * .34, S * .84},
                         {S * .28, S * .46}}),
                ghost);
    } else if (kind == "containerSlot") {
        c.shape(disc(S / 2, S * .6, S * .26), ghost);
        c.shape(box(S * .4, S * .16, S * .6, S * .36, 2), ghost);
    } else if (kind == "ammo") {
        for (double d : {-.12, 0.0, .12}) {
            c.shape(segment(S * (.24 + d), S * .8, S * (.64 + d), S * .22, S * .05), ghost);
            c.shape(disc(S * (.66 + d), S * .2, S * .05), ghost);
        }
    } else if (kind == "ring") {
        c.shape(ring(S / 2, S * .56, S * .2, S * .08), ghost);
        c.shape(disc(S / 2, S * .3, S * .08), ghost);
    } else if (kind == "amulett") {
        // The max keeps only the ring's part above 0.5 S.
        c.shape([&](double px, double py) { return std::max(ring(S / 2, S * .36, S * .24, S * .04)(px, py), py - S * .5); },
                ghost);
        c.shape(disc(S / 2, S * .68, S * .12), ghost);
    }
    return c.image;
}

using Painter = std::function<RgbaImage(const ThemeGlyphs*)>;

const std::vector<std::pair<std::string, Painter>>& painters() {
    // Built once on first use; this order is also the order that files() returns.
    static const std::vector<std::pair<std::string, Painter>> list = [] {
        std::vector<std::pair<std::string, Painter>> l;
        for (const char* piece : {"eckeliob", "randoben", "eckereob", "randrechts", "eckereun", "randunten", "eckeliun",
                                  "randlinks"})
            l.push_back({std::string("borders/") + piece + ".png", [piece](const ThemeGlyphs*) { return framePiece(piece); }});
        // Wraps a painter that takes no glyphs.
        auto fixed = [&](const std::string& file, std::function<RgbaImage()> f) {
            l.push_back({file, [f](const ThemeGlyphs*) { return f(); }});
        };
        fixed("equipment/structureOverlay.png", [] { return barOverlay(48, 6, 7, 0, 7, 0, 0xFF40A040); });
        // Each bar picture has the size of the bar that shows it: the equipment
        // window's capacity bar is 29 x 121; a skill line's box (81 wide, gaps 3)
        // holds two bars of 75 x 12 one above the other; the level line leaves
        // 100 x 20 beside "Level:".
        fixed("equipment/capacityOverlay.png", [] { return gaugeOverlay(29, 121, 14, 10, 4, 50, true); });
        fixed("borders/reload.png", [] { return barOverlay(48, 12, 4, 1, 4, 1, BRONZE); });
        fixed("borders/exp.png", [] { return barOverlay(75, 12, 4, 1, 4, 1, BRONZE); });
        fixed("borders/sum-exp.png", [] { return barOverlay(100, 20, 4, 1, 4, 1, 0xFFFFD040); });
        fixed("borders/volumeOverlay.png", [] { return gaugeOverlay(40, 160, 4, 9, 11, 50, false); });
        // The buttons that carry a background, the button border or the disabled
        // look are 47 x 46 (information, trade and shop windows).
        fixed("buttons/rand.png", [] { return buttonBorder(47, 46); });
        fixed("window/separatorLarge.png", [] { return separator(192); });
        fixed("window/infoSeparator.png", [] { return separator(200); });
        fixed("window/close.png", [] { return closeButton(16); });
        fixed("window/close_small.png", [] { return closeButton(10); });
        fixed("buttons/info.png", [] { return iconButton("info", 20, 0xFF3060A0); });
        fixed("labels/money.png", [] {
            Canvas c(16, 16);
            coin(c, 8, 8, 7);
            return c.image;
        });
        fixed("buttons/bg_green.png", [] { return pill(47, 46, 0xFF3C7A30).image; });
        fixed("buttons/bg_orange.png", [] { return pill(47, 46, 0xFFB06418).image; });
        fixed("buttons/bg_blue.png", [] { return pill(47, 46, 0xFF2C5490).image; });
        fixed("buttons/bg_red.png", [] { return pill(47, 46, 0xFF902C24).image; });
        // Each entry gives the file, the icon and the face colour; friends_small reuses the
        // friends icon at the same 32 pixels.
        for (auto [file, icon, face] : std::vector<std::tuple<const char*, const char*, uint32_t>>{
                 {"cancel", "cancel", 0xFF902C24},   {"shakehands", "shakehands", 0xFF3C7A30},
                 {"repair", "repair", 0xFF5A4A3A},   {"identify", "identify", 0xFF2C5490},
                 {"money", "money", 0xFF6A5020},     {"use", "use", 0xFF5A4A3A},
                 {"talk", "talk", 0xFF2C5490},       {"eat", "eat", 0xFF3C7A30},
                 {"torch", "torch", 0xFF5A4A3A},     {"attack", "attack", 0xFF902C24},
                 {"friends", "friends", 0xFF2C5490}, {"friends_small", "friends", 0xFF2C5490},
                 {"channels", "channels", 0xFF3C6A70}})
            fixed(std::string("buttons/") + file + ".png", [icon = std::string(icon), face = face] { return iconButton(icon, 32, face); });
        // Passed directly, since it takes the glyphs itself.
        l.push_back({"buttons/inventory.png", inventoryButton});
        // The trade and sell windows' clear buttons are 12 x 12.
        fixed("buttons/clearslot.png", [] { return clearSlot(12); });
        fixed("buttons/disabled.png", [] { return disabledButton(47, 46); });
        fixed("window/warning.png", [] { return warningSign(64, 64, false); });
        // The four hit point pictures are hitpoints with overlay false or true and karma true or
        // false; glyphs only label the karma bar.
        l.push_back({"hitpoints/schattenMitKarma.png", [](const ThemeGlyphs* g) { return hitpoints(false, true, g); }});
        l.push_back({"hitpoints/overlayMitKarma.png", [](const ThemeGlyphs* g) { return hitpoints(true, true, g); }});
        l.push_back({"hitpoints/schatten.png", [](const ThemeGlyphs* g) { return hitpoints(false, false, g); }});
        l.push_back({"hitpoints/overlay.png", [](const ThemeGlyphs* g) { return hitpoints(true, false, g); }});
        l.push_back({"backgrounds/login.jpg", loginBackground});
        fixed("buttons/in_battle.png", [] { return warningSign(64, 64, true); });
        for (const char* slot : {"helm", "armrechts", "armlinks", "waffe", "schild", "koerper", "beinrechts", "beinlinks",
                                 "containerSlot", "ammo", "ring", "amulett"})
            fixed(std::string("equipment/") + slot + ".png", [kind = std::string(slot)] { return emptySlot(kind); });
        // 38-pixel medallions whose icon has the name of the file.
        for (const char* b : {"equipment", "stats", "spells", "quests"})
            fixed(std::string("buttons/") + b + ".png", [icon = std::string(b)] { return iconButton(icon, 38, 0xFF4A3A2C); });
        return l;
    }();
    return list;
}

}  // namespace

const std::vector<std::string>& ThemePictures::files() {
    // Names are collected once, in painters() order.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [file, painter] : painters()) n.push_back(file);
        return n;
    }();
    return names;
}

RgbaImage ThemePictures::render(const std::string& file, const ThemeGlyphs* glyphs) {
    // A linear search by name; the first match is painted.
    for (const auto& [name, painter] : painters())
        if (name == file) return painter(glyphs);
    // An unknown file gives a default-constructed RgbaImage.
    return {};
}

}  // namespace quilmar::sampledata
