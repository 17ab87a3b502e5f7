#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zun::tools {

// Bytes as upper-case hexadecimal text and back.
class HexTools {
public:
    static constexpr std::array<char, 16> hexChars = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                      '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

    HexTools() = delete;

    // Two upper-case characters per byte, high nibble first.
    static std::string toHexString(std::span<const uint8_t> bytes);
    // The bytes from start up to, not including, end; throws
    // IndexOutOfBoundsException unless start <= end <= bytes.size().
    static std::string toHexString(std::span<const uint8_t> bytes, size_t start, size_t end);

    // One byte per pair of characters (upper-cased first); an odd last character is ignored.
    static std::vector<uint8_t> getBytes(std::string_view text);
    // '1'..'9' give 1..9, 'A'..'F' in either case 10..15, everything else 0.
    static uint8_t getByte(char32_t c);
};

}  // namespace zun::tools
