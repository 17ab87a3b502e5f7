/*
 * Tests the conversation window through a fixture world that installs the panel as EngineFrame's
 * dialogue panel and supplies a trader with id 500 named Tilda. The test opens the window, fills
 * in the trader's text and the answer buttons, picks an answer, then closes and reopens the
 * window. At each step it checks which buttons are visible, which server requests were recorded,
 * and the colours of the text lines. The fixture's destructor resets the shared panel, so later
 * tests start without it.
 */
#include "client/shop/DialogPanel.h"

#include <gtest/gtest.h>

#include "client/Inventory.h"
#include "client/PanelWorld.h"
#include "gui/KWButton.h"
#include "gui/KWLabel.h"
#include "gui/KWTextOutputArea.h"
#include "kestavel/Npc.h"

using quilmar::client::EngineFrame;
using quilmar::client::shop::DialogPanel;

namespace {

using Strings = std::vector<std::string>;

class DialogPanelTest : public clienttest::PanelWorld {
protected:
    DialogPanelTest() {
        // Registered on EngineFrame for the fixture's lifetime; the destructor clears it again.
        EngineFrame::dialogPanel = panel;
        // The cast yields null if item 500 is not an Npc, so the test asserts npc before using it.
        npc = std::dynamic_pointer_cast<zun::kestavel::Npc>(item(500, TRADER));
        npc->setName(std::string("Tilda"));
    }
    ~DialogPanelTest() override { EngineFrame::dialogPanel.reset(); }

    // Counts visible buttons across all ANSWER_COUNT buttons, whichever ones are shown.
    int visibleAnswers() const {
        int n = 0;
        for (int i = 0; i < DialogPanel::ANSWER_COUNT; ++i) n += panel->getAnswer(i)->isVisible() ? 1 : 0;
        return n;
    }

    std::shared_ptr<DialogPanel> panel = std::make_shared<DialogPanel>();
    std::shared_ptr<zun::kestavel::Npc> npc;
};

TEST_F(DialogPanelTest, FiveAnswersAreShownASixthIgnoredAndAChoiceGoesBackAsItsActionId) {
    ASSERT_TRUE(npc);
    // An inventory shown beforehand lets the test see the dialogue hide it; it is reset right
    // after so later steps do not depend on it.
    EngineFrame::inventory = std::make_shared<quilmar::client::Inventory>();
    EngineFrame::inventory->show();
    panel->show(npc);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(EngineFrame::inventory->isVisible());
    EngineFrame::inventory.reset();
    EXPECT_EQ(panel->getNpcName()->getText(), std::optional<std::string>("Tilda"));
    // Opening sends one request, which names the trader's id 500.
    EXPECT_EQ(requests.take(), Strings{"requestDialogs(500)"});

    panel->setNpcText("Welcome, traveller.");
    testsupport::LogCapture log;
    // Six answers with ids 100 to 105: five are expected to show, with the fifth keeping id 104,
    // and the sixth is dropped with a log line.
    for (int i = 0; i < 6; ++i) panel->setAnswer("answer " + std::to_string(i), 100 + i);
    EXPECT_EQ(visibleAnswers(), 5);
    EXPECT_EQ(panel->getAnswer(4)->getText(), std::optional<std::string>("answer 4"));
    EXPECT_EQ(panel->getAnswer(4)->getActionID(), 104);
    EXPECT_TRUE(log.contains("answer \"answer 5\" beyond the fifth ignored"));

    // Choosing hides every answer until the server sends new ones, which fill from the first button.
    panel->getAnswer(2)->triggerActionEvent();
    // Button 2 carries action id 102, so the answer goes out as trader 500 with 102.
    EXPECT_EQ(requests.take(), Strings{"sendAnswer(500,102)"});
    EXPECT_EQ(visibleAnswers(), 0);
    EXPECT_EQ(panel->getCurrentButton(), 0);
    std::vector<uint32_t> colours;
    // The text area should now hold the trader's line followed by the chosen answer, each in its
    // own colour.
    for (int i = 0; i < panel->getNpcText()->getLineCount(); ++i)
        colours.push_back(panel->getNpcText()->getLines()[i].getColor());
    EXPECT_EQ(colours, (std::vector<uint32_t>{DialogPanel::NPC_TEXT_COLOR, DialogPanel::ANSWER_TEXT_COLOR}));
    // Because the current button was reset to 0, the next answer lands on the first button with
    // its own id 7.
    panel->setAnswer("again", 7);
    EXPECT_EQ(panel->getAnswer(0)->getActionID(), 7);
    EXPECT_EQ(visibleAnswers(), 1);

    // The close button hides the window; a new conversation starts empty.
    panel->getCloseButton()->triggerActionEvent();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(requests.calls.empty());
    // Reopening for the same trader starts with no lines and no answers, and asks for the dialogue
    // again.
    panel->show(npc);
    EXPECT_EQ(panel->getNpcText()->getLineCount(), 0);
    EXPECT_EQ(visibleAnswers(), 0);
    EXPECT_EQ(requests.take(), Strings{"requestDialogs(500)"});
}

}  // namespace
