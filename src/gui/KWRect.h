#pragma once

#include <cstdint>

namespace zun::gui {

// A rectangle in screen pixels; empty (all 0) when made.
class KWRect {
public:
    KWRect() = default;

    void setData(int32_t newX, int32_t newY, int32_t newW, int32_t newH) {
        x = newX;
        y = newY;
        w = newW;
        h = newH;
    }
    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    int32_t getWidth() const { return w; }
    int32_t getHeight() const { return h; }

    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

}  // namespace zun::gui
