/*
 * Tests HexTools conversions between bytes and upper-case hex text. These cover whole buffers and
 * half-open ranges to text, text to bytes two digits at a time, and the value of one digit. Any
 * character other than 0-9, A-F or a-f reads as zero rather than being rejected.
 */
#include "tools/HexTools.h"

#include <gtest/gtest.h>

#include "tools/Exception.h"

using zun::tools::HexTools;

namespace {

TEST(HexToolsTest, ToHexString) {
    const std::vector<uint8_t> bytes = {0x00, 0x7F, 0x80, 0xFF};
    // Each byte gives exactly two digits, so 0x00 stays "00" and an empty buffer gives empty text.
    EXPECT_EQ(HexTools::toHexString(bytes), "007F80FF");
    EXPECT_EQ(HexTools::toHexString(std::vector<uint8_t>{}), "");
    const uint8_t digest[20] = {0xDA, 0x39, 0xA3, 0xEE, 0x5E, 0x6B, 0x4B, 0x0D, 0x32, 0x55,
                                0xBF, 0xEF, 0x95, 0x60, 0x18, 0x90, 0xAF, 0xD8, 0x07, 0x09};
    // A 20-byte array gives 40 digits, so the fixed-size array overload converts every element.
    EXPECT_EQ(HexTools::toHexString(digest), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
}

TEST(HexToolsTest, ToHexStringOfRange) {
    const std::vector<uint8_t> bytes = {0x00, 0x7F, 0x80, 0xFF};
    struct Case {
        size_t start;
        size_t end;
        const char* expected;
    };
    // The range is half open, [start, end): (1, 3) gives bytes 1 and 2. Equal bounds give empty
    // text even at the end index 4.
    for (const Case& c : {Case{1, 3, "7F80"}, Case{0, 4, "007F80FF"}, Case{2, 2, ""}, Case{4, 4, ""}}) {
        EXPECT_EQ(HexTools::toHexString(bytes, c.start, c.end), c.expected) << c.start << ".." << c.end;
    }
    // An end past the size, a start after the end, and bounds both past the size each throw.
    for (auto [start, end] : {std::pair<size_t, size_t>{0, 5}, {3, 2}, {5, 5}}) {
        EXPECT_THROW(HexTools::toHexString(bytes, start, end), zun::tools::IndexOutOfBoundsException)
            << start << ".." << end;
    }
}

TEST(HexToolsTest, GetBytes) {
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"007F80FF", {0x00, 0x7F, 0x80, 0xFF}},
        {"007f80ff", {0x00, 0x7F, 0x80, 0xFF}},
        {"ABC", {0xAB}},  // the odd last character is ignored
        {"", {}},
        {"zz1g", {0x00, 0x10}},
        {"\xC3\xA9" "1", {0x01}},  // a two-byte character counts once
    };
    // "zz1g" reads its z's as 0, giving 0x00, and "1g" as 0x10. In "ABC" the lone C has no partner
    // and is dropped.
    for (const auto& [text, bytes] : cases) EXPECT_EQ(HexTools::getBytes(text), bytes) << text;
}

TEST(HexToolsTest, GetByte) {
    const std::pair<char32_t, int> cases[] = {
        {'0', 0},  {'1', 1},  {'9', 9},  {'A', 10}, {'a', 10}, {'F', 15},
        {'f', 15}, {'G', 0},  {'g', 0},  {' ', 0},  {'/', 0},  {0xFF11, 0},
    };
    // The wide character 0xFF11 is outside ASCII and gives 0 like any other non-digit.
    for (auto [c, value] : cases) EXPECT_EQ(HexTools::getByte(c), value) << static_cast<uint32_t>(c);
}

}  // namespace
