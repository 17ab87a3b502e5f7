// The chat tab bar: sending from each kind of tab, unread marks, selecting and
// closing tabs, the channel list and the look-up of private tabs.
#include "client/chat/ChatButtons.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/ChatFixture.h"
#include "client/chat/Channel.h"
#include "client/chat/ChatChannel.h"
#include "client/chat/ChatPanel.h"
#include "client/chat/ChatPanelOutput.h"
#include "client/chat/DefaultChannel.h"
#include "client/chat/VIP.h"
#include "client/chat/VIPChannel.h"
#include "gui/KWButton.h"
#include "gui/KWTextInputField.h"
#include "gui/event/KWKeyEvent.h"
#include "kestavel/ScreenBuffer.h"

namespace {

using quilmar::client::chat::Channel;
using quilmar::client::chat::ChatPanelOutput;
using quilmar::client::chat::DefaultChannel;
using quilmar::client::chat::VIP;
using zun::gui::event::KWKeyEvent;
using Words = ChatPanelOutput::Words;

// The colours the tab tests compare against: BLACK is a read tab's text, YELLOW marks unread lines
// and SELECTED is the background of the current tab, while a tab that is not current has a
// background of 0.
constexpr uint32_t BLACK = 0xFF000000u, YELLOW = 0xFFFFFF00u, SELECTED = 0xFFD7D8DBu;

class ChatButtonsTest : public chattest::ChatFixture {
protected:
    // Sends through the tab's own input line by setting its text and pressing Enter on it, the
    // same path a typed key takes, so the recording writer sees what a real send produces.
    static void enter(const std::shared_ptr<DefaultChannel>& tab, const std::string& text) {
        auto input = tab->getChatPanel()->getInput();
        input->setText(text);
        input->keyPressed(KWKeyEvent::KW_ENTER, 0);
    }
    // A button-1 release at (3, 3) inside the tab is how the bar selects a tab; a release on a tab
    // that was already closed leaves the current tab as it is.
    static void click(const std::shared_ptr<DefaultChannel>& tab) { bar().mouseReleased(tab.get(), 3, 3, 1); }
    // Closes through the close button's action, the path that sends the logout request for a
    // channel tab.
    static void close(const std::shared_ptr<DefaultChannel>& tab) { tab->getCloseButton()->triggerActionEvent(); }
    // An empty page yields an empty word list, so the size-minus-one index is never taken on a
    // size of 0.
    static Words lastLine(const std::shared_ptr<DefaultChannel>& tab) {
        auto output = tab->getChatPanel()->getOutput();
        return output->getSize() == 0 ? Words{} : output->getLine(output->getSize() - 1);
    }
    // Membership is by pointer identity among the bar's components; a closed tab fails this even
    // though the test's shared pointer keeps it alive.
    static bool inBar(const std::shared_ptr<DefaultChannel>& tab) {
        for (const auto& c : bar().getComponents())
            if (c == tab) return true;
        return false;
    }
    // The id is what private requests carry: id 77 gives sendPrivateMessage(77,...).
    static std::shared_ptr<DefaultChannel> privateTab(int64_t id, const std::string& name) {
        return bar().addVIPChannel(std::make_shared<VIP>(id, name, 2));
    }
    // The number is the channel's id in requests: number 3 gives sendChannelMessage(3,...),
    // channelLogin(3) and channelLogout(3).
    static std::shared_ptr<DefaultChannel> channelTab(const std::string& name, int8_t number) {
        return bar().addChatChannel(std::make_shared<Channel>(name, number));
    }
};

// The text goes out exactly as typed, double space kept, while the shown line is split into words
// after the sender prefix "name:>", and an empty input sends nothing.
TEST_F(ChatButtonsTest, EnterSendsTheTabsKindOfMessageAndShowsTheOwnLineAtOnce) {
    auto pub = bar().getDefaultChannel();
    auto trade = channelTab("Trade", 3);
    auto bob = privateTab(77, "bob");
    struct Case {
        std::shared_ptr<DefaultChannel> tab;
        const char* request;
    } cases[] = {{pub, "sendMessage(hello  there)"},
                 {trade, "sendChannelMessage(3,hello  there)"},
                 {bob, "sendPrivateMessage(77,hello  there)"}};
    // The requests are cleared for each case so that each case sees only its own request.
    for (const Case& c : cases) {
        requests().clear();
        enter(c.tab, "");
        EXPECT_TRUE(requests().empty()) << c.request;
        enter(c.tab, "hello  there");
        EXPECT_EQ(requests(), std::vector<std::string>{c.request});
        EXPECT_EQ(lastLine(c.tab), (Words{"anna:>", "hello", "there"}));
        EXPECT_EQ(c.tab->getChatPanel()->getInput()->getText(), "");
    }
    // Without a connection the line still shows and nothing is sent.
    EngineFrame::sed = nullptr;
    // A channel tab is used here, so the offline path checked is that of a channel send.
    enter(trade, "offline");
    EXPECT_EQ(lastLine(trade), (Words{"anna:>", "offline"}));
}

TEST_F(ChatButtonsTest, UnreadLinesTurnATabYellowUntilItIsSelectedAgain) {
    auto pub = bar().getDefaultChannel();
    EXPECT_EQ(bar().getCurrentChannel(), pub);
    auto bob = privateTab(77, "bob");
    EXPECT_EQ(bar().getCurrentChannel(), bob) << "a new tab becomes current";
    EXPECT_FALSE(pub->getChatPanel()->isVisible());
    EXPECT_TRUE(bob->getChatPanel()->isVisible());

    // The public tab is hidden behind the newer private tab, so its new line marks it unread.
    pub->append("carl", "hi");
    EXPECT_EQ(pub->getFgColor(), YELLOW);
    bob->append("bob", "hey");
    EXPECT_EQ(bob->getFgColor(), BLACK) << "the current tab is being read";

    // The first click makes the tab current, presses its button and shows its page, and it resets
    // the previous tab's background, button and page.
    click(pub);
    EXPECT_EQ(bar().getCurrentChannel(), pub);
    EXPECT_EQ(pub->getBgColor(), SELECTED);
    EXPECT_TRUE(pub->getButton1()->isPressed());
    EXPECT_EQ(pub->getFgColor(), YELLOW) << "selecting leaves the mark";
    EXPECT_EQ(bob->getBgColor(), 0u);
    EXPECT_FALSE(bob->getButton1()->isPressed());
    EXPECT_FALSE(bob->getChatPanel()->isVisible());

    // Only a click on the tab that is already current clears the unread colour back to BLACK.
    click(pub);
    EXPECT_EQ(pub->getFgColor(), BLACK) << "a second click resets the selected tab first";
    EXPECT_TRUE(pub->getButton1()->isPressed());
    EXPECT_TRUE(pub->getChatPanel()->isVisible());
}

// The bar order is public, trade and then the two private tabs, so each tab's left neighbour is
// the tab added before it.
TEST_F(ChatButtonsTest, ClosingATabSelectsItsLeftNeighbour) {
    auto pub = bar().getDefaultChannel();
    auto trade = channelTab("Trade", 3);
    auto bob = privateTab(77, "bob");
    auto carl = privateTab(78, "carl");
    requests().clear();

    // Closing a tab that is not current still moves the selection: the newest private tab was
    // current, yet afterwards the closed tab's left neighbour is.
    close(bob);  // not current
    EXPECT_EQ(bar().getCurrentChannel(), trade);
    EXPECT_FALSE(inBar(bob));
    EXPECT_FALSE(bob->getChatPanel()->isVisible());
    EXPECT_TRUE(requests().empty()) << "a private tab closes silently";
    click(bob);
    EXPECT_EQ(bar().getCurrentChannel(), trade) << "a closed tab is not selected";

    // With the middle private tab gone, the channel tab is now the left neighbour of the last tab.
    click(carl);
    close(carl);  // current
    EXPECT_EQ(bar().getCurrentChannel(), trade);
    EXPECT_FALSE(carl->getChatPanel()->isVisible());

    // Of the tabs closed here, only the channel tab sends a request on closing, the logout with
    // its number.
    close(trade);
    EXPECT_EQ(requests(), std::vector<std::string>{"channelLogout(3)"});
    EXPECT_EQ(bar().getCurrentChannel(), pub);
    // The page of a closed tab stays in the chat area; reopening makes a new page.
    auto pages = EngineFrame::CHAT->getComponents();
    EXPECT_NE(std::find(pages.begin(), pages.end(), trade->getChatPanel()), pages.end());
    // Reopening the same name and number builds a new page, so the old page and the new one both
    // stay in the chat area.
    EXPECT_NE(channelTab("Trade", 3)->getChatPanel(), trade->getChatPanel());

    // The public tab survives removal by name and has no close button to close it with.
    bar().removeChannel("Default");
    EXPECT_TRUE(inBar(pub));
    EXPECT_EQ(pub->getCloseButton(), nullptr);
}

TEST_F(ChatButtonsTest, PrivateTabsAreFoundByNameAmongPrivateTabsOnly) {
    auto pub = bar().getDefaultChannel();
    auto trade = channelTab("Trade", 3);
    // A second channel named "Trade" shows that getChannel returns the earlier tab of a name,
    // while getChatChannel matches by number.
    channelTab("Trade", 4);
    EXPECT_EQ(bar().getChannel("Default"), pub);
    EXPECT_EQ(bar().getChannel("Trade"), trade) << "the first of a name";
    EXPECT_EQ(bar().getChatChannel(3), trade);
    EXPECT_EQ(bar().getChatChannel(5), nullptr);
    // A player named like the public tab or a channel has no private tab yet.
    EXPECT_EQ(bar().getVIPChannel("Default"), nullptr);
    EXPECT_EQ(bar().getVIPChannel("Trade"), nullptr);
    // A private tab named like the public tab is found by getVIPChannel, yet getChannel still
    // returns the public tab first.
    auto mimic = privateTab(66, "Default");
    EXPECT_EQ(bar().getVIPChannel("Default"), mimic);
    EXPECT_EQ(bar().getChannel("Default"), pub);

    // Removing a friend's private tab leaves a channel tab of that name.
    privateTab(67, "Trade");
    // Only the private tab of that name is removed.
    bar().removeVIPChannel("Trade");
    EXPECT_EQ(bar().getVIPChannel("Trade"), nullptr);
    EXPECT_EQ(bar().getChannel("Trade"), trade);
}

// The channel list does not merge duplicates: both buttons name channel 3, and the second one
// finds the open tab instead of logging in again.
TEST_F(ChatButtonsTest, AChannelButtonOpensAndJoinsItsChannelOnce) {
    auto& channels = *EngineFrame::CHANNELS;
    channels.addChatChannel("Trade", 3);
    channels.addChatChannel("Trade", 3);
    ASSERT_EQ(channels.getComponents().size(), 2u) << "duplicates from the server show twice";
    auto button = std::dynamic_pointer_cast<Channel>(channels.getComponents()[0]);
    EXPECT_EQ(button->getWidth(), 108);
    EXPECT_EQ(button->getHeight(), 20);

    // Triggering the button sends the login, opens the tab and makes it current.
    button->triggerActionEvent();
    EXPECT_EQ(requests(), std::vector<std::string>{"channelLogin(3)"});
    auto tab = bar().getChatChannel(3);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(bar().getCurrentChannel(), tab);

    // Another tab is selected first, so the test can see that the second button neither logs in
    // nor switches back to the channel tab.
    click(bar().getDefaultChannel());
    std::dynamic_pointer_cast<Channel>(channels.getComponents()[1])->triggerActionEvent();
    EXPECT_EQ(requests().size(), 1u) << "a tab of that name is open";
    EXPECT_EQ(bar().getCurrentChannel(), bar().getDefaultChannel());
}

TEST_F(ChatButtonsTest, TheChatInputTakesTheFocusUnlessAShownTextFieldHoldsIt) {
    zun::kestavel::ScreenBuffer screen(1024, 768, 32);
    zun::gui::KWContainer root(&screen);
    // The chat parts are hung under a root with a screen buffer, as in the running frame, before
    // focus is tested.
    root.add(EngineFrame::CHAT_SELECTOR);
    EngineFrame::CHAT_SELECTOR->add(EngineFrame::VIPS);
    EngineFrame::CHAT_SELECTOR->add(EngineFrame::CHANNELS);
    root.add(EngineFrame::CHAT);
    root.add(EngineFrame::CHAT_BUTTONS);
    auto pub = bar().getDefaultChannel();
    auto chatInput = pub->getChatPanel()->getInput();
    auto friendsField = EngineFrame::VIPS->getInput();

    // A tab button or no owner at all: the chat input takes the keyboard.
    zun::gui::KWComponent::setFocusOwner(pub->getButton1().get(), false);
    // getFocus on a tab moves the keyboard to that tab's page input when the owner is only a tab
    // button.
    pub->getFocus();
    EXPECT_EQ(zun::gui::KWComponent::getFocusOwner(), chatInput.get());

    // The shown friends field keeps it while the player types a name.
    EngineFrame::VIPS->setVisible(true);
    zun::gui::KWComponent::setFocusOwner(friendsField.get(), false);
    pub->getFocus();
    EXPECT_EQ(zun::gui::KWComponent::getFocusOwner(), friendsField.get());

    // Hidden with the friends list, it gives the keyboard back to the chat.
    EngineFrame::VIPS->setVisible(false);
    pub->getFocus();
    EXPECT_EQ(zun::gui::KWComponent::getFocusOwner(), chatInput.get());

    // The input line of a hidden page is no reason to keep the keyboard from the current tab.
    auto bob = privateTab(77, "bob");
    zun::gui::KWComponent::setFocusOwner(chatInput.get(), false);
    // The new private tab is current, and focus moves to its page's input even though the old
    // page's input held it.
    bob->getFocus();
    EXPECT_EQ(zun::gui::KWComponent::getFocusOwner(), bob->getChatPanel()->getInput().get());
}

}  // namespace
