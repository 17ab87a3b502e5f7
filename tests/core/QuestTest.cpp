/*
 * Loads quest files from a scratch folder through Quest's static loader and checks what each block
 * kind becomes: conditions, presents and rewards. It also checks the lookups by quest id,
 * condition id and file name, and how one bad entry cuts a file short. The fixture owns a
 * temporary folder and a log capture. A test writes its files first and then calls load, which
 * reads the folder again, and the destructor unloads the class. The last test builds a player with
 * a bag to check when a quest counts as finished.
 */
#include "core/quests/Quest.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/quests/DialogCondition.h"
#include "core/quests/ItemCondition.h"
#include "core/quests/MinSkillCondition.h"
#include "core/quests/QuestMonsterCondition.h"
#include "doubles/WorldDoubles.h"
#include "support/Capture.h"

using quilmar::core::quests::DialogCondition;
using quilmar::core::quests::ItemCondition;
using quilmar::core::quests::MinSkillCondition;
using quilmar::core::quests::Quest;
using quilmar::core::quests::QuestCondition;
using quilmar::core::quests::QuestMonsterCondition;

namespace {

// Reads the quest files of a scratch folder for the life of a test, and leaves
// the class unloaded afterwards.
class QuestTest : public ::testing::Test {
protected:
    ~QuestTest() override { Quest::resetForTests(std::nullopt); }

    // Returns the written file's path; a name with a slash puts the file inside a subfolder.
    std::string write(const std::string& name, const std::string& text) { return dir.write(name, text); }
    // Loading reads only what is already in the folder, so every write must come before this call.
    void load() { Quest::resetForTests(dir.path()); }
    // Quests store absolute file paths, so file-name lookups and getFile are compared against
    // this.
    std::string absolute(const std::string& name) {
        return std::filesystem::absolute(std::filesystem::path(dir.path()) / name).string();
    }

    testsupport::LogCapture log;
    testsupport::TempDir dir;
};

// Blocks take the form "Kind", then "{", then one "key = value" line per entry, then "}".
std::string questBlock(int id, const std::string& name) {
    return "Quest\n{\nname = " + name + "\nid = " + std::to_string(id) + "\n}\n";
}

// The description is always "Bring <menge>"; true is written in upper case to show that the flag's
// value is read without regard to case.
std::string itemCondition(int id, int type, int menge, bool display = true) {
    return "ItemCondition\n{\nid = " + std::to_string(id) + "\ntype = " + std::to_string(type) +
           "\nmenge = " + std::to_string(menge) + "\ndescription = Bring " + std::to_string(menge) +
           "\ndoDisplay = " + (display ? "TRUE" : "false") + "\n}\n";
}

TEST_F(QuestTest, EveryBlockKind) {
    write("full.txt", questBlock(12, "The_Lost_Ring") + itemCondition(100, 7, 5) +
                          "QuestMonsterCondition\n{\nid = 101\nmenge = 3\ndescription = Kill\ntype = 40\n"
                          "doDisplay = true\n}\n"
                          "# a comment between blocks\n"
                          "DialogCondition\n{\nid = 102\nfilename = elder.txt\ndescription = Talk\n"
                          "dialogStringId = 70000\ndoDisplay = false\n}\n"
                          "MinSkillCondition\n{\nid = 103\nskilltype = 2\nminskill = 15\ndescription = Learn\n"
                          "doDisplay = yes\n}\n"
                          "QuestCondition\n{\nquestId = 11\nid = 104\ndescription = First the other\n"
                          "doDisplay = true\n}\n"
                          "Present\n{\nid = 105\ntype = 9\nmenge = 2\ndescription = Hand over\n}\n"
                          "Reward\n{\nrewardtype = 4\ndescription = Lore\ninfotext = The ring was forged\n}\n"
                          "Reward\n{\nrewardtype = 0\ndescription = Gold\ntyp = 3\nvalue = 100000\n}\n"
                          "Unknown\n{\nid = 106\n}\n");
    load();
    auto quest = Quest::getQuest(12);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->getName(), "The_Lost_Ring");
    // The id is zero-padded to four digits before the name.
    EXPECT_EQ(quest->toString(), "0012: The_Lost_Ring");
    EXPECT_EQ(quest->getFile(), absolute("full.txt"));
    EXPECT_EQ(Quest::getQuestByFilename(absolute("full.txt")), quest);

    // Only five of the blocks become conditions: the Present block goes to the presents, the
    // rewards go to the rewards, and the Unknown block is dropped, so id 106 is never found.
    ASSERT_EQ(quest->getConditions().size(), 5u);
    auto item = std::dynamic_pointer_cast<ItemCondition>(quest->getConditions()[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getType(), 7);
    EXPECT_EQ(item->getAmount(), 5);
    EXPECT_EQ(item->getDescription(), "Bring 5");
    EXPECT_TRUE(item->doDisplay());

    auto monster = std::dynamic_pointer_cast<QuestMonsterCondition>(quest->getConditions()[1]);
    ASSERT_NE(monster, nullptr);
    EXPECT_TRUE(monster->isQuestMonsterCondition());
    EXPECT_FALSE(item->isQuestMonsterCondition());
    EXPECT_EQ(monster->getType(), 40);
    EXPECT_EQ(monster->getAmount(), 3);

    auto dialog = std::dynamic_pointer_cast<DialogCondition>(quest->getConditions()[2]);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getFilename(), "elder.txt");
    EXPECT_EQ(dialog->getDialogStringId(), 70000);
    EXPECT_FALSE(dialog->doDisplay());

