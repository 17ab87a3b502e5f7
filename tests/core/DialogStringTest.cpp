/*
 * Tests DialogString, which reads a "Dialog" block into position, id, speaker, text, sorted
 * answers, quest flags and three condition lists, and decides whether a line is shown. The fixture
 * writes a quest file defining conditions 1, 2 and present 3 into a scratch folder and points
 * Quest at it before each test. The tests cover parsing and rejecting blocks, how a failing block
 * ends a BlockParser run, how display weighs conditions and anti-conditions against the player's
 * bag and finished quests, and how toString cuts long text.
 */
#include "core/dialog/DialogString.h"

#include <gtest/gtest.h>

#include "core/quests/Quest.h"
#include "doubles/WorldDoubles.h"
#include "support/BlockFixture.h"
#include "support/Capture.h"
#include "tools/Exception.h"
#include "tools/parser/BlockParser.h"

using quilmar::core::dialog::DialogString;
using quilmar::core::quests::Quest;
using zun::tools::parser::Block;

namespace {

// Block name is "Dialog"; the tests pass every key in lower case.
Block dialogBlock(const testsupport::BlockPairs& pairs) { return testsupport::makeBlock("Dialog", pairs); }

// Conditions 1 (two stones of type 7, in the bag), 2 (quest 50 finished) and
// the present 3, read from a scratch quest folder.
class DialogStringTest : public ::testing::Test {
protected:
    // Quest must be reset to the scratch folder before any test parses condition ids, since the
    // ids are looked up among the quests read from it.
    DialogStringTest() {
        dir.write("q.txt",
                  "Quest\n{\nname = Q\nid = 1\n}\n"
                  "ItemCondition\n{\nid = 1\ntype = 7\nmenge = 2\ndescription = d\ndoDisplay = true\n}\n"
                  "QuestCondition\n{\nquestId = 50\nid = 2\ndescription = d\ndoDisplay = true\n}\n"
                  "Present\n{\nid = 3\ntype = 7\nmenge = 1\ndescription = d\n}\n");
        Quest::resetForTests(dir.path());
        testdoubles::equip(player, testdoubles::BAG_SLOT, bag);
    }
    // Resets Quest with no folder when each test ends.
    ~DialogStringTest() override { Quest::resetForTests(std::nullopt); }

