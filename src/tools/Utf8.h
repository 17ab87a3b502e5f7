#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zun::tools {

// The UTF-8 helpers through which every character-based operation counts code
// points. Invalid bytes decode as U+FFFD, one byte at a time.
class Utf8 {
public:
    static constexpr char32_t REPLACEMENT = 0xFFFD;

    // Decodes the code point at pos and moves pos past it (at least one byte).
    static char32_t decode(std::string_view text, size_t& pos);
    static void append(std::string& out, char32_t codePoint);
    static std::string encode(char32_t codePoint);

    // Number of code points.
    static size_t length(std::string_view text);
    // Byte offset of the code point with the given index (the text's size when past the end).
    static size_t offsetOf(std::string_view text, size_t index);
    // The code point with the given index, or 0 when past the end.
    static char32_t at(std::string_view text, size_t index);
    // Up to count code points from index begin.
    static std::string substr(std::string_view text, size_t begin, size_t count = std::string_view::npos);

    // One byte per character, as the data folder's text files are read.
    static std::string fromLatin1(std::string_view bytes);
    // One byte per character; a code point above 0xFF becomes '?'.
    static std::string toLatin1(std::string_view text);
    // Valid UTF-8 with every invalid sequence replaced by U+FFFD.
    static std::string sanitize(std::string_view bytes);
    static bool isValid(std::string_view bytes);

    // Letter case of ASCII and Latin-1 letters; other code points stay.
    static char32_t toLower(char32_t codePoint);
    static char32_t toUpper(char32_t codePoint);
    static std::string toLowerCase(std::string_view text);
    static std::string toUpperCase(std::string_view text);
    static bool equalsIgnoreCase(std::string_view a, std::string_view b);
    // Negative, zero or positive as a is before, equal to or after b ignoring case.
    static int compareIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace zun::tools
