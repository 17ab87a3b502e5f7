/*
 * Tests the quest conditions against a player double, where each condition kind checks a different
 * part of the player: kill counters, spoken dialog ids, skills or finished quests. It also covers
 * the base condition's setters, its seventy-character string form and the ceiling of the kill
 * counter. Each test changes the player between checks, so every expectation depends on the steps
 * before it.
 */
#include "core/quests/QuestCondition.h"

#include <gtest/gtest.h>

#include "core/quests/DialogCondition.h"
#include "core/quests/MinSkillCondition.h"
#include "core/quests/QuestMonsterCondition.h"
#include "core/quests/QuestMonsterHelper.h"
#include "doubles/WorldDoubles.h"

using quilmar::core::quests::DialogCondition;
using quilmar::core::quests::MinSkillCondition;
using quilmar::core::quests::QuestCondition;
using quilmar::core::quests::QuestMonsterCondition;
using quilmar::core::quests::QuestMonsterHelper;
using testdoubles::TestPlayer;
using testdoubles::TestSkill;

namespace {

TEST(QuestConditionTest, EachKindAsksThePlayer) {
    TestPlayer player;

    // The arguments are the id, description, display flag, monster type 40 and a needed amount of
    // 3.
    QuestMonsterCondition wolves(1, "Kill wolves", true, 40, 3);
    EXPECT_FALSE(wolves.isFulfilled(player));
    auto kills = std::make_shared<QuestMonsterHelper>(40, 2);
    player.questMonsters.add(kills);
    // A counter for type 40 at 2 kills falls short of 3; one increase brings it to 3, and the
    // condition holds.
    EXPECT_FALSE(wolves.isFulfilled(player));
    kills->increase();
    EXPECT_TRUE(wolves.isFulfilled(player));

    DialogCondition talk(2, "Talk", true, "elder.txt", 77);
    EXPECT_FALSE(talk.isFulfilled(player));
    player.spokenDialogs.insert(77);
    EXPECT_TRUE(talk.isFulfilled(player));

    MinSkillCondition skill(3, "Learn", true, 5, 10);
    // The minimum is inclusive: a skill of type 5 at level 9 fails, and the same skill at level 10
    // passes.
    EXPECT_FALSE(skill.isFulfilled(player));
    auto level = std::make_shared<TestSkill>(5, 9);
    player.skills.add(level);
    EXPECT_FALSE(skill.isFulfilled(player));
    level->level = 10;
    EXPECT_TRUE(skill.isFulfilled(player));

    QuestCondition other(4, "Finish the other", true, 12);
    // A player with no finished-quest list and a player with an empty list both fail; only a list
    // that holds quest 12 passes.
    EXPECT_FALSE(other.isFulfilled(player));
    player.finishedQuests = std::make_shared<quilmar::core::lists::SortedShortArray>(0);
    EXPECT_FALSE(other.isFulfilled(player));
    player.finishedQuests->add(12);
    EXPECT_TRUE(other.isFulfilled(player));
}

TEST(QuestConditionTest, IdsAndSetters) {
    QuestCondition condition(-5, "d", false, 0);
    EXPECT_EQ(condition.getID(), -5);
    condition.setConditionID(8);
    condition.setQuestId(3);
    condition.setDescription("new");
    condition.setDoDisplay(true);
    EXPECT_EQ(condition.getConditionID(), 8);
    EXPECT_EQ(condition.getQuestId(), 3);
    EXPECT_TRUE(condition.doDisplay());
    // toString prints the id set by setConditionID, a colon and the description.
    EXPECT_EQ(condition.toString(), "8: new");
}

TEST(QuestConditionTest, ToStringKeepsSeventyCharacters) {
    QuestCondition condition(7, std::string(100, 'a'), true, 0);
    // The seventy-character limit counts the "7: " prefix, so only 67 of the 100 description
    // characters remain.
    EXPECT_EQ(condition.toString(), "7: " + std::string(67, 'a'));
    // Characters, not bytes: "ä" is two bytes.
    std::string umlauts;
    for (int i = 0; i < 100; ++i) umlauts += "\xc3\xa4";
    std::string text = QuestCondition(7, umlauts, true, 0).toString();
    // 67 two-byte characters after the three-byte prefix give 3 + 134 bytes.
    EXPECT_EQ(text.size(), 3u + 67u * 2u);
    // Exactly seventy characters are kept whole.
    EXPECT_EQ(QuestCondition(7, std::string(67, 'b'), true, 0).toString().size(), 70u);
}

TEST(QuestConditionTest, KillCounterStopsAtTheLargestCount) {
    QuestMonsterHelper helper(3, 32766);
    helper.increase();
    helper.increase();
    // Starting from 32766, the two increases stop at 32767, the largest 16-bit signed value.
    EXPECT_EQ(helper.getMenge(), 32767);
    // The one-argument constructor starts the count at zero.
    EXPECT_EQ(QuestMonsterHelper(4).getMenge(), 0);
    EXPECT_EQ(QuestMonsterHelper(4).getType(), 4);
}

}  // namespace
