#include "PointerPictures.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace quilmar::sampledata {

namespace {

constexpr uint32_t OUTLINE = 0xFF000000;
constexpr uint32_t WHITE = 0xFFFFFFFF;

using Shape = std::function<bool(double x, double y)>;

// Even-odd test of the point against the closed polygon.
bool insidePolygon(const std::vector<std::pair<double, double>>& points, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        auto [xi, yi] = points[i];
        auto [xj, yj] = points[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Samples the shape at pixel centres; a shape pixel next to a ground pixel (or
// the picture's edge) becomes the outline, the others take fill(x, y).
RgbaImage draw(int width, int height, const Shape& shape, const std::function<uint32_t(int, int)>& fill) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    std::vector<bool> mask(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) mask[static_cast<size_t>(y) * width + x] = shape(x + 0.5, y + 0.5);
    auto at = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && mask[static_cast<size_t>(y) * width + x];
    };
    image.pixels.assign(mask.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!at(x, y)) continue;
            bool edge = !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1);
            image.pixels[static_cast<size_t>(y) * width + x] = edge ? OUTLINE : fill(x, y);
        }
    }
    return image;
}

uint32_t white(int, int) { return WHITE; }

// The classic arrow, tip at the hot spot.
RgbaImage arrow() {
    std::vector<std::pair<double, double>> points{{0, 0}, {0, 17}, {4.5, 13}, {7.5, 19.5},
                                                  {10, 18.5}, {7, 12}, {12.5, 12}};
    return draw(13, 20, [&](double x, double y) { return insidePolygon(points, x, y); }, white);
}

// A cross of four arrows.
RgbaImage move() {
    auto shape = [](double x, double y) {
        double dx = std::abs(x - 10.5), dy = std::abs(y - 10.5);
        bool bars = (dx <= 1.6 && dy <= 8) || (dy <= 1.6 && dx <= 8);
        bool heads = (dy >= 6.5 && dx <= 10.5 - dy) || (dx >= 6.5 && dy <= 10.5 - dx);
        return bars || heads;
    };
    return draw(21, 21, shape, white);
}

// A red ring with a slash: no drop here.
RgbaImage noEntry() {
    auto shape = [](double x, double y) {
        double dx = x - 9, dy = y - 9, r = std::sqrt(dx * dx + dy * dy);
        bool ring = r <= 8.5 && r >= 5.5;
        bool slash = r <= 8.5 && std::abs(dx + dy) / std::sqrt(2.0) <= 1.6;
        return ring || slash;
    };
    return draw(18, 18, shape, [](int, int) { return 0xFFE02020u; });
}

// A closed hand: a rounded fist with finger grooves.
RgbaImage grab() {
    auto shape = [](double x, double y) {
        bool palm = x >= 2 && x <= 15 && y >= 5 && y <= 16 && !(x < 4 && y > 13);
        double kx = std::fmod(x - 2, 3.25);
        bool knuckles = x >= 2 && x <= 15 && y >= 2 && y < 5 && kx > 0.4 && kx < 2.9;
        return palm || knuckles;
    };
    auto fill = [](int x, int y) {
        bool groove = y >= 5 && y <= 8 && x > 2 && x < 15 && (x - 2) % 3 == 0;
        return groove ? OUTLINE : 0xFFF0D0B0u;
    };
    return draw(18, 18, shape, fill);
}

// A sword pointing at the hot spot, grey blade and brown hilt.
RgbaImage attack() {
    auto shape = [](double x, double y) {
        double along = (x + y) / std::sqrt(2.0);
        double across = std::abs(x - y) / std::sqrt(2.0);
        bool blade = along <= 16 && across <= 1.6;
        bool guard = along >= 14.5 && along <= 16.5 && across <= 4.5;
        bool grip = along > 16 && along <= 21.5 && across <= 1.2;
        return blade || guard || grip;
    };
    auto fill = [](int x, int y) {
        double along = (x + 0.5 + y + 0.5) / std::sqrt(2.0);
        return along < 14.5 ? 0xFFD8D8E0u : 0xFF8B5A2Bu;
    };
    return draw(16, 16, shape, fill);
}

}  // namespace

RgbaImage PointerPictures::render(const std::string& name) {
    if (name == "arrow") return arrow();
    if (name == "move") return move();
    if (name == "no") return noEntry();
    if (name == "grab") return grab();
    if (name == "attack") return attack();
    return {};
}

}  // namespace quilmar::sampledata
