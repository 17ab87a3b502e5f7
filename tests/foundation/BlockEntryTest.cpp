/*
 * Checks that a BlockEntry keeps its value as text and that each typed getter parses that text
 * under its own rules, throwing NumberFormatException on anything it rejects. A table of inputs
 * drives most checks. Each row gives the expected value per integer width (NO means a throw), one
 * value shared by the float and double getters, and the boolean result. Other tests cover radix
 * parsing, setters that write numbers and booleans back as text, round trips of floats and
 * doubles, and entries whose std::any holds something other than text.
 */
#include "tools/parser/BlockEntry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tools/Exception.h"

namespace {

using zun::tools::NumberFormatException;
using zun::tools::parser::BlockEntry;

// The getter's result, or nothing when it throws NumberFormatException.
template <typename F>
auto result(F getter) -> std::optional<decltype(getter())> {
    // Only NumberFormatException counts as a rejection; any other exception escapes and fails the
    // test.
    try {
        return getter();
    } catch (const NumberFormatException&) {
        return std::nullopt;
    }
}

// One row per input text; an empty optional means that getter must throw for this text.
struct GetterCase {
    const char* text;
    std::optional<int8_t> byteValue;
    std::optional<int16_t> shortValue;
    std::optional<int32_t> intValue;
    std::optional<int64_t> longValue;
    std::optional<double> floatValue;  // the float result, widened
    // Not optional because getBooleanValue is called directly and must never throw: only a
    // case-insensitive exact "true" gives true, so "yes", "1" and "true " give false.
    bool booleanValue;
};

constexpr auto NO = std::nullopt;
// Compared as exact values, so the long getter must accept both ends of the int64_t range.
constexpr int64_t LONG_MAX_VALUE = std::numeric_limits<int64_t>::max();
constexpr int64_t LONG_MIN_VALUE = std::numeric_limits<int64_t>::min();

// Reading across a row shows each width's range: "128" fails the byte getter but fits a short, and
// "2147483648" fits only a long. The float column is cast to float before comparing, so
// "2147483647" expects 2147483648.0, the nearest float. A leading "+" is rejected by the integer
// getters but read by the float ones. Leading zeros stay decimal. Spaces, hex, NaN, the infinities
// and "1e400", which overflows a double, fail every number getter.
const GetterCase GETTER_CASES[] = {
    {"0", 0, 0, 0, 0, 0.0, false},
    {"-128", -128, -128, -128, -128, -128.0, false},
    {"127", 127, 127, 127, 127, 127.0, false},
    {"128", NO, 128, 128, 128, 128.0, false},
    {"-129", NO, -129, -129, -129, -129.0, false},
    {"-32768", NO, -32768, -32768, -32768, -32768.0, false},
    {"40000", NO, NO, 40000, 40000, 40000.0, false},
    {"2147483647", NO, NO, 2147483647, 2147483647, 2147483648.0, false},
    {"-2147483648", NO, NO, -2147483647 - 1, -2147483648LL, -2147483648.0, false},
    {"2147483648", NO, NO, NO, 2147483648LL, 2147483648.0, false},
    {"9223372036854775807", NO, NO, NO, LONG_MAX_VALUE, 9223372036854775808.0, false},
    {"-9223372036854775808", NO, NO, NO, LONG_MIN_VALUE, -9223372036854775808.0, false},
    {"9223372036854775808", NO, NO, NO, NO, 9223372036854775808.0, false},
    {"-0", 0, 0, 0, 0, -0.0, false},
    {"007", 7, 7, 7, 7, 7.0, false},
    {"+1", NO, NO, NO, NO, 1.0, false},
    {"1 2", NO, NO, NO, NO, NO, false},
    {" 1", NO, NO, NO, NO, NO, false},
    {"", NO, NO, NO, NO, NO, false},
    {"-", NO, NO, NO, NO, NO, false},
    {"0x10", NO, NO, NO, NO, NO, false},
    {"1.5", NO, NO, NO, NO, 1.5, false},
    {"-2.5e3", NO, NO, NO, NO, -2500.0, false},
    {".5", NO, NO, NO, NO, 0.5, false},
    {"1e", NO, NO, NO, NO, NO, false},
    {"NaN", NO, NO, NO, NO, NO, false},
    {"Infinity", NO, NO, NO, NO, NO, false},
    {"-Infinity", NO, NO, NO, NO, NO, false},
    {"1e400", NO, NO, NO, NO, NO, false},
    {"x", NO, NO, NO, NO, NO, false},
    {"true", NO, NO, NO, NO, NO, true},
    {"TRUE", NO, NO, NO, NO, NO, true},
    {"tRuE", NO, NO, NO, NO, NO, true},
    {"yes", NO, NO, NO, NO, NO, false},
    {"1", 1, 1, 1, 1, 1.0, false},
    {"true ", NO, NO, NO, NO, NO, false},
};

TEST(BlockEntry, TypedGettersParseTheText) {
    for (const GetterCase& c : GETTER_CASES) {
        // Names the input in any failure, since a single test runs every row.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        BlockEntry entry("k", std::string(c.text));
        EXPECT_EQ(entry.getString(), c.text);
        EXPECT_EQ(result([&] { return entry.getByteValue(); }), c.byteValue);
        EXPECT_EQ(result([&] { return entry.getShortValue(); }), c.shortValue);
        EXPECT_EQ(result([&] { return entry.getIntValue(); }), c.intValue);
        EXPECT_EQ(result([&] { return entry.getLongValue(); }), c.longValue);
        auto floatValue = result([&] { return entry.getFloatValue(); });
        auto doubleValue = result([&] { return entry.getDoubleValue(); });
        // ASSERT ends the test on a presence mismatch, so the dereferences below never touch an
        // empty optional; the double result is checked for presence only, and only the float
        // result is compared by value.
        ASSERT_EQ(floatValue.has_value(), c.floatValue.has_value());
        ASSERT_EQ(doubleValue.has_value(), c.floatValue.has_value());
        if (c.floatValue) {
            EXPECT_EQ(*floatValue, static_cast<float>(*c.floatValue));
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked on its own: "-0" must
            // give a negative float zero while the integer getters give plain 0.
            EXPECT_EQ(std::signbit(*floatValue), std::signbit(*c.floatValue));
        }
        EXPECT_EQ(entry.getBooleanValue(), c.booleanValue);
    }
}

// Letters of either case count as digits and the sign is kept. In base 16, "80000000" is 2^31, one
// above INT32_MAX, so it fails, while its negative is exactly INT32_MIN and passes. "2" is no
// base-2 digit, and a leading "+" is rejected here too.
TEST(BlockEntry, IntInRadix) {
    struct Case {
        const char* text;
        int radix;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"ff", 16, 255},       {"FF", 16, 255}, {"-7f", 16, -127}, {"z", 36, 35},    {"101", 2, 5},
        {"2", 2, NO},          {"80000000", 16, NO}, {"-80000000", 16, -2147483647 - 1},
        {"+1", 16, NO},        {"", 16, NO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BlockEntry entry("k", std::string(c.text));
        EXPECT_EQ(result([&] { return entry.getIntValue(c.radix); }), c.value);
    }
}

TEST(BlockEntry, DoubleKeepsItsPrecision) {
    BlockEntry entry("k", std::string("0.1"));
    EXPECT_EQ(entry.getDoubleValue(), 0.1);
    EXPECT_EQ(entry.getFloatValue(), 0.1f);
}

// Each setter replaces the stored text with the decimal form of its value, and booleans with
// lowercase "true" or "false".
TEST(BlockEntry, TypedSettersStoreText) {
    BlockEntry entry("k", std::string("old"));
    entry.setValue(int8_t{-5});
    EXPECT_EQ(entry.getString(), "-5");
    entry.setValue(int16_t{-32768});
    EXPECT_EQ(entry.getString(), "-32768");
    entry.setValue(int32_t{2147483647});
    EXPECT_EQ(entry.getString(), "2147483647");
    entry.setValue(int64_t{-9000000000});
    EXPECT_EQ(entry.getString(), "-9000000000");
    EXPECT_EQ(entry.getLongValue(), -9000000000);
    entry.setValue(true);
    EXPECT_EQ(entry.getString(), "true");
    EXPECT_TRUE(entry.getBooleanValue());
    entry.setValue(false);
    EXPECT_EQ(entry.getString(), "false");
    entry.setString("text");
    // After setString the std::any from getValue holds a std::string.
    EXPECT_EQ(std::any_cast<std::string>(entry.getValue()), "text");
    // A literal is text, not a bool.
    entry.setValue("literal");
    EXPECT_EQ(entry.getString(), "literal");
}

// The written text must read back as the identical value. The cases include the smallest float
// subnormal 1e-45f, the largest finite float, and 16777217.0f, which is stored as 16777216 and
// must come back as that. The doubles include the smallest double subnormal 5e-324.
TEST(BlockEntry, FloatSettersReadBackTheSameValue) {
    const float floats[] = {0.1f, -1.5f, 1e-45f, 3.4028235e38f, 16777217.0f};
    for (float f : floats) {
        BlockEntry entry("k", std::string());
        entry.setValue(f);
        EXPECT_EQ(entry.getFloatValue(), f) << entry.getString();
    }
    const double doubles[] = {0.1, 1e308, 5e-324, -123456789.123456789};
    for (double d : doubles) {
        BlockEntry entry("k", std::string());
        entry.setValue(d);
        EXPECT_EQ(entry.getDoubleValue(), d) << entry.getString();
    }
    // NaN and the infinities are written, but no getter takes them as numbers.
    BlockEntry entry("k", std::string());
    entry.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(entry.getString(), "NaN");
    EXPECT_THROW(entry.getFloatValue(), NumberFormatException);
    entry.setValue(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(entry.getString(), "-Infinity");
    EXPECT_THROW(entry.getDoubleValue(), NumberFormatException);
    // Beyond the float range is an infinity as a float only.
    entry.setString("1e39");
    EXPECT_THROW(entry.getFloatValue(), NumberFormatException);
    EXPECT_EQ(entry.getDoubleValue(), 1e39);
}

// An std::any holding a non-string is kept unconverted: getString then gives an empty string, the
// boolean getter false, and the number getters throw.
TEST(BlockEntry, ObjectValuesAreStoredAsTheyAre) {
    BlockEntry entry("k", std::any(42));
    EXPECT_EQ(std::any_cast<int>(entry.getValue()), 42);
    EXPECT_EQ(entry.getString(), "");
    EXPECT_FALSE(entry.getBooleanValue());
    EXPECT_THROW(entry.getIntValue(), NumberFormatException);
    // An empty std::any clears the value, and getString still gives an empty string rather than
    // failing.
    entry.setValue(std::any());
    EXPECT_FALSE(entry.getValue().has_value());
    EXPECT_EQ(entry.getString(), "");
    // C strings become owned text.
    entry.setValue(std::any("abc"));
    EXPECT_EQ(std::any_cast<std::string>(entry.getValue()), "abc");
    // A string literal passed to the constructor is stored as text, so it parses as a number.
    EXPECT_EQ(BlockEntry("k", "12").getIntValue(), 12);
    EXPECT_EQ(BlockEntry("name", "v").getName(), "name");
}

}  // namespace
