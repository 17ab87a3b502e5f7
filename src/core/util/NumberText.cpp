/*
 * Turns a float or double into the core's decimal text. std::to_chars gives the shortest
 * round-trip digits in scientific form, and those digits are then laid out again: positional
 * notation for magnitudes from 10^-3 up to below 10^7, otherwise d.dddE±x with at least one digit
 * after the point.
 */
#include "core/util/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace quilmar::core::util {

namespace {

template <typename T>
std::string format(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Zero would fall below 10^-3 and come out as 0.0E0, so it returns here, keeping the sign of
    // negative zero.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    // The shortest round-trip digits in scientific form: "d.dddde±xx".
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string sci(buffer, result.ptr);
    std::string text;
    if (sci.front() == '-') {
        text = "-";
        sci.erase(0, 1);
    }
    size_t e = sci.find('e');
    int exponent = std::atoi(sci.c_str() + e + 1);
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (sci[i] != '.') digits.push_back(sci[i]);
    }

    T magnitude = std::fabs(value);
    if (magnitude >= static_cast<T>(1e-3) && magnitude < static_cast<T>(1e7)) {
        if (exponent >= 0) {
            // 62.5 arrives as "6.25e+01": digits "625", exponent 1, intDigits 2, so "62.5". 100
            // arrives as "1e+02": digits "1", intDigits 3, so "100.0".
            size_t intDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                text += digits + std::string(intDigits - digits.size(), '0') + ".0";
            } else {
                text += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        } else {
            // 0.0015 arrives as "1.5e-03": "0." plus two zeros plus "15" gives "0.0015".
            text += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
        return text;
    }
    text += digits.substr(0, 1) + ".";
    text += digits.size() > 1 ? digits.substr(1) : "0";
    // std::to_string writes no plus sign or leading zeros, so "1e-04" becomes "1.0E-4".
    text += "E" + std::to_string(exponent);
    return text;
}

}  // namespace

std::string NumberText::toString(float value) { return format(value); }

std::string NumberText::toString(double value) { return format(value); }

}  // namespace quilmar::core::util
