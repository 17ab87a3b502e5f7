/*
 * Tests a tabbed pane that keeps a strip of tab buttons and a list of tabs, but has only the strip
 * and the current tab as its own children. Each change of current tab is reported to action
 * listeners. The fixture starts a display, resets the containers' class-wide state and registers a
 * recorder that adds one journal entry per action event, so tests count notifications by the
 * journal's size. Helpers add labels as tabs, fetch the strip's buttons by index, and click a
 * button with a left press and release one pixel inside its absolute top-left corner.
 */
#include "gui/KWTabbedPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/WidgetProbes.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWLabel.h"
#include "gui/event/KWEvent.h"
#include "kestavel/FrameBuffer.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWButton;
using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::KWTabbedPane;
using zun::gui::event::KWEvent;

class KWTabbedPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Widgets need a running display; the assert stops the test before any widget is used if
        // it cannot start.
        ASSERT_TRUE(testsupport::startDisplay());
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        // The reset is called on the class, so it clears state shared by every container; doing it
        // in both SetUp and TearDown keeps one test's leftovers out of the next.
        KWContainer::resetForTests();
        // The recorder is registered before any tab exists, so the selection made by each addTab
        // is journaled as well; tests that only check later events clear the journal first.
        pane.addActionListener(&recorder);
    }
    void TearDown() override {
        KWContainer::resetForTests();
        zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO);
    }
    std::shared_ptr<KWButton> button(int i) {
        // Component i of the strip is the button for tab i; the cast yields null if that child is
        // not a KWButton.
        return std::dynamic_pointer_cast<KWButton>(pane.getTabButtons()->getComponent(i));
    }
    std::shared_ptr<KWLabel> addTab(const std::string& title) {
        auto tab = std::make_shared<KWLabel>(title + " page");
        pane.addTab(tab, title);
        return tab;
    }
    void click(const KWButton& b) {
        // Absolute coordinates are used because the pane is handed the pointer position directly;
        // one pixel in from the corner lands inside the button.
        int32_t x = b.getAbsX() + 1;
        int32_t y = b.getAbsY() + 1;
        pane.processMouseEvent(KWEvent::MOUSE_PRESSED, x, y, KWEvent::LEFT_BUTTON_MASK);
        pane.processMouseEvent(KWEvent::MOUSE_RELEASED, x, y, KWEvent::LEFT_BUTTON_MASK);
    }

    // Declared first, so it is constructed before the pane and destroyed after it.
    testsupport::InSampleRoot theme;
    KWTabbedPane pane;
    std::vector<std::string> journal;
    // Named "pane", so each action is journaled as "pane action".
    widgetprobes::Recorder recorder{"pane", journal};
};

TEST_F(KWTabbedPaneTest, EachAddedTabBecomesCurrentWithTheOnlySelectedButton) {
    auto chat = addTab("Chat");
    auto trade = addTab("Trade");
    auto party = addTab("Party");
    EXPECT_EQ(pane.getCurrentTab(), party);
    EXPECT_EQ(pane.getCurrentTabIndex(), 2);
    EXPECT_EQ(button(0)->getBgColor(), KWTabbedPane::NOT_SELECTED);
    EXPECT_EQ(button(1)->getBgColor(), KWTabbedPane::NOT_SELECTED);
    EXPECT_EQ(button(2)->getBgColor(), KWTabbedPane::SELECTED);
    EXPECT_EQ(pane.getCurrentButton(), button(2));
    // Three entries, one for each addTab, since every new tab became current.
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_EQ(button(1)->getText(), "Trade");
    // The button is as wide as its title in the default font plus 3 pixels.
    EXPECT_EQ(button(1)->getWidth(), zun::gui::KWFont::DEFAULT()->getWidth("Trade") + 3);
    EXPECT_EQ(button(1)->getHeight(), KWTabbedPane::TAB_HEIGHT);
    // Only the strip and the current tab are children of the pane.
    EXPECT_EQ(pane.getComponents(), (std::vector<KWContainer::ComponentPtr>{pane.getTabButtons(), party}));
    EXPECT_EQ(pane.getTab("Trade"), trade);
    EXPECT_EQ(pane.getTab("trade"), nullptr) << "case-sensitive";
    EXPECT_EQ(pane.getTab(0), chat);
    EXPECT_EQ(pane.getIndex(trade.get()), 1);
    // A null tab is not found and gives -1.
    EXPECT_EQ(pane.getIndex(nullptr), -1);
}

