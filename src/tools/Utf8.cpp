/*
 * Decodes, encodes and walks UTF-8 by code point. decode() is the core: every index, length, case
 * and conversion helper steps through text with it, so each invalid byte counts as one U+FFFD
 * character and advances one byte. append() is the only encoder, and it writes surrogates and
 * values above U+10FFFF as U+FFFD.
 */
#include "tools/Utf8.h"

namespace zun::tools {

char32_t Utf8::decode(std::string_view text, size_t& pos) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    unsigned char b0 = s[pos];
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    size_t need;
    char32_t cp;
    char32_t min;
    // The lead bytes C0 and C1 (always overlong) and F5-FF, as well as stray continuation bytes,
    // fall to the else branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return REPLACEMENT;
    }
    // The sequence needs need+1 bytes from pos. Example: E2 82 at the end of the text gives n -
    // pos = 2, which is not above need = 2, so the lead byte is invalid.
    if (n - pos <= need) {
        ++pos;
        return REPLACEMENT;
    }
    for (size_t i = 1; i <= need; ++i) {
        unsigned char b = s[pos + i];
        // A byte that is not a continuation ends the sequence. Only the lead byte is consumed, so
        // that byte is decoded afresh on the next call.
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return REPLACEMENT;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // min rejects overlong forms: for example, E0 80 80 builds 0, which is below 0x800. Code
    // points above U+10FFFF and surrogates are rejected too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return REPLACEMENT;
    }
    pos += need + 1;
    return cp;
}

void Utf8::append(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string Utf8::encode(char32_t cp) {
    std::string out;
    append(out, cp);
    return out;
}

size_t Utf8::length(std::string_view text) {
    size_t count = 0;
    // Each decode advances at least one byte, so the loop ends, counting one per code point or
    // invalid byte.
    for (size_t pos = 0; pos < text.size(); ++count) decode(text, pos);
    return count;
}

size_t Utf8::offsetOf(std::string_view text, size_t index) {
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < text.size(); ++i) decode(text, pos);
    return pos;
}

char32_t Utf8::at(std::string_view text, size_t index) {
    size_t pos = offsetOf(text, index);
    return pos < text.size() ? decode(text, pos) : 0;
}

std::string Utf8::substr(std::string_view text, size_t begin, size_t count) {
    size_t start = offsetOf(text, begin);
    if (count == std::string_view::npos) return std::string(text.substr(start));
    // The end is measured from start within the remaining text, so count begins at begin; a count
    // past the end stops at the text's end.
    size_t end = start + offsetOf(text.substr(start), count);
    return std::string(text.substr(start, end - start));
}

std::string Utf8::fromLatin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Each byte becomes the code point of the same value, so bytes 0x80-0xFF become two-byte
    // sequences.
    for (char c : bytes) append(out, static_cast<unsigned char>(c));
    return out;
}

std::string Utf8::toLatin1(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        char32_t cp = decode(text, pos);
        out.push_back(cp > 0xFF ? '?' : static_cast<char>(cp));
    }
    return out;
}

bool Utf8::isValid(std::string_view bytes) {
    for (size_t pos = 0; pos < bytes.size();) {
        size_t before = pos;
        // Only an invalid byte decodes to U+FFFD while advancing a single byte.
        if (decode(bytes, pos) == REPLACEMENT && pos - before == 1) return false;
    }
    return true;
}

std::string Utf8::sanitize(std::string_view bytes) {
    // Valid input is copied unchanged; only invalid input is re-encoded one code point at a time.
    if (isValid(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t pos = 0; pos < bytes.size();) append(out, decode(bytes, pos));
    return out;
}

char32_t Utf8::toLower(char32_t cp) {
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)) return cp + 0x20;
    return cp;
}

char32_t Utf8::toUpper(char32_t cp) {
    if ((cp >= 'a' && cp <= 'z') || (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7)) return cp - 0x20;
    return cp;
}

std::string Utf8::toLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) append(out, toLower(decode(text, pos)));
    return out;
}

std::string Utf8::toUpperCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) append(out, toUpper(decode(text, pos)));
    return out;
}

int Utf8::compareIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = toLower(decode(a, i));
        char32_t y = toLower(decode(b, j));
        // Folded code points are compared. Invalid bytes all decode to U+FFFD, so two different
        // invalid bytes compare as equal.
        if (x != y) return x < y ? -1 : 1;
    }
    // If the texts are equal up to the shorter one's end, the one with code points left sorts
    // after.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool Utf8::equalsIgnoreCase(std::string_view a, std::string_view b) { return compareIgnoreCase(a, b) == 0; }

}  // namespace zun::tools
