/*
 * Checks the slot helpers. Slot text is parsed into signed bytes, and the lookups give a side,
 * structure points, names and a z adjustment for each slot. Numbers outside the slot range get
 * neutral answers: empty names, side 0, adjustment 0, and no slot.
 */
#include "core/CharacterSlots.h"

#include <gtest/gtest.h>

#include <climits>

#include "tools/Exception.h"

using quilmar::core::CharacterSlots;

TEST(CharacterSlotsTest, ParseSlotsSplitsAtBlanksTabsAndLineEnds) {
    using Slots = std::optional<std::vector<int8_t>>;
    // Blanks, tabs, CR, LF and form feed separate numbers. A text with no number gives nullopt
    // rather than an empty list.
    const std::pair<const char*, Slots> cases[] = {
        {"3 4", Slots{{3, 4}}},
        {"3\t-1", Slots{{3, -1}}},
        {"\r\n 12\n\f0 \r", Slots{{12, 0}}},
        {"-128 127", Slots{{-128, 127}}},
        {"5", Slots{{5}}},
        {"  ", std::nullopt},
        {"", std::nullopt},
        {"\t\r\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(CharacterSlots::parseSlots(text), expected) << text;
}

TEST(CharacterSlotsTest, ParseSlotsRejectsTokensThatAreNoByteNumber) {
    // Each text fails as a whole: values just past the byte range, a sign "+", commas, hex,
    // decimals, and a vertical tab, which is not a separator.
    for (const char* text : {"128", "-129", "3 x", "+3", "3,4", "0x3", "1.0", "3 \v"}) {
        EXPECT_THROW(CharacterSlots::parseSlots(text), zun::tools::NumberFormatException) << text;
    }
}

TEST(CharacterSlotsTest, SidesAndStructurePoints) {
    // WEAPON is on the left and SHIELD on the right. Slots without a side, such as head, body and
    // bag, and every number outside the slots answer 0.
    const std::pair<int32_t, int32_t> sides[] = {
        {CharacterSlots::HEAD, 0},
        {CharacterSlots::RIGHTARM, CharacterSlots::RIGHT},
        {CharacterSlots::LEFTARM, CharacterSlots::LEFT},
        {CharacterSlots::WEAPON, CharacterSlots::LEFT},
        {CharacterSlots::SHIELD, CharacterSlots::RIGHT},
        {CharacterSlots::BODY, 0},
        {CharacterSlots::RIGHTLEG, CharacterSlots::RIGHT},
        {CharacterSlots::LEFTLEG, CharacterSlots::LEFT},
        {CharacterSlots::BAG, 0},
        {13, 0},
        {-1, 0},
        {INT_MIN, 0},
    };
    for (const auto& [slot, side] : sides) EXPECT_EQ(CharacterSlots::getSide(slot), side) << slot;

    EXPECT_TRUE(CharacterSlots::hasStructurePoints(CharacterSlots::HEAD));
    EXPECT_TRUE(CharacterSlots::hasStructurePoints(CharacterSlots::LEFTLEG));
    EXPECT_FALSE(CharacterSlots::hasStructurePoints(CharacterSlots::BAG));
    EXPECT_FALSE(CharacterSlots::hasStructurePoints(-1));
}

TEST(CharacterSlotsTest, TablesAnswerNeutralValuesOutsideTheSlots) {
    EXPECT_EQ(CharacterSlots::getName(CharacterSlots::RIGHT_RING), "Right Ring");
    EXPECT_EQ(CharacterSlots::getItpName(CharacterSlots::LEFTARM), "defaultLeftArm");
    EXPECT_EQ(CharacterSlots::getZAdjustment(CharacterSlots::WEAPON), -1);
    EXPECT_EQ(CharacterSlots::getZAdjustment(CharacterSlots::SHIELD), 1);
    EXPECT_EQ(CharacterSlots::getZAdjustment(CharacterSlots::BODY), 1);
    // The extremes of int32 are checked too, so a lookup cannot index past its table.
    for (int32_t slot : {-1, 13, INT_MIN, INT_MAX}) {
        EXPECT_EQ(CharacterSlots::getName(slot), "") << slot;
        EXPECT_EQ(CharacterSlots::getItpName(slot), "") << slot;
        EXPECT_EQ(CharacterSlots::getZAdjustment(slot), 0) << slot;
        EXPECT_FALSE(CharacterSlots::isSlot(slot)) << slot;
    }
}