    auto skill = std::dynamic_pointer_cast<MinSkillCondition>(quest->getConditions()[3]);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->getSkillType(), 2);
    EXPECT_EQ(skill->getSkillLevel(), 15);
    // "yes" is not read as true; only "true", in any case, turns the flag on.
    EXPECT_FALSE(skill->doDisplay());

    // The QuestCondition block's questId entry names the quest that must be finished first.
    EXPECT_EQ(quest->getConditions()[4]->getQuestId(), 11);
    EXPECT_EQ(quest->getConditions()[4]->getConditionID(), 104);

    // The present is found by id but never displayed, and comes last in getAll.
    ASSERT_EQ(quest->getPresents().size(), 1u);
    auto present = Quest::getConditionByID(105);
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(present, quest->getPresents()[0]);
    EXPECT_FALSE(present->doDisplay());
    auto all = quest->getAll();
    // Six entries: the five conditions followed by the one present.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all.back(), present);
    EXPECT_EQ(Quest::getConditionByID(102), quest->getConditions()[2]);
    // Here some conditions are displayed; in the last test, where every condition has doDisplay
    // false, show is false.
    EXPECT_TRUE(quest->show());

    // Rewards keep file order: type 4 carries an info text, while type 0 reads typ and value and
    // has no info text.
    ASSERT_EQ(quest->getReward().size(), 2u);
    const auto& lore = *quest->getReward()[0];
    EXPECT_EQ(lore.getRewardType(), 4);
    EXPECT_EQ(lore.getInfoText(), "The ring was forged");
    EXPECT_EQ(lore.getDescription(), "Lore");
    const auto& gold = *quest->getReward()[1];
    EXPECT_EQ(gold.getType(), 3);
    EXPECT_EQ(gold.getValue(), 100000);
    EXPECT_FALSE(gold.getInfoText());
    EXPECT_EQ(Quest::getConditionByID(106), nullptr);
    EXPECT_FALSE(quest->isQuestFullfilled());
}

TEST_F(QuestTest, FilesLoadInNameOrderAndTheLaterIdWins) {
    // Written in the reverse of their name order.
    write("b.txt", questBlock(5, "Second") + itemCondition(2, 1, 1));
    write("a.txt", questBlock(5, "First") + itemCondition(1, 1, 1));
    // The ".TXT" extension is accepted in any case; d.dat is skipped, and the folder named sub.txt
    // is neither read as a file nor searched.
    write("c.TXT", questBlock(6, "Upper case extension"));
    write("d.dat", questBlock(7, "Not a quest file"));
    write("sub.txt/e.txt", questBlock(8, "In a folder"));
    load();

    EXPECT_TRUE(log.contains("quilmar.core.quests.Quest static block called"));
    EXPECT_TRUE(log.contains("----- LOADING QUESTS -----"));
    // Two quests remain, ids 5 and 6.
    ASSERT_EQ(Quest::getQuests().size(), 2);
    EXPECT_EQ(Quest::getQuest(5)->getName(), "Second");
    EXPECT_TRUE(log.contains("quilmar.core.lists.TypeSortedList.add: Type bereits in Liste -> update: 5"));
    EXPECT_NE(Quest::getQuest(6), nullptr);
    EXPECT_EQ(Quest::getQuest(7), nullptr);
    EXPECT_EQ(Quest::getQuest(8), nullptr);
    // The replaced quest's conditions stay; the quest itself is no longer listed.
    EXPECT_NE(Quest::getConditionByID(1), nullptr);
    EXPECT_NE(Quest::getConditionByID(2), nullptr);
    // The replaced quest's file no longer maps to any quest.
    EXPECT_EQ(Quest::getQuestByFilename(absolute("a.txt")), nullptr);
    EXPECT_EQ(Quest::getQuestByFilename(absolute("b.txt")), Quest::getQuest(5));
}

