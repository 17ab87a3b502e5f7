/*
 * Draws each scroll bar picture into an RGBA image pixel by pixel. render maps a name to one of
 * three builders. Every picture starts from blank's flat fill and is drawn through put, which
 * drops any pixel outside the image, so small sizes cannot write out of range. Arrows and
 * scrollers are drawn over bevel's raised face, and track tiles over plain ground. An unknown name
 * gives a default, empty image.
 */
#include "ScrollBarPictures.h"

#include <cstdint>

namespace quilmar::sampledata {

namespace {

constexpr int SIDE = 16;
constexpr uint32_t FACE = 0xFFB4B4BC;
constexpr uint32_t LIGHT = 0xFFE8E8F0;
constexpr uint32_t SHADOW = 0xFF60606C;
constexpr uint32_t DARK = 0xFF202028;
constexpr uint32_t TRACK = 0xFF70707A;
constexpr uint32_t TRACK_LINE = 0xFF64646E;

enum class Direction { UP, DOWN, LEFT, RIGHT };

RgbaImage blank(int width, int height, uint32_t color) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, color);
    return image;
}

void put(RgbaImage& image, int x, int y, uint32_t color) {
    // Coordinates outside the image are ignored, so callers may draw edges and shapes without
    // checking the size first; for a height of 1, the shadow row at height - 2 simply falls away.
    if (x >= 0 && y >= 0 && x < image.width && y < image.height)
        image.pixels[static_cast<size_t>(y) * image.width + x] = color;
}

// A raised face: light top and left edges, dark bottom and right edges.
RgbaImage bevel(int width, int height) {
    RgbaImage image = blank(width, height, FACE);
    for (int x = 0; x < width; ++x) {
        put(image, x, 0, LIGHT);
        put(image, x, height - 1, DARK);
        put(image, x, height - 2, SHADOW);
    }
    for (int y = 0; y < height; ++y) {
        put(image, 0, y, LIGHT);
        put(image, width - 1, y, DARK);
        put(image, width - 2, y, SHADOW);
    }
    put(image, width - 1, 0, DARK);
    // The left-edge loop paints this bottom-left pixel light after the top-row loop made it dark,
    // so it is set back to dark here; the right-edge loop has likewise turned the pixel at width -
    // 2 of the top row into shadow.
    put(image, 0, height - 1, DARK);
    return image;
}

// An arrow button: the bevelled face with a filled triangle pointing its way.
RgbaImage arrow(Direction direction) {
    RgbaImage image = bevel(SIDE, SIDE);
    // A triangle of height 4 rows, base 7 pixels, centred.
    for (int row = 0; row < 4; ++row) {
        for (int across = -row; across <= row; ++across) {
            // Row 0 is a single pixel at distance 5 and row 3 spans seven pixels at distance 8, so
            // the tip lies toward the named edge. Centre 7 is the middle of the face's inner
            // columns 1 to 13, clear of the shadow and dark edge at 14 and 15.
            int along = 5 + row;
            int centre = 7;
            switch (direction) {
                case Direction::UP: put(image, centre + across, along, DARK); break;
                // Mirroring with SIDE - 2 rather than SIDE - 1 keeps the flipped triangle over the
                // same inner face; for DOWN, row 0 lands on y 9 and row 3 on y 6.
                case Direction::DOWN: put(image, centre + across, SIDE - 2 - along, DARK); break;
                case Direction::LEFT: put(image, along, centre + across, DARK); break;
                case Direction::RIGHT: put(image, SIDE - 2 - along, centre + across, DARK); break;
            }
        }
    }
    return image;
}

// A scroller: the bevelled face with three grip lines across its middle.
RgbaImage scroller(int width, int height) {
    RgbaImage image = bevel(width, height);
    // A square scroller counts as vertical. For the 16 x 32 picture, middle is 16 and the lines
    // start at rows 13, 15 and 17. Each line is a shadow row over a light row, spanning columns 4
    // to 11.
    bool vertical = height >= width;
    int middle = (vertical ? height : width) / 2;
    for (int line = -2; line <= 2; line += 2) {
        int at = middle + line - 1;
        int across = vertical ? width : height;
        for (int i = 4; i < across - 4; ++i) {
            if (vertical) {
                put(image, i, at, SHADOW);
                put(image, i, at + 1, LIGHT);
            } else {
                put(image, at, i, SHADOW);
                put(image, at + 1, i, LIGHT);
            }
        }
    }
    return image;
}

// A track tile: dark ground with a groove along the track.
RgbaImage track(bool vertical) {
    RgbaImage image = blank(SIDE, SIDE, TRACK);
    for (int i = 0; i < SIDE; ++i) {
        if (vertical) {
            put(image, 0, i, TRACK_LINE);
            put(image, SIDE - 1, i, TRACK_LINE);
            // The groove runs down both edges and down column 8 of the 16-pixel tile.
            put(image, SIDE / 2, i, TRACK_LINE);
        } else {
            put(image, i, 0, TRACK_LINE);
            put(image, i, SIDE - 1, TRACK_LINE);
            put(image, i, SIDE / 2, TRACK_LINE);
        }
    }
    return image;
}

}  // namespace

RgbaImage ScrollBarPictures::render(const std::string& name) {
    if (name == "up") return arrow(Direction::UP);
    if (name == "down") return arrow(Direction::DOWN);
    if (name == "left") return arrow(Direction::LEFT);
    if (name == "right") return arrow(Direction::RIGHT);
    // Scrollers are twice the button side along their track; the small one is a square button
    // size.
    if (name == "ver_scroller") return scroller(SIDE, 2 * SIDE);
    if (name == "hor_scroller") return scroller(2 * SIDE, SIDE);
    if (name == "ver_scroller_small") return scroller(SIDE, SIDE);
    if (name == "ver_background") return track(true);
    if (name == "hor_background") return track(false);
    return {};
}

}  // namespace quilmar::sampledata
