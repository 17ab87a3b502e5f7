/*
 * Turns text into integers of a chosen range and radix, and into float or double values. Every
 * integer parser goes through tryParse with the target type's range, and the throwing parse
 * methods turn an empty result into a NumberFormatException through fail. The float parsers first
 * check the text against a plain decimal grammar and only then call strtof or strtod, keeping only
 * finite results.
 */
#include "tools/NumberParser.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "tools/Exception.h"

namespace zun::tools {

namespace {

// 99 marks a non-digit; tryParse rejects any radix above 36, so 99 always fails the `d >= radix`
// test.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// True when the text is an optional sign, digits with an optional point (at
// least one digit in all) and an optional exponent with at least one digit.
bool isDecimalFloat(std::string_view t) {
    // Only this grammar passes, so hexadecimal, "inf", "nan" and leading or trailing spaces never
    // reach strtof or strtod.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == t.size();
}

[[noreturn]] void fail(std::string_view text) {
    throw NumberFormatException("For input string: \"" + std::string(text) + "\"");
}

// T is sent through tryParse with its own limits, so the cast back to T cannot lose a value.
template <typename T>
T parseChecked(std::string_view text, int radix = 10) {
    auto value = NumberParser::tryParse(text, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), radix);
    if (!value) fail(text);
    return static_cast<T>(*value);
}

}  // namespace

std::optional<int64_t> NumberParser::tryParse(std::string_view text, int64_t min, int64_t max, int radix) {
    if (radix < 2 || radix > 36) return std::nullopt;
    size_t i = 0;
    bool negative = false;
    // Only '-' is accepted; a leading '+' is read as a digit and rejected.
    if (i < text.size() && text[i] == '-') negative = true, ++i;
    if (i == text.size()) return std::nullopt;
    // Accumulate negatively so that the smallest value fits.
    int64_t value = 0;
    // Negative values reach one step further than positive ones, e.g. int8 -128 against +127.
    const int64_t limit = negative ? min : -max;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i]);
        if (d >= radix) return std::nullopt;
        // For int8 "128", limit is -127; after "12" the value is -12, and (-127+8)/10 truncates to
        // -11, so the text is rejected. This is the check before multiplying; the next line
        // catches what the truncated division lets through.
        if (value < (limit + d) / radix) return std::nullopt;
        value = value * radix - d;
        if (value < limit) return std::nullopt;
    }
    // Negating is safe here: a positive result is at least -max.
    return negative ? value : -value;
}

std::optional<int32_t> NumberParser::tryParseInt(std::string_view text, int radix) {
    auto value = tryParse(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), radix);
    if (!value) return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<float> NumberParser::tryParseFloat(std::string_view text) {
    if (!isDecimalFloat(text)) return std::nullopt;
    std::string copy(text);
    float value = std::strtof(copy.c_str(), nullptr);
    // A number beyond the range would become an infinity.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> NumberParser::tryParseDouble(std::string_view text) {
    if (!isDecimalFloat(text)) return std::nullopt;
    std::string copy(text);
    double value = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

int8_t NumberParser::parseByte(std::string_view text) { return parseChecked<int8_t>(text); }
int16_t NumberParser::parseShort(std::string_view text) { return parseChecked<int16_t>(text); }
int32_t NumberParser::parseInt(std::string_view text, int radix) { return parseChecked<int32_t>(text, radix); }
int64_t NumberParser::parseLong(std::string_view text) { return parseChecked<int64_t>(text); }

float NumberParser::parseFloat(std::string_view text) {
    auto value = tryParseFloat(text);
    if (!value) fail(text);
    return *value;
}

double NumberParser::parseDouble(std::string_view text) {
    auto value = tryParseDouble(text);
    if (!value) fail(text);
    return *value;
}

}  // namespace zun::tools
