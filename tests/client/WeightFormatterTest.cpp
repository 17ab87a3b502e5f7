#include "client/WeightFormatter.h"

#include <gtest/gtest.h>

#include <climits>

using quilmar::client::WeightFormatter;

TEST(WeightFormatterTest, TheTwoLargestUnitsThatFitAreShown) {
    const struct {
        int32_t weight;
        const char* text;
    } cases[] = {
        {1, "1 Grain"},           {0, "0 Grains"},         {-5, "-5 Grains"},       {2, "2 Grains"},
        {48, "48 Grains"},        {49, "1 Ounce, 1 Grain"}, {97, "2 Ounces, 1 Grain"}, {96, "2 Ounces"},
        {576, "12 Ounces"},       {577, "1 Pound"}, {624, "1 Pound, 1 Ounce"},          {625, "1 Pound, 1 Ounce"},
        {1153, "2 Pounds"},       {1249, "2 Pounds, 2 Ounces"}, {6912, "12 Pounds"},    {6913, "1 Stone"},
        {7488, "1 Stone, 1 Pound"}, {13825, "2 Stones"},   {8640, "1 Stone, 3 Pounds"},
        {INT_MAX, "310689 Stones, 2 Pounds"}, {INT_MIN, "-2147483648 Grains"},
    };
    const WeightFormatter& formatter = WeightFormatter::getInstance();
    EXPECT_EQ(&formatter, &WeightFormatter::getInstance());
    for (const auto& c : cases) EXPECT_EQ(formatter.format(c.weight), c.text) << c.weight;
}
