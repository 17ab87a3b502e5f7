/*
 * Checks the strict text-to-number parsers and the Convert helpers that turn doubles into
 * integers. The tryParse forms return an empty optional for anything but a whole, well-formed,
 * finite number in range, and the parse forms throw NumberFormatException quoting the input
 * instead. Convert truncates toward zero, saturates at the target type's limits, maps NaN to zero
 * and rounds halves upward.
 */
#include "tools/NumberParser.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/Convert.h"
#include "tools/Exception.h"

using zun::tools::Convert;
using zun::tools::NumberParser;

namespace {

// Leading zeros and "-0" are accepted. A plus sign, whitespace, an empty string, a lone minus, an
// exponent and radix 1 are refused. Hex accepts either letter case with a sign, and "80000000"
// overflows because it is read as a positive magnitude, not as raw bits. -2147483648 parses, while
// 2147483648 is refused.
TEST(NumberParserTest, IntegersAreStrict) {
    struct Case {
        const char* text;
        int radix;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"0", 10, 0},           {"-0", 10, 0},        {"2147483647", 10, INT32_MAX}, {"-2147483648", 10, INT32_MIN},
        {"2147483648", 10, {}}, {"+5", 10, {}},       {" 5", 10, {}},                {"5 ", 10, {}},
        {"", 10, {}},           {"-", 10, {}},        {"1e3", 10, {}},               {"ff", 16, 255},
        {"-FF", 16, -255},      {"80000000", 16, {}}, {"7fffffff", 16, INT32_MAX},   {"z", 36, 35},
        {"12", 1, {}},          {"00012", 10, 12},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberParser::tryParseInt(c.text, c.radix), c.value) << c.text;
}

// Each typed form checks the range of its own type: parseByte takes -128 but not 128, and
// parseLong takes INT64_MIN but not one past INT64_MAX.
TEST(NumberParserTest, TypedFormsCheckTheirRangeAndThrow) {
    EXPECT_EQ(NumberParser::parseByte("-128"), -128);
    EXPECT_THROW(NumberParser::parseByte("128"), zun::tools::NumberFormatException);
    EXPECT_EQ(NumberParser::parseShort("32767"), 32767);
    EXPECT_THROW(NumberParser::parseShort("40000"), zun::tools::NumberFormatException);
    EXPECT_EQ(NumberParser::parseLong("-9223372036854775808"), INT64_MIN);
    EXPECT_THROW(NumberParser::parseLong("9223372036854775808"), zun::tools::NumberFormatException);
    try {
        NumberParser::parseInt("x1");
        FAIL();
    } catch (const zun::tools::NumberFormatException& e) {
        EXPECT_EQ(e.getMessage(), "For input string: \"x1\"");
    }
}

// A sign, a point with digits on only one side, and an exponent with digits are accepted. A lone
// point, an empty exponent, a comma, spaces and hex are refused. 1e39 overflows float and is
// refused, yet fits a double, while 1e-50 underflows to 0 and is accepted.
TEST(NumberParserTest, Floats) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"1", 1.0f}, {"-2.5", -2.5f}, {"+.5", 0.5f}, {"3.", 3.0f},  {"1e3", 1000.0f}, {"1.5E-1", 0.15f},
        {"", {}},    {".", {}},       {"1e", {}},    {"1,5", {}},   {" 1", {}},       {"0x10", {}},
        // NaN and the infinities, written or reached by overflow, are no numbers.
        {"NaN", {}}, {"-NaN", {}},    {"nan", {}},   {"Infinity", {}}, {"+Infinity", {}}, {"-inf", {}},
        {"1e39", {}}, {"-1e39", {}},  {"1e-50", 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(NumberParser::tryParseFloat(c.text), c.value) << c.text;
    EXPECT_EQ(NumberParser::tryParseDouble("1e39"), 1e39);
    EXPECT_EQ(NumberParser::tryParseDouble("-Infinity"), std::nullopt);
    EXPECT_EQ(NumberParser::tryParseDouble("1e309"), std::nullopt);
    EXPECT_THROW(NumberParser::parseDouble("NaN"), zun::tools::NumberFormatException);
    EXPECT_THROW(NumberParser::parseFloat("abc"), zun::tools::NumberFormatException);
}

// 2147483647.9 truncates to INT32_MAX. 2147483648.0 saturates as an int but is exact as a long,
// and 1e19 saturates both. -9223372036854775808.0 is exactly INT64_MIN.
TEST(ConvertTest, TruncatesSaturatesAndMapsNaNToZero) {
    struct Case {
        double value;
        int32_t asInt;
        int64_t asLong;
    };
    const Case cases[] = {
        {0.0, 0, 0},
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {NAN, 0, 0},
        {INFINITY, INT32_MAX, INT64_MAX},
        {-INFINITY, INT32_MIN, INT64_MIN},
        {2147483647.9, INT32_MAX, 2147483647},
        {2147483648.0, INT32_MAX, 2147483648LL},
        {-2147483649.0, INT32_MIN, -2147483649LL},
        {1e19, INT32_MAX, INT64_MAX},
        {-9223372036854775808.0, INT32_MIN, INT64_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Convert::toInt(c.value), c.asInt) << c.value;
        EXPECT_EQ(Convert::toLong(c.value), c.asLong) << c.value;
    }
}

TEST(ConvertTest, ClampsWideIntegersAndRoundsHalvesUp) {
    const std::pair<int64_t, int32_t> clamps[] = {
        {0, 0}, {-33, -33}, {INT32_MAX, INT32_MAX}, {int64_t{INT32_MAX} + 1, INT32_MAX},
        {INT32_MIN, INT32_MIN}, {int64_t{INT32_MIN} - 1, INT32_MIN}, {INT64_MAX, INT32_MAX}, {INT64_MIN, INT32_MIN},
    };
    // Values outside the int32 range clamp to its nearest limit, including the extremes of int64.
    for (const auto& [value, clamped] : clamps) EXPECT_EQ(Convert::clampToInt(value), clamped) << value;
    struct Round {
        float value;
        int32_t rounded;
    };
    // Halves go up on both sides of zero; the sum is taken in double, so the float
    // just below one half stays below it.
    const Round rounds[] = {
        {2.5f, 3}, {-2.5f, -2}, {-2.6f, -3}, {0.49999997f, 0}, {NAN, 0}, {3e9f, INT32_MAX}, {-3e9f, INT32_MIN},
    };
    // Worked: -2.5 + 0.5 = -2, while -2.6 + 0.5 = -2.1, which goes down to -3; 0.49999997 + 0.5
    // taken in double is 0.99999997, so it stays 0. 3e9 saturates, and NaN gives 0.
    for (const Round& r : rounds) EXPECT_EQ(Convert::roundHalfUpToInt(r.value), r.rounded) << r.value;
    EXPECT_EQ(Convert::roundHalfUpToLong(-35.5), -35);
    // The long form follows the same rule past the int range: 2^32 + 0.5 becomes 2^32 + 1.
    EXPECT_EQ(Convert::roundHalfUpToLong(4294967296.5), 4294967297LL);
    EXPECT_EQ(Convert::roundHalfUpToLong(NAN), 0);
}

}  // namespace
