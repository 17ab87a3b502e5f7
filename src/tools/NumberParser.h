#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zun::tools {

// Strict number parsing of value texts. Integers: digits of the radix (letters
// either case), an optional leading "-", no "+", no blanks, within the type's
// range. Floats: an optional sign ("+" or "-"), digits with an optional point
// and an optional exponent; NaN, the infinities and numbers beyond the type's
// range are refused.
// The parse* forms throw NumberFormatException; the try* forms give nothing.
class NumberParser {
public:
    static std::optional<int64_t> tryParse(std::string_view text, int64_t min, int64_t max, int radix = 10);
    static std::optional<int32_t> tryParseInt(std::string_view text, int radix = 10);
    static std::optional<float> tryParseFloat(std::string_view text);
    static std::optional<double> tryParseDouble(std::string_view text);

    static int8_t parseByte(std::string_view text);
    static int16_t parseShort(std::string_view text);
    static int32_t parseInt(std::string_view text, int radix = 10);
    static int64_t parseLong(std::string_view text);
    static float parseFloat(std::string_view text);
    static double parseDouble(std::string_view text);
};

}  // namespace zun::tools
