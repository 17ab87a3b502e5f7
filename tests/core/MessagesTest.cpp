/*
 * Tests the fixed Messages table. getEntry gives the stored entry with its show flag. getMessage
 * gives the filled text only for shown entries and std::nullopt otherwise. The tests also cover
 * how the %p1, %p2 and %p3 placeholders are filled, the warning for ids outside the table, and the
 * standalone replaceAll helper.
 */
#include "core/Messages.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "support/Capture.h"

using quilmar::core::Messages;

namespace {

const std::set<int32_t> HIDDEN{Messages::PLAYER_HIT, Messages::MONSTER_DODGES, Messages::MONSTER_HIT,
                               Messages::COLLISION};

}  // namespace

TEST(MessagesTest, OnlyIdsZeroFourFiveSixAreHidden) {
    // The table has 57 entries, ids 0 to 56; every one must have an entry and non-empty text.
    EXPECT_EQ(Messages::NUM_MESSAGES, 57);
    for (int32_t id = 0; id < Messages::NUM_MESSAGES; ++id) {
        SCOPED_TRACE(id);
        const bool hidden = HIDDEN.count(id) != 0;
        ASSERT_NE(Messages::getEntry(id), nullptr);
        EXPECT_FALSE(Messages::getEntry(id)->getMessage().empty());
        EXPECT_EQ(Messages::getEntry(id)->show(), !hidden);
        EXPECT_EQ(Messages::getMessage(id).has_value(), !hidden);
        // Supplying values does not change whether a hidden message is given out.
        EXPECT_EQ(Messages::getMessage(id, "1", "2", "3").has_value(), !hidden);
    }
    // The hidden texts are kept, placeholders and all, though never given out.
    EXPECT_EQ(Messages::getEntry(Messages::COLLISION)->getMessage(), "collision at %p1/%p2/%p3");
    EXPECT_EQ(Messages::getMessage(Messages::MONSTER_HIT, "12", "Head", "x"), std::nullopt);
}

TEST(MessagesTest, TextsAreKeptExactly) {
    const std::pair<int32_t, const char*> cases[] = {
        {Messages::PLAYER_NO_SHIELD_HIT, "Failed shield block. You loose %p1 hitpoints on your %p2."},
        {Messages::NOTHING_TO_IDENTIFY, "there is nothing to be identifed"},
        {Messages::USE_FAILED, "You accidentially failed (production)"},
        {Messages::PLAYER_NOT_LOGGED_IN, "Player \"%p3\" is not logged in."},
        {Messages::NO_SHOT_DURING_WALK, "you cannot shot and walk at one time"},
        {Messages::ATTACKING, "you attack "},
        {Messages::TOO_FAR_FOR_TRADE, "too far away for trade, you have to stay next to your tradepartner"},
        {Messages::GOT_SKILL_BONUS, "%p3 raised by %p1 level(s)."},
        {Messages::GOT_STAT_BONUS, "%p3 raised by %p1 level(s)."},
        {Messages::SKILL_BONUS_REMOVED, "%p3 lowered by %p1 level(s)."},
        {Messages::STAT_BONUS_REMOVED, "%p3 lowered by %p1 level(s)."},
        {Messages::ITEM_BROKEN, "item %p3 is broken."},
    };
    // Without values, getMessage returns the stored text with its placeholders left in place.
    for (const auto& [id, text] : cases) EXPECT_EQ(Messages::getMessage(id), text) << id;
}

TEST(MessagesTest, PlaceholdersAreFilledInOrderOneTwoThree) {
    // The text uses only %p1, so the other two values are ignored.
    EXPECT_EQ(Messages::getMessage(Messages::LOOT_CONTAINER_NOT_PUBLIC, "30", "a", "b"),
              "This container is not accessible by you for the next 30 seconds.");
    EXPECT_EQ(Messages::getMessage(Messages::PLAYER_NOT_LOGGED_IN, "a", "b", "Bob"),
              "Player \"Bob\" is not logged in.");
    EXPECT_EQ(Messages::getMessage(Messages::ATTACKING, "a", "b", "c"), "you attack ");
    // A value for %p1 holding "%p2" is filled by the second pass, one for %p2
    // holding "%p3" by the third; a value holding "%p1" stays as it is.
    EXPECT_EQ(Messages::getMessage(Messages::PLAYER_NO_SHIELD_HIT, "%p2", "%p3", "arm"),
              "Failed shield block. You loose arm hitpoints on your arm.");
    EXPECT_EQ(Messages::getMessage(Messages::ITEM_BROKEN, "x", "y", "%p1"), "item %p1 is broken.");
    // A missing value is written as "null". Since "y" does not appear in the result, this text
    // uses %p1 and %p3 only.
    EXPECT_EQ(Messages::getMessage(Messages::GOT_HITPOINTS_REGION, std::nullopt, "y", std::nullopt),
              "You are healed for null on your null.");
}

TEST(MessagesTest, IdsOutsideTheTableGiveNothingAndAreLogged) {
    // The ids tried are below zero, one past the last id, and the two ends of int32_t.
    for (int32_t id : {-1, 57, INT_MIN, INT_MAX}) {
        // A fresh capture for each id makes sure the warning checked belongs to that id.
        testsupport::LogCapture log;
        EXPECT_EQ(Messages::getEntry(id), nullptr) << id;
        EXPECT_EQ(Messages::getMessage(id), std::nullopt) << id;
        EXPECT_EQ(Messages::getMessage(id, "1", "2", "3"), std::nullopt) << id;
        EXPECT_TRUE(log.contains("WARNING: Messages.getMessage: unknown message id " + std::to_string(id)))
            << log.lines();
    }
}

TEST(MessagesTest, ReplaceAll) {
    struct Case {
        const char* text;
        const char* pattern;
        std::optional<std::string_view> replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"no match here", "xy", "z", "no match here"},
        {"%p1", "%p1", "value", "value"},
        {"aaa", "aa", "b", "ba"},
        {"ab", "a", "aa", "aab"},  // inserted text is not searched again
        {"a_b__c", "_", " ", "a b  c"},
        {"x/y/z", "/", "_", "x_y_z"},
        {"", "a", "b", ""},
        {"abc", "", "z", "abc"},
        {"<a>", "a", std::nullopt, "<null>"},
        {"Grüße a", "a", "ä", "Grüße ä"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Messages::replaceAll(c.text, c.pattern, c.replacement), c.expected)
            << c.text << " / " << c.pattern;
    }
}
