#pragma once

#include <cstdint>

namespace zun::gui {

// A position in screen pixels.
class KWPoint {
public:
    KWPoint() = default;
    KWPoint(int32_t x, int32_t y) : x(x), y(y) {}

    void setPos(int32_t newX, int32_t newY) {
        x = newX;
        y = newY;
    }
    // Adds the other point's coordinates to this one.
    void add(const KWPoint& point) {
        x += point.x;
        y += point.y;
    }
    int32_t getX() const { return x; }
    int32_t getY() const { return y; }

    int32_t x = 0;
    int32_t y = 0;
};

}  // namespace zun::gui
