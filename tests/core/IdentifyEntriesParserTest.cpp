/*
 * Tests IdentifyEntriesParser reading and writing files of Identify blocks, each a name line
 * followed by braces around key = value lines. identify() builds one such block, with result one
 * above source, so that files can be assembled by concatenation. The tests cover which block names
 * are read, ordering and duplicates by source, a malformed block stopping the read, the written
 * format reading back, and the default file location below the working folder.
 */
#include "core/util/IdentifyEntriesParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Capture.h"
#include "support/Files.h"

namespace {

using quilmar::core::util::IdentifyEntriesParser;
using quilmar::core::util::IdentifyHelper;
using quilmar::core::util::SkillHelper;

std::string identify(int source, const std::string& skills = "3:10", const std::string& name = "Identify") {
    return name + "\n{\n source = " + std::to_string(source) + "\n result = " + std::to_string(source + 1) +
           "\n success = 50\n exp = 5\n comment = item " + std::to_string(source) + "\n skills = " + skills + "\n}\n";
}

TEST(IdentifyEntriesParserTest, ReadsIdentifyBlocksSortedBySource) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    std::string file = dir.write("identifyentries.ini", identify(9) + identify(4, ",") + identify(6, "", "identify") +
                                                            identify(7, "", "Use") + identify(9, "1:1,2:2"));
    // Only blocks named exactly Identify are read, so the lowercase block and the Use block are
    // skipped. The second source 9 replaces the first and logs a warning, which is why entry 9 has
    // two skills.
    IdentifyEntriesParser::Entries entries = IdentifyEntriesParser::parseEntries(file);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.get(0)->getType(), 4);
    // A skills value that is only a comma gives an empty skill list, not an error.
    EXPECT_TRUE(entries.get(0)->getSkills().isEmpty());
    EXPECT_EQ(entries.get(1)->getType(), 9);
    EXPECT_EQ(entries.get(1)->getSkills().size(), 2);
    EXPECT_TRUE(log.contains("WARNING: quilmar.core.lists.TypeSortedList.add: Type bereits in Liste -> update: 9"));
    EXPECT_FALSE(log.contains("Exception"));
}

TEST(IdentifyEntriesParserTest, ABadBlockEndsTheFileAndKeepsTheRecipesBefore) {
    // A skill with three fields, a non-numeric skill and a block missing most of its keys each
    // stop the read.
    for (const std::string& bad : {identify(5, "3:10:1"), identify(5, "3:x"),
                                   std::string("Identify\n{\n source = 5\n result = 6\n}\n")}) {
        testsupport::LogCapture log;
        testsupport::TempDir dir;
        std::string file = dir.write("identifyentries.ini", identify(1) + bad + identify(2));
        IdentifyEntriesParser::Entries entries = IdentifyEntriesParser::parseEntries(file);
        // The block before the bad one is kept, and the one after it is never read. The failure is
        // logged as INFO with the file name instead of being thrown.
        ASSERT_EQ(entries.size(), 1) << bad;
        EXPECT_EQ(entries.get(0)->getType(), 1);
        EXPECT_TRUE(log.contains("INFO: Exception while parsing '" + file + "'")) << bad;
    }
}

TEST(IdentifyEntriesParserTest, SavesBlocksThatReadBack) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    IdentifyHelper::Skills skills;
    skills.add(std::make_shared<SkillHelper>(8, 5, 2, 2));
    skills.add(std::make_shared<SkillHelper>(2, 1));
    IdentifyEntriesParser::Entries list;
    list.add(std::make_shared<IdentifyHelper>(40, 41, 70, 3, "a ring", skills));
    std::string file = dir.path() + "/out.ini";
    IdentifyEntriesParser::saveEntries(list, file);

    // Each block is preceded by its comment as a # line, and its keys are tab-indented in a fixed
    // order. Skills are written sorted by type as type:min pairs, so SkillHelper(8, 5, 2, 2)
    // appears as 8:5.
    EXPECT_EQ(testsupport::readFile(file),
              "# a ring\nIdentify\n{\n\tsource = 40\n\tresult = 41\n\tsuccess = 70\n\texp = 3\n"
              "\tskills = 2:1,8:5\n\tcomment = a ring\n}\n");
    IdentifyEntriesParser::Entries back = IdentifyEntriesParser::parseEntries(file);
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.get(0)->getProductType(), 41);
    // Read back in type order, the second skill is type 8 with minimum 5.
    EXPECT_EQ(back.get(0)->getSkills().get(1)->getMinSkill(), 5);
}

TEST(IdentifyEntriesParserTest, TheDataFileIsIdentifyentriesInTheServerInitFolder) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    dir.write("data/serverinit/identifyentries.ini", identify(3));
    IdentifyEntriesParser::Entries entries, again;
    {
        testsupport::WorkingFolder folder(dir.path());
        entries = IdentifyEntriesParser::parseEntries();
        IdentifyEntriesParser::saveEntries(entries);
        again = IdentifyEntriesParser::parseEntries();
    }
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.get(0)->getType(), 3);
    // Saving and then reading again keeps the single entry.
    EXPECT_EQ(again.size(), 1);
}

}  // namespace
