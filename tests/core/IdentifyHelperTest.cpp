/*
 * Tests building an IdentifyHelper from an Identify block, and its parseSkills helper.
 * completeIdentify is a valid set of key/value pairs, and each failure case changes it by removing
 * or replacing one key before makeBlock turns it into a Block.
 */
#include "core/util/IdentifyHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BlockFixture.h"
#include "support/Capture.h"
#include "tools/Exception.h"
#include "tools/parser/Block.h"

namespace {

using quilmar::core::util::IdentifyHelper;
using zun::tools::parser::Block;

using Entries = testsupport::BlockPairs;

Block identifyBlock(const Entries& pairs) { return testsupport::makeBlock("Identify", pairs); }

Entries completeIdentify() {
    // source becomes the type and result the product type. The two skills are listed out of type
    // order so that the test can see them sorted.
    return {{"source", "40"}, {"result", "41"},        {"success", "70"},
            {"exp", "3"},     {"comment", "a ring"}, {"skills", "8:5, 2:1:3:4"}};
}

TEST(IdentifyHelperTest, ReadsTheEntriesOfABlock) {
    IdentifyHelper recipe(identifyBlock(completeIdentify()));
    EXPECT_EQ(recipe.getType(), 40);
    EXPECT_EQ(recipe.getProductType(), 41);
    EXPECT_EQ(recipe.getSuccess(), 70);
    EXPECT_EQ(recipe.getExp(), 3);
    EXPECT_EQ(recipe.getComment(), "a ring");
    ASSERT_EQ(recipe.getSkills().size(), 2);
    // Skills are sorted by type, so type 2 comes first. Its four fields 2:1:3:4 put 4 in exp, and
    // the blank after the comma is accepted.
    EXPECT_EQ(recipe.getSkills().get(0)->getType(), 2);
    EXPECT_EQ(recipe.getSkills().get(0)->getExp(), 4);
    EXPECT_EQ(recipe.getSkills().get(1)->getMinSkill(), 5);
}

TEST(IdentifyHelperTest, EveryEntryMustBeThereAndParse) {
    // Leaving out any one of the six keys throws IllegalArgumentException.
    for (const char* name : {"source", "result", "success", "exp", "comment", "skills"}) {
        EXPECT_THROW(IdentifyHelper{identifyBlock(testsupport::without(completeIdentify(), name))},
                     zun::tools::IllegalArgumentException)
            << name;
    }
    // -32769 is one below the int16 range, an empty result is not a number, and a skill needs more
    // than one field and a numeric type. These cases require only some zun::tools::Exception.
    const Entries bad = {{"source", "-32769"}, {"result", ""}, {"skills", "8"}, {"skills", "8:5,x:1"}};
    for (const auto& [name, value] : bad) {
        EXPECT_THROW(IdentifyHelper{identifyBlock(testsupport::replaced(completeIdentify(), name, value))}, zun::tools::Exception)
            << name << " = " << value;
    }
}

TEST(IdentifyHelperTest, SkillTexts) {
    // Empty and comma-only texts give no skills.
    EXPECT_TRUE(IdentifyHelper::parseSkills(",").isEmpty());
    EXPECT_TRUE(IdentifyHelper::parseSkills("").isEmpty());
    testsupport::LogCapture log;
    // For a repeated type the later entry wins, so the minimum skill is 9.
    IdentifyHelper::Skills skills = IdentifyHelper::parseSkills("4:1,4:9");
    ASSERT_EQ(skills.size(), 1);
    EXPECT_EQ(skills.get(0)->getMinSkill(), 9);

    auto standard = IdentifyHelper::getDefault();
    EXPECT_EQ(standard->getType(), 0);
    EXPECT_EQ(standard->getProductType(), 0);
    EXPECT_EQ(standard->getSuccess(), 50);
    EXPECT_EQ(standard->getExp(), 5);
    EXPECT_EQ(standard->getComment(), "mal schauen");
    EXPECT_TRUE(standard->getSkills().isEmpty());
}

}  // namespace
