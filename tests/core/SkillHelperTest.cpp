/*
 * Checks how SkillHelper.parseSkill splits colon-separated skill text into type, minimum skill,
 * weight and experience, which field counts and numbers it refuses, and how checkSkill compares a
 * player's skill level with the minimum.
 */
#include "core/util/SkillHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "doubles/WorldDoubles.h"
#include "tools/Exception.h"

namespace {

using quilmar::core::util::SkillHelper;

TEST(SkillHelperTest, ParsesTwoOrFourFields) {
    struct Case {
        std::string text;
        std::array<int16_t, 4> expected;  // type, minSkill, weight, exp
    };
    // Empty fields are skipped and spaces are trimmed. Two fields leave weight and exp at zero,
    // and only the first four fields are read, even when a fifth is not a number.
    const std::vector<Case> cases = {
        {"3:10", {3, 10, 0, 0}},         {"3:10:1:4", {3, 10, 1, 4}},       {"3:10:1:4:9", {3, 10, 1, 4}},
        {"3:10:1:4:x", {3, 10, 1, 4}},   {" 3 : 10 ", {3, 10, 0, 0}},       {"3::10", {3, 10, 0, 0}},
        {"-32768:32767", {-32768, 32767, 0, 0}}, {"::3:10::1::4:", {3, 10, 1, 4}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<SkillHelper> skill = SkillHelper::parseSkill(c.text);
        EXPECT_EQ(skill->getType(), c.expected[0]) << c.text;
        EXPECT_EQ(skill->getMinSkill(), c.expected[1]) << c.text;
        EXPECT_EQ(skill->getWeight(), c.expected[2]) << c.text;
        EXPECT_EQ(skill->getExp(), c.expected[3]) << c.text;
    }
}

TEST(SkillHelperTest, RefusesOtherFieldCountsAndBadNumbers) {
    // After empty fields are skipped, zero, one or three fields remain, so each of these texts is
    // refused.
    for (const char* text : {"", "3", "3:10:1", ":::", "3:"}) {
        EXPECT_THROW(SkillHelper::parseSkill(text), zun::tools::IllegalArgumentException) << text;
    }
    // A word, 40000 (beyond 16 bits), a leading plus sign and a blank but not empty field each
    // fail as numbers.
    for (const char* text : {"3:x", "3:40000", "+3:10", "3:10:1:y", "3: :10:1"}) {
        EXPECT_THROW(SkillHelper::parseSkill(text), zun::tools::NumberFormatException) << text;
    }
}

TEST(SkillHelperTest, CheckSkillGivesTheLevelWhenItIsHighEnough) {
    testdoubles::TestPlayer player;
    player.skills.add(std::make_shared<testdoubles::TestSkill>(3, 12));
    // checkSkill returns the player's level when it is at least the minimum; a level below the
    // minimum or a skill the player lacks gives -1.
    EXPECT_EQ(SkillHelper(3, 10).checkSkill(player), 12);
    EXPECT_EQ(SkillHelper(3, 12).checkSkill(player), 12);
    EXPECT_EQ(SkillHelper(3, 13).checkSkill(player), -1);
    EXPECT_EQ(SkillHelper(4, 0).checkSkill(player), -1);
}

}  // namespace
