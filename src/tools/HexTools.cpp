/*
 * Converts byte spans to upper-case hexadecimal text and such text back to bytes. The text is read
 * as UTF-8 code points, so a multi-byte character stands in for one digit and, like any non-hex
 * character, reads as 0.
 */
#include "tools/HexTools.h"

#include "tools/Exception.h"
#include "tools/Utf8.h"

namespace zun::tools {

std::string HexTools::toHexString(std::span<const uint8_t> bytes) { return toHexString(bytes, 0, bytes.size()); }

std::string HexTools::toHexString(std::span<const uint8_t> bytes, size_t start, size_t end) {
    if (start > end || end > bytes.size()) {
        throw IndexOutOfBoundsException("range " + std::to_string(start) + ".." + std::to_string(end) +
                                        " of " + std::to_string(bytes.size()) + " bytes");
    }
    std::string out;
    out.reserve((end - start) * 2);
    for (size_t i = start; i < end; ++i) {
        // High nibble first: the byte 0x3C gives '3' then 'C'.
        out.push_back(hexChars[bytes[i] >> 4]);
        out.push_back(hexChars[bytes[i] & 0x0F]);
    }
    return out;
}

std::vector<uint8_t> HexTools::getBytes(std::string_view text) {
    // Upper-cased first, so "a1" and "A1" both give the byte 0xA1 (161).
    std::string upper = Utf8::toUpperCase(text);
    std::vector<uint8_t> bytes;
    for (size_t pos = 0; pos < upper.size();) {
        char32_t high = Utf8::decode(upper, pos);
        // A high digit with nothing after it ends the loop: "ABC" gives the single byte 0xAB.
        if (pos >= upper.size()) break;
        char32_t low = Utf8::decode(upper, pos);
        bytes.push_back(static_cast<uint8_t>(getByte(high) << 4 | getByte(low)));
    }
    return bytes;
}

uint8_t HexTools::getByte(char32_t c) {
    // '0' and every non-hex character fall through to 0, so "G7" decodes as 0x07 without an error.
    if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return 0;
}

}  // namespace zun::tools
