#pragma once

#include <array>
#include <cstdint>

namespace quilmar::core::util {

// The 16 named colours in which the server asks for status texts, by 8-bit index.
class Palette {
public:
    static constexpr uint8_t BLACK = 0;
    static constexpr uint8_t WHITE = 1;
    static constexpr uint8_t RED = 2;
    static constexpr uint8_t TURQUOISE = 3;
    static constexpr uint8_t PURPLE = 4;
    static constexpr uint8_t GREEN = 5;
    static constexpr uint8_t BLUE = 6;
    static constexpr uint8_t YELLOW = 7;
    static constexpr uint8_t BROWN = 8;
    static constexpr uint8_t DARK_BROWN = 9;
    static constexpr uint8_t LIGHT_RED = 10;
    static constexpr uint8_t DARK_GRAY = 11;
    static constexpr uint8_t GRAY = 12;
    static constexpr uint8_t LIGHT_GREEN = 13;
    static constexpr uint8_t LIGHT_BLUE = 14;
    static constexpr uint8_t LIGHT_GRAY = 15;

    // ARGB colours; entries 16..255 are 0.
    static constexpr std::array<uint32_t, 256> PALETTE{
        0xFF000000, 0xFFFCFCFC, 0xFFAA0000, 0xFF65CDA8, 0xFFA73B9F, 0xFF4FB317, 0xFF1B0D93, 0xFFF3EB5B,
        0xFFA34700, 0xFF3F1C00, 0xFFCB7B6F, 0xFF454444, 0xFF838383, 0xFF97FF97, 0xFF4F93D3, 0xFFBBBBBB};

    Palette() = delete;

    // The colour of a palette index taken as a byte: -128..-1 (a signed byte)
    // stand for 128..255. Any other number outside 0..255 gives 0.
    static constexpr uint32_t getRGBColor(int32_t index) {
        if (index < -128 || index > 255) return 0;
        return PALETTE[static_cast<uint8_t>(index)];
    }
};

}  // namespace quilmar::core::util
