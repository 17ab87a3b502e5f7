/*
 * Decides whether input text is made of decimal digits. It decodes the text as UTF-8 and looks
 * each code point up in a sorted table of digit-run starts; fixInput keeps only the code points
 * that pass.
 */
#include "gui/format/NumberFormatChecker.h"

#include <algorithm>
#include <array>

#include "tools/Utf8.h"

namespace zun::gui::format {

namespace {

// The first code point of every run of ten decimal digits (Unicode 14, category Nd).
constexpr std::array<char32_t, 66> DIGIT_RUNS{
    0x30,    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,
    0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,  0x1946,
    0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,  0xA900,  0xA9D0,
    0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0, 0x11136, 0x111D0, 0x112F0,
    0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950, 0x11C50, 0x11D50, 0x11DA0, 0x16A60,
    0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0};

}  // namespace

const std::shared_ptr<NumberFormatChecker>& NumberFormatChecker::getInstance() {
    // The constructor is private, so the pointer is made with new inside the class rather than
    // with make_shared; the static is built once, on first call.
    static const std::shared_ptr<NumberFormatChecker> checker(new NumberFormatChecker());
    return checker;
}

bool NumberFormatChecker::isDigit(char32_t codePoint) {
    // upper_bound finds the first run start above the code point, so the entry before it is the
    // closest start at or below it. For 0x35 it steps back to 0x30 and 5 < 10 gives true; 0x41
    // gives 17 and false; anything below the first entry has no run.
    auto after = std::upper_bound(DIGIT_RUNS.begin(), DIGIT_RUNS.end(), codePoint);
    return after != DIGIT_RUNS.begin() && codePoint - *(after - 1) < 10;
}

bool NumberFormatChecker::isValid(const std::string& text) const {
    // Returns false at the first non-digit; the loop advances only as decode moves pos on.
    for (size_t pos = 0; pos < text.size();)
        if (!isDigit(zun::tools::Utf8::decode(text, pos))) return false;
    return true;
}

std::string NumberFormatChecker::fixInput(const std::string& text) const {
    std::string digits;
    for (size_t pos = 0; pos < text.size();) {
        char32_t codePoint = zun::tools::Utf8::decode(text, pos);
        if (isDigit(codePoint)) zun::tools::Utf8::append(digits, codePoint);
    }
    return digits;
}

}  // namespace zun::gui::format
