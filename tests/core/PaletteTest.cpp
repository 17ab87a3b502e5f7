/*
 * Checks Palette::getRGBColor. It looks up a 256-entry colour table whose named slots hold fixed
 * values and whose other slots read as 0.
 */
#include "core/util/Palette.h"

#include <gtest/gtest.h>

#include <climits>

using quilmar::core::util::Palette;

TEST(PaletteTest, NamedColoursAndEmptyEntries) {
    const std::pair<int32_t, uint32_t> cases[] = {
        {Palette::BLACK, 0xFF000000u},      {Palette::WHITE, 0xFFFCFCFCu}, {Palette::RED, 0xFFAA0000u},
        {Palette::DARK_GRAY, 0xFF454444u},  {Palette::LIGHT_GRAY, 0xFFBBBBBBu},
        {16, 0u},                           {127, 0u},                     {255, 0u},
    };
    for (const auto& [index, colour] : cases) EXPECT_EQ(Palette::getRGBColor(index), colour) << index;
}

TEST(PaletteTest, NegativeBytesAreReadAsUnsignedAndNothingOutsideIsRead) {
    // A signed byte from the server: -1 is 255, -128 is 128; both empty entries.
    for (int8_t index : {int8_t{-1}, int8_t{-128}, int8_t{-16}}) {
        EXPECT_EQ(Palette::getRGBColor(index), 0u) << int{index};
    }
    EXPECT_EQ(Palette::getRGBColor(static_cast<int8_t>(Palette::LIGHT_BLUE)), 0xFF4F93D3u);
    EXPECT_EQ(Palette::getRGBColor(uint8_t{15}), 0xFFBBBBBBu);
    // Int indices outside 0 to 255 give 0 and are not folded into byte range, so -129 does not
    // wrap to 127.
    for (int32_t index : {256, -129, 271, INT_MIN, INT_MAX}) EXPECT_EQ(Palette::getRGBColor(index), 0u) << index;
}
