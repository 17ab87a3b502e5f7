// The quest log and the quest condition window over two quest files: names
// with blanks for underscores, colours by state, and the condition lines of a
// finished quest (local) and of an unfinished one (the server's answers).
#include "client/quest/QuestPanel.h"

#include <gtest/gtest.h>

#include "ClientPanelWorld.h"
#include "client/quest/QuestConditionPanel.h"
#include "client/quest/QuestConstants.h"
#include "client/quest/QuestElement.h"
#include "core/quests/Quest.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWMemoField.h"
#include "gui/event/KWActionEvent.h"
#include "gui/event/KWEvent.h"
#include "support/Capture.h"

namespace {

using quilmar::client::EngineFrame;
using quilmar::client::quest::QuestConditionPanel;
using quilmar::client::quest::QuestConstants;
using quilmar::client::quest::QuestPanel;
using quilmar::core::quests::Quest;

// lines() labels each condition line by comparing its colour with these two.
constexpr uint32_t GREEN = QuestConstants::QUEST_FINISHED;
constexpr uint32_t RED = QuestConstants::QUEST_NOT_FINISHED;

// The constructor writes two quest files, points the quest table at them and only then starts the
// world.
class QuestPanelTest : public testsupport::ClientPanelWorld {
protected:
    QuestPanelTest() {
        // Bread: finished once baking (skill 3) reaches 2; one condition is never displayed.
        dir.write("data/serverinit/quests/bread.txt",
                  "Quest\n{\nname = Bread_for_the_trader\nid = 1\n}\n"
                  "MinSkillCondition\n{\nid = 102\nskilltype = 3\nminskill = 2\n"
                  "description = Learn baking to level 2\ndoDisplay = true\n}\n"
                  "MinSkillCondition\n{\nid = 104\nskilltype = 3\nminskill = 1\n"
                  "description = Secret\ndoDisplay = false\n}\n");
        // Troll: its condition is known only to the server.
        dir.write("data/serverinit/quests/troll.txt",
                  "Quest\n{\nname = Chase_the_troll\nid = 2\n}\n"
                  "QuestCondition\n{\nquestId = 1\nid = 201\ndescription = Feed the trader first\ndoDisplay = true\n}\n"
                  "QuestCondition\n{\nquestId = 1\nid = 202\ndescription = Hidden\ndoDisplay = false\n}\n");
        // The destructor passes nullopt to undo this.
        Quest::resetForTests(dir.path() + "/data/serverinit/quests");
        startWorld();
        // The panels are reached through these global slots, which is how a click on a log line in
        // the second test finds the condition window.
        EngineFrame::QUEST_PANEL = std::make_shared<QuestPanel>();
        EngineFrame::QUEST_CONDITION_PANEL = std::make_shared<QuestConditionPanel>();
    }
    ~QuestPanelTest() override { Quest::resetForTests(std::nullopt); }

    static QuestConditionPanel& window() { return *EngineFrame::QUEST_CONDITION_PANEL; }
    // The condition lines as "text:colour".
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        // Each component is expected to be a memo field; its words are joined with single blanks.
        for (const auto& c : window().getConditions()->getComponents()) {
            auto memo = std::dynamic_pointer_cast<zun::gui::KWMemoField>(c);
            std::string text;
            for (const auto& word : memo->getWords()) text += (text.empty() ? "" : " ") + word;
            // Any colour other than the two quest colours reads ":?".
            out.push_back(text + (memo->getFgColor() == GREEN ? ":green" : memo->getFgColor() == RED ? ":red" : ":?"));
        }
        return out;
    }
};

