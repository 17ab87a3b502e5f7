#pragma once

#include <cstdint>
#include <cstdlib>

namespace zun::image {

// One colour split into channels, with a use counter, for the colour quantisation.
struct Pixel {
    Pixel() = default;
    explicit Pixel(uint32_t argb)
        : alpha(static_cast<int32_t>(argb >> 24)), red(static_cast<int32_t>((argb >> 16) & 0xFF)),
          green(static_cast<int32_t>((argb >> 8) & 0xFF)), blue(static_cast<int32_t>(argb & 0xFF)) {}

    uint32_t toARGB() const {
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
               static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
    }

    // Natural order: alpha ascending, then red, green and blue descending.
    int compareTo(const Pixel& o) const {
        if (alpha != o.alpha) return alpha < o.alpha ? -1 : 1;
        if (red != o.red) return red > o.red ? -1 : 1;
        if (green != o.green) return green > o.green ? -1 : 1;
        if (blue != o.blue) return blue > o.blue ? -1 : 1;
        return 0;
    }
    bool operator<(const Pixel& o) const { return compareTo(o) < 0; }
    bool sameColor(const Pixel& o) const { return compareTo(o) == 0; }

    // Comparator order: alpha descending, then counter ascending.
    static bool byAlphaThenUse(const Pixel& a, const Pixel& b) {
        if (a.alpha != b.alpha) return a.alpha > b.alpha;
        return a.counter < b.counter;
    }

    // The sum of the absolute channel differences.
    int32_t getDistance(const Pixel& o) const {
        return std::abs(alpha - o.alpha) + std::abs(red - o.red) + std::abs(green - o.green) +
               std::abs(blue - o.blue);
    }

    int32_t alpha = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t counter = 0;
};

}  // namespace zun::image
