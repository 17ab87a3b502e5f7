/*
 * Draws particle sprites as square blots that fade from the centre. render() picks the size,
 * centre and rim colours, falloff exponent and peak alpha for each known name. blot() derives
 * every pixel from its distance to the centre. Unknown names give a default, empty RgbaImage.
 */
#include "ParticleSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quilmar::sampledata {

namespace {

// A blot of side size: alpha (1 - r^2)^falloff times peak, colour mixed from
// inner at the centre to outer at the rim.
RgbaImage blot(int size, uint32_t inner, uint32_t outer, double falloff, double peak) {
    RgbaImage image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<size_t>(size) * size);
    const double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance in half-sides, clamped to 1. For size 16, pixel (0, 0) lies hypot(7.5, 7.5)
            // = 10.6 from the centre, and 10.6 / 8 = 1.33 clamps to 1, so the corners get alpha 0
            // and the pure outer colour.
            const double r = std::min(1.0, std::hypot(x - c, y - c) / (size / 2.0));
            const double a = std::pow(1.0 - r * r, falloff) * peak;
            auto mix = [&](int shift) {
                const double i = (inner >> shift) & 0xFF, o = (outer >> shift) & 0xFF;
                return static_cast<uint32_t>(std::lround(i + (o - i) * r)) << shift;
            };
            const uint32_t alpha = static_cast<uint32_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0));
            image.pixels[static_cast<size_t>(y) * size + x] = alpha << 24 | mix(16) | mix(8) | mix(0);
        }
    return image;
}

}  // namespace

RgbaImage ParticleSprites::render(const std::string& name) {
    if (name == "flame") return blot(16, 0xFFF0A0, 0xE04010, 1.5, 1.0);
    if (name == "spark") return blot(8, 0xFFFFF0, 0xFFD040, 2.0, 1.0);
    if (name == "smoke") return blot(24, 0x909090, 0x505050, 1.0, 0.6);
    return {};
}

}  // namespace quilmar::sampledata