TEST_F(KWTabbedPaneTest, ClickingATabButtonSelectsItsTabOnceAndTheCurrentOneAgainFiresNothing) {
    auto chat = addTab("Chat");
    auto trade = addTab("Trade");
    pane.setBounds(0, 0, 200, 100);
    // Layout gives the buttons the positions that click() reads.
    pane.doLayout();
    journal.clear();
    // The journal and repaint flag are cleared so that only the click's own effects are checked
    // below.
    pane.repaintDone();
    click(*button(0));
    EXPECT_EQ(pane.getCurrentTab(), chat);
    EXPECT_EQ(button(0)->getBgColor(), KWTabbedPane::SELECTED);
    EXPECT_EQ(button(1)->getBgColor(), KWTabbedPane::NOT_SELECTED);
    EXPECT_EQ(journal, std::vector<std::string>{"pane action"});
    EXPECT_TRUE(pane.isRepaintRequired());
    EXPECT_TRUE(chat->isRepaintRequired());
    // A second click on the current button and setCurrentTab with the current tab both leave the
    // journal at one entry.
    click(*button(0));
    pane.setCurrentTab(chat);
    EXPECT_EQ(journal.size(), 1u) << "already current";
    pane.setCurrentTab(1);
    EXPECT_EQ(pane.getCurrentTab(), trade);
    EXPECT_EQ(journal.size(), 2u);
    // With the listener removed, selection still changes but nothing reaches the journal.
    pane.removeActionListener(&recorder);
    pane.setCurrentTab(0);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(KWTabbedPaneTest, TheStripSitsOnTopAndTheCurrentTabFillsTheRestBelowIt) {
    auto chat = addTab("Chat");
    auto trade = addTab("Trade");
    pane.setBounds(10, 10, 200, 100);
    // The buffer is larger than the pane's right and bottom edges (210 and 110), so nothing is cut
    // off.
    zun::kestavel::FrameBuffer fb(240, 140, 32);
    pane.paint(fb);  // lays out
    const auto& strip = pane.getTabButtons();
    EXPECT_EQ(strip->getX(), 0);
    EXPECT_EQ(strip->getY(), 0);
    EXPECT_EQ(strip->getWidth(), 200);
    EXPECT_EQ(strip->getHeight(), 20);
    EXPECT_EQ(trade->getX(), 0);
    EXPECT_EQ(trade->getY(), 20);
    EXPECT_EQ(trade->getWidth(), 200);
    // The tab fills what the 20-pixel strip leaves: 100 - 20 = 80.
    EXPECT_EQ(trade->getHeight(), 80);
    EXPECT_EQ(chat->getHeight(), 80) << "every tab gets the size";
    EXPECT_EQ(button(0)->getX(), 2) << "the strip's flow layout keeps 2 pixels between buttons";
    // For example, a 30-pixel first button puts the second at 2 + 30 + 2 = 34.
    EXPECT_EQ(button(1)->getX(), 2 + button(0)->getWidth() + 2);
    // Bounds set again at the same size: the current tab goes back below the strip.
    pane.setBounds(10, 10, 200, 100);
    pane.paint(fb);
    EXPECT_EQ(trade->getX(), 0);
    EXPECT_EQ(trade->getY(), 20);
}

TEST_F(KWTabbedPaneTest, RemovingTheCurrentTabLeavesItShownUntilAnotherIsMadeCurrent) {
    auto chat = addTab("Chat");
    auto trade = addTab("Trade");
    auto party = addTab("Party");
    journal.clear();
    // The removed tab loses its button and title, yet stays current and remains the pane's last
    // child; its index is -1 because it is no longer in the tab list.
    pane.removeTab(party);
    EXPECT_EQ(pane.getCurrentTab(), party);
    EXPECT_EQ(pane.getCurrentTabIndex(), -1);
    EXPECT_EQ(pane.getComponents().back(), party) << "still shown";
    EXPECT_EQ(pane.getTabButtons()->getComponents().size(), 2u);
    EXPECT_EQ(pane.getTab("Party"), nullptr);
    EXPECT_TRUE(journal.empty());
    pane.removeTab(std::make_shared<KWLabel>("stranger"));  // not a tab: ignored
    EXPECT_EQ(pane.getTabButtons()->getComponents().size(), 2u);
    // Making the removed tab current again is accepted without an event because it is already
    // current.
    pane.setCurrentTab(party);
    EXPECT_EQ(pane.getCurrentTab(), party) << "no longer a tab";
    EXPECT_TRUE(journal.empty());
    // The removed tab's button is still held as the current button, so switching tabs resets its
    // colour even though the strip no longer contains it.
    auto oldButton = pane.getCurrentButton();
    pane.setCurrentTab(trade);
    EXPECT_EQ(pane.getComponents(), (std::vector<KWContainer::ComponentPtr>{pane.getTabButtons(), trade}));
    EXPECT_EQ(oldButton->getBgColor(), KWTabbedPane::NOT_SELECTED);
    EXPECT_EQ(button(1)->getBgColor(), KWTabbedPane::SELECTED);
    EXPECT_EQ(journal.size(), 1u);

    // The strip's remaining buttons still select the tabs at their indexes.
    pane.setBounds(0, 0, 200, 100);
    pane.doLayout();
    // After the removal, button 0 still selects the first tab.
    click(*button(0));
    EXPECT_EQ(pane.getCurrentTab(), chat);
}

TEST_F(KWTabbedPaneTest, AnIndexOutsideTheTabsIsLoggedAndSelectsNothing) {
    addTab("Chat");
    journal.clear();
    // The capture lets the test check the log message for the bad index below.
    testsupport::LogCapture log;
    // Index 5 with one tab gives null and logs "no tab at index 5 of 1".
    EXPECT_EQ(pane.getTab(5), nullptr);
    // -1 is also out of range: the current tab stays at index 0 and no event fires.
    pane.setCurrentTab(-1);
    EXPECT_EQ(pane.getCurrentTabIndex(), 0);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.contains("no tab at index 5 of 1"));
    // An event from something that is not one of the strip's buttons.
    KWButton stranger("x");
    zun::gui::event::KWActionEvent event(&stranger);
    // The strip ignores an action whose source is not one of its buttons, so no tab changes and
    // nothing is journaled.
    pane.getTabButtons()->actionPerformed(event);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
