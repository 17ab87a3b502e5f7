/*
 * Checks UseHelper, a recipe read from a "Use" block with required number fields. Skill text is
 * parsed into a type-sorted list, and ingredient text into a list kept in written order. An
 * optional target needs a distance beside it. Missing or unparsable entries are expected to throw,
 * and getDefault yields a fixed placeholder recipe.
 */
#include "core/util/UseHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BlockFixture.h"
#include "support/Capture.h"
#include "tools/Exception.h"
#include "tools/parser/Block.h"

namespace {

using quilmar::core::util::UseHelper;
using zun::tools::parser::Block;

using Entries = testsupport::BlockPairs;

Block useBlock(const Entries& pairs) { return testsupport::makeBlock("Use", pairs); }

// A full valid recipe that tests add to, drop from or change one entry at a time. Skills have two
// or four colon parts; ingredients have four, or five with the magic flag last; "|" joins
// alternative types.
Entries completeUse() {
    return {{"product", "12"},   {"badType", "13"},
            {"success", "60"},   {"exp", "-4"},
            {"skills", "7:20:1:2, 3:10"},
            {"ingredients", "5|7:2:true:1, 9:1:false:0:true,5:1:false:2"},
            {"comment", "ein Brot = lecker"}};
}

TEST(UseHelperTest, ReadsTheEntriesOfABlock) {
    UseHelper recipe(useBlock(completeUse()));
    EXPECT_EQ(recipe.getType(), 12);
    EXPECT_EQ(recipe.getProductType(), 12);
    EXPECT_EQ(recipe.getBadType(), 13);
    EXPECT_EQ(recipe.getSuccess(), 60);
    EXPECT_EQ(recipe.getExp(), -4);
    EXPECT_EQ(recipe.getComment(), "ein Brot = lecker");
    EXPECT_EQ(recipe.getTargetType(), 0);
    EXPECT_EQ(recipe.getDistance(), 0);
    // Skills sorted by type, ingredients in file order.
    ASSERT_EQ(recipe.getSkills().size(), 2);
    EXPECT_EQ(recipe.getSkills().get(0)->getType(), 3);
    EXPECT_EQ(recipe.getSkills().get(1)->getType(), 7);
    // The fourth part of "7:20:1:2" is the skill's exp.
    EXPECT_EQ(recipe.getSkills().get(1)->getExp(), 2);
    ASSERT_EQ(recipe.getIngredients().size(), 3u);
    EXPECT_EQ(recipe.getIngredients()[0]->getTypesAsString(), "5|7");
    EXPECT_TRUE(recipe.getIngredients()[1]->isMagic());
    EXPECT_EQ(recipe.getIngredients()[2]->getLocation(), 2);
}

TEST(UseHelperTest, TargetAndDistance) {
    // A distance alone is ignored, leaving both values at 0, while a target without a distance
    // throws IllegalArgumentException.
    Entries withDistanceOnly = completeUse();
    withDistanceOnly.emplace_back("distance", "4");
    UseHelper noTarget(useBlock(withDistanceOnly));
    EXPECT_EQ(noTarget.getTargetType(), 0);
    EXPECT_EQ(noTarget.getDistance(), 0);

    Entries withTarget = withDistanceOnly;
    withTarget.emplace_back("target", "77");
    UseHelper targeted(useBlock(withTarget));
    EXPECT_EQ(targeted.getTargetType(), 77);
    EXPECT_EQ(targeted.getDistance(), 4);

    Entries targetOnly = completeUse();
    targetOnly.emplace_back("target", "77");
    EXPECT_THROW(UseHelper{useBlock(targetOnly)}, zun::tools::IllegalArgumentException);
}

TEST(UseHelperTest, EveryRequiredEntryMustBeThereAndParse) {
    for (const char* name : {"product", "badType", "success", "exp", "skills", "ingredients", "comment"}) {
        EXPECT_THROW(UseHelper{useBlock(testsupport::without(completeUse(), name))}, zun::tools::Exception) << name;
    }
    // Each replacement breaks one entry: a product beyond the int16_t range, a non-numeric exp, a
    // three-part skill, a three-part ingredient, and a non-numeric ingredient type.
    const Entries bad = {{"product", "40000"}, {"exp", "x"},          {"skills", "3:10:1"},
                         {"ingredients", "5:2:true"}, {"ingredients", "5:2:true:1,x:1:true:1"}};
    for (const auto& [name, value] : bad) {
        EXPECT_THROW(UseHelper{useBlock(testsupport::replaced(completeUse(), name, value))}, zun::tools::Exception)
            << name << " = " << value;
    }
    // With a target present the distance is parsed, so the text "far" throws
    // NumberFormatException.
    Entries badTarget = completeUse();
    badTarget.emplace_back("target", "5");
    badTarget.emplace_back("distance", "far");
    EXPECT_THROW(UseHelper{useBlock(badTarget)}, zun::tools::NumberFormatException);
}

TEST(UseHelperTest, ListTextsSkipEmptyPieces) {
    // Empty pieces between commas are skipped, but a piece holding only a space is not empty and
    // fails to parse.
    EXPECT_EQ(UseHelper::parseSkills("").size(), 0);
    EXPECT_EQ(UseHelper::parseSkills(",,").size(), 0);
    EXPECT_TRUE(UseHelper::parseIngredients("").empty());
    EXPECT_EQ(UseHelper::parseIngredients(",5:1:true:1,,6:1:true:1,").size(), 2u);
    EXPECT_THROW(UseHelper::parseIngredients("5:1:true:1, ,6:1:true:1"), zun::tools::IllegalArgumentException);

    testsupport::LogCapture log;
    // Both skills have type 3, so the later one, with min skill 12, replaces the earlier and
    // triggers the list's duplicate warning.
    UseHelper::Skills skills = UseHelper::parseSkills("3:10,3:12");
    ASSERT_EQ(skills.size(), 1);
    EXPECT_EQ(skills.get(0)->getMinSkill(), 12);
    EXPECT_TRUE(log.contains("WARNING: quilmar.core.lists.TypeSortedList.add: Type bereits in Liste -> update: 3"));

    // Duplicate ingredients are kept.
    EXPECT_EQ(UseHelper::parseIngredients("5:1:true:1,5:1:true:1").size(), 2u);
}

TEST(UseHelperTest, NeedsIngredientAndDefault) {
    UseHelper recipe(useBlock(completeUse()));
    // needsIngredient checks every alternative type, so 7 matches the "5|7" ingredient; 12 is the
    // product, not an ingredient.
    EXPECT_TRUE(recipe.needsIngredient(7));
    EXPECT_TRUE(recipe.needsIngredient(9));
    EXPECT_FALSE(recipe.needsIngredient(12));

    auto standard = UseHelper::getDefault();
    EXPECT_EQ(standard->getProductType(), 0);
    EXPECT_EQ(standard->getBadType(), 0);
    EXPECT_EQ(standard->getSuccess(), 50);
    EXPECT_EQ(standard->getExp(), 5);
    EXPECT_EQ(standard->getComment(), "ein apfelkuchen");
    EXPECT_TRUE(standard->getSkills().isEmpty());
    EXPECT_TRUE(standard->getIngredients().empty());
    EXPECT_FALSE(standard->needsIngredient(0));
}

}  // namespace
