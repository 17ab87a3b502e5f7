/*
 * Checks UseEntriesParser, which reads recipe blocks from an ini-style file into a list sorted by
 * product type and writes such a list back. Only blocks headed exactly "Use" are expected to be
 * kept, and a later block for the same product replaces the earlier one. The first bad block ends
 * reading but keeps what came before, and the exception is logged at INFO. Saving is expected to
 * put each recipe's comment, flattened to one line, above its block, and to log an IOException
 * when the file cannot be written.
 */
#include "core/util/UseEntriesParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Capture.h"
#include "support/Files.h"

namespace {

using quilmar::core::util::IngredientHelper;
using quilmar::core::util::SkillHelper;
using quilmar::core::util::UseEntriesParser;
using quilmar::core::util::UseHelper;

// Builds one complete block for a product, with extra lines inserted before the closing brace; the
// header can be changed to test which headers count.
std::string use(int product, const std::string& extra = "", const std::string& name = "Use") {
    return name + "\n{\n\tproduct = " + std::to_string(product) +
           "\n\tbadType = 2\n\tsuccess = 50\n\texp = 5\n\tskills = 3:10\n\tingredients = 5|7:2:true:1\n"
           "\tcomment = recipe " +
           std::to_string(product) + "\n" + extra + "}\n";
}

TEST(UseEntriesParserTest, ReadsUseBlocksSortedByProduct) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    // Of the four blocks only products 10 and 30 survive, because the lower-case "use" header and
    // the "Other" header are skipped, and the list puts 10 before 30 whatever the file order.
    std::string file = dir.write("useentries.ini", "# recipes\n" + use(30) + use(10, "\ttarget = 4\n\tdistance = 2\n") +
                                                       use(20, "", "use") + use(25, "", "Other"));
    UseEntriesParser::Entries entries = UseEntriesParser::parseEntries(file);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.get(0)->getProductType(), 10);
    EXPECT_EQ(entries.get(0)->getTargetType(), 4);
    EXPECT_EQ(entries.get(1)->getProductType(), 30);
    EXPECT_EQ(entries.get(1)->getComment(), "recipe 30");
    EXPECT_FALSE(log.contains("Exception"));
}

TEST(UseEntriesParserTest, ALaterRecipeForTheSameProductReplacesTheEarlier) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    std::string file = dir.write("useentries.ini", use(7) + use(7, "\ttarget = 9\n\tdistance = 1\n"));
    UseEntriesParser::Entries entries = UseEntriesParser::parseEntries(file);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.get(0)->getTargetType(), 9);
    EXPECT_TRUE(log.contains("WARNING: quilmar.core.lists.TypeSortedList.add: Type bereits in Liste -> update: 7"));
}

TEST(UseEntriesParserTest, ABadBlockEndsTheFileAndKeepsTheRecipesBefore) {
    // Each text is bad in one way: missing fields, a target without a distance, a three-part
    // skill, a three-part ingredient, a product beyond the int16_t range, and a header without
    // braces.
    const std::vector<std::string> badBlocks = {
        "Use\n{\n\tproduct = 5\n}\n",
        use(5, "\ttarget = 3\n"),
        "Use\n{\n\tproduct = 5\n\tbadType = 2\n\tsuccess = 50\n\texp = 5\n\tskills = 3:10:1\n"
        "\tingredients = \n\tcomment = x\n}\n",
        "Use\n{\n\tproduct = 5\n\tbadType = 2\n\tsuccess = 50\n\texp = 5\n\tskills = \n"
        "\tingredients = 5:2:true\n\tcomment = x\n}\n",
        "Use\n{\n\tproduct = 99999\n\tbadType = 2\n\tsuccess = 50\n\texp = 5\n\tskills = \n"
        "\tingredients = \n\tcomment = x\n}\n",
        "Use\n\tproduct = 5\n",
    };
    for (const std::string& bad : badBlocks) {
        testsupport::LogCapture log;
        testsupport::TempDir dir;
        // Recipe 1 before the bad block is kept and recipe 2 after it is lost, so parsing stops at
        // the first error.
        std::string file = dir.write("useentries.ini", use(1) + bad + use(2));
        UseEntriesParser::Entries entries = UseEntriesParser::parseEntries(file);
        ASSERT_EQ(entries.size(), 1) << bad;
        EXPECT_EQ(entries.get(0)->getProductType(), 1);
        EXPECT_TRUE(log.contains("INFO: Exception while parsing '" + file + "'")) << bad;
    }
}