    // Declared first, so it is built before the constructor body reads the quest file and is
    // destroyed last.
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    testdoubles::TestPlayer player;
    // The constructor equips this in the bag slot; the display test puts the stones here.
    std::shared_ptr<testdoubles::TestContainer> bag = std::make_shared<testdoubles::TestContainer>(1, 100, 2);
};

TEST_F(DialogStringTest, ParsesEveryEntry) {
    DialogString line;
    // Before any parse the id reads INT32_MIN.
    EXPECT_EQ(line.getIDAsInt(), INT32_MIN);
    EXPECT_EQ(line.getID(), INT32_MIN);
    line.parseDialogString(dialogBlock({{"x", "-20"},
                                        {"y", "35"},
                                        {"id", "4"},
                                        {"isplayertext", "TRUE"},
                                        {"text", "Where is the ring?"},
                                        {"answers", " 9, 5,,7 "},
                                        {"questid", "3"},
                                        {"questconditions", "1,2,99"},
                                        {"antiquestconditions", "2"},
                                        {"presents", "3"},
                                        {"startquest", "7"},
                                        {"endquest", "9"},
                                        {"rememberdialog", "false"}}));
    EXPECT_EQ(line.getX(), -20);
    EXPECT_EQ(line.getY(), 35);
    EXPECT_EQ(line.getID(), 4);
    EXPECT_TRUE(line.isPlayerText());
    EXPECT_EQ(line.getText(), "Where is the ring?");
    // " 9, 5,,7 " gives 5, 7, 9: spaces and the empty entry are skipped and the ids come back
    // sorted.
    EXPECT_EQ(line.getAnswers().getArray(), (std::vector<int32_t>{5, 7, 9}));
    // questid 3, startquest 7 and endquest 9 all name a quest; the expected 9 is endquest's value.
    EXPECT_EQ(line.getQuestId(), 9);
    EXPECT_TRUE(line.isQuestStart());
    EXPECT_TRUE(line.isQuestEnd());
    EXPECT_TRUE(line.rememberDialog());
    // Condition 99 is defined by no quest: the lookup warns and nothing is added.
    ASSERT_EQ(line.getQuestConditions().size(), 2u);
    // Index 1 holds condition 2, so the list keeps the order of the ids read.
    EXPECT_EQ(line.getQuestConditions()[1]->getConditionID(), 2);
    EXPECT_TRUE(log.contains("item nicht in liste "));
    ASSERT_EQ(line.getAntiQuestConditions().size(), 1u);
    ASSERT_EQ(line.getPresents().size(), 1u);
    EXPECT_EQ(line.getPresents()[0]->getConditionID(), 3);

    DialogString plain;
    // "no" reads as false, and the absent optional keys leave quest id 0 and no answers.
    plain.parseDialogString(dialogBlock({{"x", "1"}, {"y", "2"}, {"id", "3"}, {"isplayertext", "no"}, {"text", ""}}));
    EXPECT_FALSE(plain.isPlayerText());
    EXPECT_EQ(plain.getQuestId(), 0);
    EXPECT_FALSE(plain.rememberDialog());
    EXPECT_FALSE(plain.isQuestStart());
    EXPECT_EQ(plain.getAnswers().size(), 0);
}

TEST_F(DialogStringTest, ABadBlockChangesNothing) {
    // Each block fails on one entry: the missing id, answers split by ';', and endquest 40000.
    const std::vector<Block> bad = {
        dialogBlock({{"x", "1"}, {"y", "2"}, {"isplayertext", "true"}, {"text", "t"}}),
        dialogBlock({{"x", "1"}, {"y", "2"}, {"id", "3"}, {"isplayertext", "true"}, {"text", "t"}, {"answers", "4;5"}}),
        dialogBlock({{"x", "1"}, {"y", "2"}, {"id", "3"}, {"isplayertext", "true"}, {"text", "t"}, {"endquest", "40000"}}),
    };
    for (const Block& block : bad) {
        DialogString line;
        EXPECT_THROW(line.parseDialogString(block), zun::tools::Exception);
        EXPECT_EQ(line.getIDAsInt(), INT32_MIN);
        EXPECT_EQ(line.getText(), "");
    }
}

TEST_F(DialogStringTest, ABadBlockEndsTheDialogFile) {
    // A reader of dialog files: one line per block until a block fails.
    struct Reader : zun::tools::parser::BlockListener {
        void newBlock(std::shared_ptr<Block> block) override {
            DialogString line;
            line.parseDialogString(*block);
            lines.push_back(line);
        }
        std::vector<DialogString> lines;
    } reader;
    const std::string line = "{\nx = 0\ny = 0\nisplayertext = false\ntext = Hello\n";
    // The second block has id x, so parsing throws inside newBlock; only the first line is kept
    // and the third block is never reached.
    std::string path = dir.write("elder.txt", "Line\n" + line + "id = 1\n}\nLine\n" + line + "id = x\n}\nLine\n" +
                                                  line + "id = 3\n}\n");
    zun::tools::parser::BlockParser parser(path);
    parser.addBlockListener(&reader);
    parser.parse();
    ASSERT_EQ(reader.lines.size(), 1u);
    EXPECT_EQ(reader.lines[0].getIDAsInt(), 1);
    // parse() logs the exception with the file path rather than passing it on.
    EXPECT_TRUE(log.contains("Exception while parsing '" + path + "'"));
}

TEST_F(DialogStringTest, DisplayNeedsEveryConditionAndNoAntiCondition) {
    DialogString line;
    line.setText("Bring me two stones");
    line.parseQuestConditions("1", DialogString::CONDITION);
    // Leading and trailing commas are tolerated.
    line.parseQuestConditions(",2,", DialogString::ANTI_CONDITION);
    line.parseQuestConditions("3", DialogString::PRESENT);
    // False at first: the bag lacks the two stones condition 1 asks for.
    EXPECT_FALSE(line.display(player));
    EXPECT_TRUE(log.contains("checke QuestConditions f\xEF\xBF\xBDr Dialog: Bring me two stones"));

    auto stones = std::make_shared<testdoubles::TestItem>(2, 7);
    stones->menge = 2;
    testdoubles::putInto(*bag, 0, stones);
    EXPECT_TRUE(line.display(player));

    player.finishedQuests = std::make_shared<quilmar::core::lists::SortedShortArray>(0);
    player.finishedQuests->add(50);
    // Finishing quest 50 meets condition 2, which this line holds as an anti-condition, so the
    // line is hidden again.
    EXPECT_FALSE(line.display(player));

    // 5 names none of the three lists, so the call only logs.
    line.parseQuestConditions("1", 5);
    EXPECT_TRUE(log.contains("DialogString: no condition list 5"));
    // "a" throws, and the size staying 1 shows the "1" read before it is not kept either.
    EXPECT_THROW(line.parseQuestConditions("1,a", DialogString::CONDITION), zun::tools::NumberFormatException);
    EXPECT_EQ(line.getQuestConditions().size(), 1u);
}

TEST_F(DialogStringTest, ToStringCutsLongLines) {
    DialogString line;
    line.setText(std::string(75, 'x'));
    // 75 characters are cut to the first 64 followed by "..."; exactly 64 stay whole.
    EXPECT_EQ(line.toString(), "NPC - " + std::string(64, 'x') + "...");
    line.setIsPlayerText(true);
    line.setText("Hello");
    EXPECT_EQ(line.toString(), "Player - Hello");
    line.setIsPlayerText(false);
    line.setText(std::string(64, 'x'));
    EXPECT_EQ(line.toString(), "NPC - " + std::string(64, 'x'));
}

}  // namespace