// The log starts hidden. Underscores in names become blanks and the finished flag picks the
// colour. updateQuest recolours the same line object.
TEST_F(QuestPanelTest, TheLogListsReportedQuestsInTheirColours) {
    QuestPanel& log = *EngineFrame::QUEST_PANEL;
    EXPECT_FALSE(log.isVisible());
    log.addQuest(1, false);
    log.addQuest(2, true);
    ASSERT_EQ(log.getQuests().size(), 2);
    auto bread = log.getQuests().getByType(1);
    EXPECT_EQ(bread->getQuestName()->getText(), "Bread for the trader");
    EXPECT_EQ(bread->getQuestName()->getFgColor(), RED);
    EXPECT_EQ(log.getQuests().getByType(2)->getQuestName()->getFgColor(), GREEN);
    log.updateQuest(1, true);
    EXPECT_EQ(bread->getQuestName()->getFgColor(), GREEN);

    testsupport::LogCapture captured;
    // Unknown ids are logged and add no line, so the container still holds two.
    log.addQuest(99, true);
    log.updateQuest(99, false);
    EXPECT_TRUE(captured.contains("QuestPanel.addQuest: unknown quest 99"));
    EXPECT_EQ(log.getContainer()->getComponents().size(), 2u);
    // A second report of a quest adds a line; the list keeps the newer one.
    log.addQuest(1, false);
    EXPECT_EQ(log.getContainer()->getComponents().size(), 3u);
    EXPECT_EQ(log.getQuests().size(), 2);
    // getByType now gives the newer line object, not the first one.
    EXPECT_NE(log.getQuests().getByType(1), bread);
}

TEST_F(QuestPanelTest, AFinishedQuestListsItsShownConditionsWithoutAsking) {
    // Skill 3 at level 2 meets condition 102, so the quest counts as finished locally.
    player->setSkill(3, 2, 0, 10, 100);
    EngineFrame::QUEST_PANEL->addQuest(1, true);
    auto line = EngineFrame::QUEST_PANEL->getQuests().getByType(1);
    // Only the left button opens the window.
    line->mouseReleased(line->getQuestName().get(), 5, 5, zun::gui::event::KWEvent::RIGHT_BUTTON_MASK);
    EXPECT_FALSE(window().isVisible());
    line->mouseReleased(line->getQuestName().get(), 5, 5, zun::gui::event::KWEvent::LEFT_BUTTON_MASK);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().getQuestname()->getText(), "Bread for the trader");
    EXPECT_EQ(window().getQuestname()->getFgColor(), GREEN);
    // Condition 104 has doDisplay false and is left out; the shown one is green without asking the
    // server.
    EXPECT_EQ(lines(), std::vector<std::string>{"Learn baking to level 2:green"});
    EXPECT_EQ(sent(), "");

    // Pressing the close button hides the window.
    zun::gui::event::KWActionEvent press(window().getCloseButton().get());
    window().actionPerformed(press);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(QuestPanelTest, AnUnfinishedQuestAsksAndShowsOnlyItsOwnAnswers) {
    // For an unfinished quest, show sends one request to the server and starts with no lines until
    // the answers arrive.
    window().show(Quest::getQuest(2));
    EXPECT_EQ(sent(), "80 29 00 02");
    EXPECT_EQ(window().getQuestname()->getText(), "Chase the troll");
    EXPECT_EQ(window().getQuestname()->getFgColor(), RED);
    EXPECT_TRUE(lines().empty());

    testsupport::LogCapture captured;
    // Only 201 becomes a line. 202 is hidden, 102 belongs to the other quest and is logged, and
    // 999 adds nothing.
    window().update(201, true);
    window().update(202, true);  // never displayed
    window().update(102, true);  // a condition of the other quest
    window().update(999, false);
    EXPECT_EQ(lines(), std::vector<std::string>{"Feed the trader first:green"});
    EXPECT_TRUE(captured.contains("condition 102 is not one of the quest shown"));

    // Showing again rebuilds the lines; the bread quest is unfinished without the skill.
    window().show(Quest::getQuest(1));
    EXPECT_EQ(sent(), "80 29 00 01");
    EXPECT_TRUE(lines().empty());
    // A false answer is shown in red, and the answer for hidden condition 104 adds no line.
    window().update(102, false);
    window().update(104, true);
    EXPECT_EQ(lines(), std::vector<std::string>{"Learn baking to level 2:red"});
}

}  // namespace