TEST(UseEntriesParserTest, AMissingFileGivesAnEmptyList) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    EXPECT_EQ(UseEntriesParser::parseEntries(dir.path() + "/none.ini").size(), 0);
    EXPECT_TRUE(log.contains("Exception while parsing '" + dir.path() + "/none.ini'"));
}

TEST(UseEntriesParserTest, TheDataFileIsUseentriesInTheServerInitFolder) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    // The no-argument overloads read and write data/serverinit/useentries.ini relative to the
    // working folder, which WorkingFolder points at the temp dir.
    dir.write("data/serverinit/useentries.ini", use(3));
    testsupport::WorkingFolder folder(dir.path());
    UseEntriesParser::Entries entries = UseEntriesParser::parseEntries();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.get(0)->getProductType(), 3);

    UseEntriesParser::saveEntries(entries);
    std::string saved = testsupport::readFile("data/serverinit/useentries.ini");
    EXPECT_NE(saved.find("\tcomment = recipe 3\n"), std::string::npos);
}

TEST(UseEntriesParserTest, SavesBlocksThatReadBack) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    UseHelper::Skills skills;
    skills.add(std::make_shared<SkillHelper>(7, 20, 1, 2));
    skills.add(std::make_shared<SkillHelper>(3, 10));
    UseHelper::Ingredients ingredients = {std::make_shared<IngredientHelper>(std::vector<int16_t>{5, 7}, 2, true, 1, true),
                                          std::make_shared<IngredientHelper>(std::vector<int16_t>{9}, 1, false, 0)};
    UseEntriesParser::Entries list;
    list.add(std::make_shared<UseHelper>(12, 13, 60, -4, "Brot\nmit K\xc3\xa4se", skills, ingredients, 8, 2));
    list.add(UseHelper::getDefault());

    std::string file = dir.path() + "/out.ini";
    UseEntriesParser::saveEntries(list, file);
    // The expected text shows the save rules. The list puts product 0 before 12. Ingredients keep
    // their order while skills come out sorted, 3 before 7. Skills are cut to type and min skill,
    // and ingredients lose the magic flag. Only the recipe with a target gets target and distance
    // lines.
    EXPECT_EQ(testsupport::readFile(file),
              "# ein apfelkuchen\nUse\n{\n\tproduct = 0\n\tbadType = 0\n\tsuccess = 50\n\texp = 5\n"
              "\tingredients = \n\tskills = \n\tcomment = ein apfelkuchen\n}\n"
              "# Brot mit K\xe4se\nUse\n{\n\tproduct = 12\n\tbadType = 13\n\tsuccess = 60\n\texp = -4\n"
              "\tingredients = 5|7:2:true:1,9:1:false:0\n\tskills = 3:10,7:20\n\tcomment = Brot mit K\xe4se\n"
              "\ttarget = 8\n\tdistance = 2\n}\n");

    UseEntriesParser::Entries back = UseEntriesParser::parseEntries(file);
    ASSERT_EQ(back.size(), 2);
    const UseHelper& recipe = *back.get(1);
    EXPECT_EQ(recipe.getComment(), "Brot mit K\xc3\xa4se");
    EXPECT_EQ(recipe.getTargetType(), 8);
    EXPECT_EQ(recipe.getDistance(), 2);
    // Read back, the parts dropped on save take their defaults: a skill weight of 0 and a magic
    // flag of false.
    EXPECT_EQ(recipe.getSkills().get(1)->getWeight(), 0);
    EXPECT_FALSE(recipe.getIngredients()[0]->isMagic());
    EXPECT_EQ(recipe.getIngredients()[1]->getTypesAsString(), "9");

    // An unwritable file is logged.
    UseEntriesParser::saveEntries(list, dir.path() + "/missing/folder/out.ini");
    EXPECT_TRUE(log.contains("IOException")) << log.lines();
}

}  // namespace
