#pragma once

#include <string_view>

namespace quilmar::core::threedee {

// A texture coordinate as the rasteriser uses it.
class UVCoord {
public:
    UVCoord() = default;
    constexpr UVCoord(float u, float v) : u(u), v(v) {}

    // The first two blank-separated tokens of line as u and v; further tokens are
    // ignored. Throws NumberFormatException when one is missing or does not parse.
    static UVCoord parseUVCoord(std::string_view line);

    float u = 0;
    float v = 0;
};

}  // namespace quilmar::core::threedee
