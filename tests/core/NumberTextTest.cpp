/*
 * Checks that NumberText::toString writes the shortest decimal text that reads back as the same
 * value. The cases show plain notation with at least one fractional digit from 0.001 up to below
 * 10^7, E notation outside that range, a kept sign on zero, and fixed words for infinities and
 * NaN.
 */
#include "core/util/NumberText.h"

#include <gtest/gtest.h>

#include <limits>

using quilmar::core::util::NumberText;

TEST(NumberTextTest, WritesShortestDecimalText) {
    struct Case {
        float value;
        const char* text;
    };
    for (Case c : std::initializer_list<Case>{{62.5f, "62.5"},
                                              {100.0f, "100.0"},
                                              {21474836.0f, "2.1474836E7"},
                                              {0.1f, "0.1"},
                                              {0.001f, "0.001"},
                                              {0.0001f, "1.0E-4"},
                                              {-3.25f, "-3.25"},
                                              {9999999.0f, "9999999.0"},
                                              {1e7f, "1.0E7"},
                                              {0.0f, "0.0"},
                                              {-0.0f, "-0.0"},
                                              {3.1415927f, "3.1415927"},
                                              {std::numeric_limits<float>::infinity(), "Infinity"},
                                              {-std::numeric_limits<float>::infinity(), "-Infinity"},
                                              {std::numeric_limits<float>::quiet_NaN(), "NaN"}}) {
        EXPECT_EQ(NumberText::toString(c.value), c.text);
    }
    // The double 0.1 also prints as "0.1", with no extra digits.
    EXPECT_EQ(NumberText::toString(0.1), "0.1");
    EXPECT_EQ(NumberText::toString(1e21), "1.0E21");
}