TEST_F(QuestTest, ABadBlockEndsTheFileAndKeepsWhatCameBefore) {
    // A menge of 70000 does not fit the 16-bit amount, so parsing stops there: condition 10 is
    // kept, while 11 and the later 12 are lost.
    write("bad.txt", questBlock(3, "Broken") + itemCondition(10, 1, 1) +
                         "ItemCondition\n{\nid = 11\ntype = 1\nmenge = 70000\ndescription = x\ndoDisplay = true\n}\n" +
                         itemCondition(12, 1, 1));
    // "id = x" is not a number, so the error ends the file before the quest takes its id or name,
    // and the Quest 4 block after it is never read.
    write("early.txt", itemCondition(20, 1, 1) + "quest\n{\nname = Late\nid = x\n}\n" + questBlock(4, "Never"));
    // The lower-case "quest" and the upper-case "ITEMCONDITION" block names both parse, but the
    // entry key "Menge" does not match "menge", so the file stops at that block.
    write("case.txt", "quest\n{\nname = Lower\nid = 9\n}\nITEMCONDITION\n{\nid = 30\ntype = 1\nMenge = 2\n"
                      "description = d\ndoDisplay = true\n}\n" +
                          itemCondition(31, 1, 1));
    write("reward.txt", questBlock(2, "Rewards") + "Reward\n{\nrewardtype = 4\ndescription = d\ntyp = 1\nvalue = 2\n}\n");
    load();

    auto broken = Quest::getQuest(3);
    ASSERT_NE(broken, nullptr);
    ASSERT_EQ(broken->getConditions().size(), 1u);
    EXPECT_EQ(broken->getConditions()[0]->getConditionID(), 10);
    EXPECT_EQ(Quest::getConditionByID(11), nullptr);
    EXPECT_EQ(Quest::getConditionByID(12), nullptr);
    EXPECT_TRUE(log.contains("Exception while parsing '" + absolute("bad.txt") + "'"));

    // Stopped before its "Quest" block took effect: listed with id 0 and no name.
    auto early = Quest::getQuest(0);
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->getName());
    EXPECT_EQ(early->toString(), "0000: null");
    EXPECT_EQ(early->getConditions().size(), 1u);
    EXPECT_EQ(Quest::getQuest(4), nullptr);

    // Block names in any case; the entry "Menge" is not "menge".
    auto lower = Quest::getQuest(9);
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(lower->getConditions().empty());
    EXPECT_EQ(Quest::getConditionByID(31), nullptr);
    EXPECT_TRUE(log.contains("missing entry \"menge\""));

    // An information reward needs "infotext"; "typ" and "value" do not stand in.
    EXPECT_TRUE(Quest::getQuest(2)->getReward().empty());
}

TEST_F(QuestTest, MissingFolderAndFilesGiveNothing) {
    // A folder that does not exist gives an empty list, and every lookup misses and logs.
    Quest::resetForTests(dir.path() + "/absent");
    EXPECT_TRUE(Quest::getQuests().isEmpty());
    EXPECT_EQ(Quest::getQuest(1), nullptr);
    EXPECT_EQ(Quest::getConditionByID(99), nullptr);
    EXPECT_TRUE(log.contains("item nicht in liste "));

    // loadQuest on a missing file still returns a quest, with id 0 and no name, and logs the parse
    // error.
    auto unreadable = Quest::loadQuest(dir.path() + "/none.txt");
    EXPECT_EQ(unreadable->getID(), 0);
    EXPECT_FALSE(unreadable->getName());
    EXPECT_TRUE(log.contains("Exception while parsing '" + dir.path() + "/none.txt'"));

    // A file, not a folder, loads nothing either.
    Quest::resetForTests(write("plain.txt", questBlock(1, "x")));
    EXPECT_TRUE(Quest::getQuests().isEmpty());
}

// isFinished holds only when every condition holds for the player, and it logs each step of the
// check.
TEST_F(QuestTest, AQuestIsFinishedWhenEveryConditionHolds) {
    write("q.txt", questBlock(1, "Fetch") + itemCondition(1, 7, 2, false) +
                       "QuestCondition\n{\nquestId = 50\nid = 2\ndescription = d\ndoDisplay = false\n}\n");
    write("r.txt", questBlock(2, "Empty"));
    load();
    testdoubles::TestPlayer player;
    // The bag sits in the bag slot and holds two items of type 7, enough for the item condition's
    // amount of 2.
    auto bag = std::make_shared<testdoubles::TestContainer>(10, 100, 4);
    auto stones = std::make_shared<testdoubles::TestItem>(11, 7);
    stones->menge = 2;
    testdoubles::putInto(*bag, 0, stones);
    testdoubles::equip(player, testdoubles::BAG_SLOT, bag);

    auto quest = Quest::getQuest(1);
    EXPECT_FALSE(quest->show());
    // The item condition holds, but the client's player has no finished-quest list.
    EXPECT_FALSE(quest->isFinished(player));
    EXPECT_TRUE(log.contains("check ob der quest erledigt ist"));
    EXPECT_TRUE(log.contains("condition ist erfuellt............"));
    EXPECT_FALSE(log.contains("quest ist erfuellt........"));

    player.finishedQuests = std::make_shared<quilmar::core::lists::SortedShortArray>(0);
    player.finishedQuests->add(50);
    // Adding finished quest 50 satisfies the quest condition, so both conditions now hold.
    EXPECT_TRUE(quest->isFinished(player));
    EXPECT_TRUE(log.contains("quest ist erfuellt........"));

    stones->menge = 1;
    // One stone is below the needed 2, so the quest is no longer finished.
    EXPECT_FALSE(quest->isFinished(player));
    // A quest with no conditions counts as finished.
    EXPECT_TRUE(Quest::getQuest(2)->isFinished(player));
}

}  // namespace
