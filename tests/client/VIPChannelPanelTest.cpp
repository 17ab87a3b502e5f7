// The friends list: friend requests, status changes, opening and removing
// entries, and the entries' places.
#include "client/chat/VIPChannelPanel.h"

#include <gtest/gtest.h>

#include "client/ChatFixture.h"
#include "client/chat/Channel.h"
#include "client/chat/ChatChannel.h"
#include "client/chat/VIP.h"
#include "client/chat/VIPChannel.h"
#include "core/util/Palette.h"
#include "gui/KWButton.h"
#include "gui/KWTextInputField.h"
#include "gui/event/KWKeyEvent.h"

namespace {

using quilmar::client::chat::VIP;
using quilmar::core::util::Palette;

class VIPChannelPanelTest : public chattest::ChatFixture {
protected:
    static quilmar::client::chat::VIPChannelPanel& vips() { return *EngineFrame::VIPS; }
    static std::shared_ptr<VIP> entry(size_t i) {
        return std::dynamic_pointer_cast<VIP>(vips().getVIPs()->getComponents().at(i));
    }
    static size_t entries() { return vips().getVIPs()->getComponents().size(); }
    static void typeIntoAddField(const std::string& text) {
        vips().getInput()->setText(text);
        vips().getInput()->keyPressed(zun::gui::event::KWKeyEvent::KW_ENTER, 0);
    }
};

TEST_F(VIPChannelPanelTest, FriendRequestsSkipThePlayerAndListedNames) {
    vips().addVIP(5, "bob", 0);
    EXPECT_TRUE(vips().containsVIP("bob"));
    EXPECT_FALSE(vips().containsVIP("Bob"));

    vips().friendRequest("anna");
    EXPECT_EQ(status(), "You cannot add yourself to your own friends list!");
    EXPECT_EQ(statusColor(), Palette::getRGBColor(1));
    vips().friendRequest("bob");
    EXPECT_EQ(status(), "bob is already on your friends list");
    EXPECT_TRUE(requests().empty());

    typeIntoAddField("");
    EXPECT_TRUE(requests().empty());
    typeIntoAddField("carl");
    EXPECT_EQ(requests(), std::vector<std::string>{"addVIP(carl)"});
    EXPECT_EQ(vips().getInput()->getText(), "") << "the field is cleared";
    EXPECT_EQ(entries(), 1u) << "the list waits for the server's answer";
}

TEST_F(VIPChannelPanelTest, StatusChangesRecolourAndAnnounceConfirmations) {
    const struct {
        int8_t from, to;
        uint32_t color;
        const char* message;  // null: the status line stays as it was
        int32_t palette;
    } cases[] = {
        {0, 2, VIP::FG_LOGGED_ON, nullptr, 0},
        {2, 0, VIP::FG_NOT_LOGGED_ON, nullptr, 0},
        {0, 1, VIP::FG_NOT_CONFIRMED, nullptr, 0},
        {1, 2, VIP::FG_LOGGED_ON, "bob has agreed to put you on his/her friends list.", 14},
        {2, 1, VIP::FG_NOT_CONFIRMED, "bob has removed you from his/her friends list.", 6},
        {1, 7, 0xFFFFFFFFu, nullptr, 0},
    };
    int64_t id = 100;
    for (const auto& c : cases) {
        EngineFrame::statusPanel->update(std::string("before"));
        vips().addVIP(++id, "bob", c.from);
        auto bob = entry(entries() - 1);
        EXPECT_EQ(bob->getFgColor(), VIP::colorOf(c.from));
        vips().updateVIP(id, c.to);
        EXPECT_EQ(bob->getStatus(), c.to);
        EXPECT_EQ(bob->getFgColor(), c.color) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(status(), c.message ? c.message : "before") << int(c.from) << "->" << int(c.to);
        if (c.message) {
            EXPECT_EQ(statusColor(), Palette::getRGBColor(c.palette));
        }
    }
    // An unknown id changes nothing; a confirmation ends the update at the first entry.
    vips().updateVIP(99, 2);
    EXPECT_EQ(entry(0)->getStatus(), 2);
    vips().addVIP(200, "dup", 1);
    vips().addVIP(200, "dup", 1);
    vips().updateVIP(200, 2);
    EXPECT_EQ(entry(entries() - 2)->getStatus(), 2);
    EXPECT_EQ(entry(entries() - 1)->getStatus(), 1);
}

TEST_F(VIPChannelPanelTest, AnOnlineFriendsEntryOpensOnePrivateTab) {
    vips().addVIP(5, "bob", 0);
    vips().addVIP(6, "carl", 2);
    entry(0)->getButton1()->triggerActionEvent();
    EXPECT_EQ(bar().getVIPChannel("bob"), nullptr) << "offline";

    entry(1)->getButton1()->triggerActionEvent();
    auto tab = bar().getVIPChannel("carl");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(bar().getCurrentChannel(), tab);
    EXPECT_EQ(tab->getVIP(), entry(1));

    bar().setCurrentChannel(bar().getDefaultChannel());
    entry(1)->getButton1()->triggerActionEvent();
    EXPECT_EQ(bar().getCurrentChannel(), bar().getDefaultChannel()) << "the open tab is not selected";
    EXPECT_EQ(bar().getComponents().size(), 2u);
}

TEST_F(VIPChannelPanelTest, ClosingAnEntryRemovesTheFriendAndOnlyItsPrivateTab) {
    vips().addVIP(5, "bob", 2);
    vips().addVIP(6, "carl", 2);
    vips().addVIP(7, "dora", 0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entry(i)->getX(), 2);
        EXPECT_EQ(entry(i)->getY(), 2 + 25 * static_cast<int>(i));
        EXPECT_EQ(entry(i)->getWidth(), 108);
        EXPECT_EQ(entry(i)->getHeight(), 20);
    }
    // A channel named like the friend stays open.
    auto channelTab = bar().addChatChannel(std::make_shared<quilmar::client::chat::Channel>("carl", 4));
    entry(1)->getButton1()->triggerActionEvent();
    ASSERT_NE(bar().getVIPChannel("carl"), nullptr);

    auto carl = entry(1);
    carl->getCloseButton()->triggerActionEvent();
    EXPECT_EQ(requests(), std::vector<std::string>{"delVIP(6)"});
    ASSERT_EQ(entries(), 2u);
    EXPECT_EQ(entry(1)->getName(), "dora");
    EXPECT_EQ(entry(1)->getY(), 27) << "laid out again";
    EXPECT_EQ(bar().getVIPChannel("carl"), nullptr);
    EXPECT_EQ(bar().getChannel("carl"), channelTab);

    vips().removeVIP(5);
    ASSERT_EQ(entries(), 1u);
    EXPECT_EQ(entry(0)->getY(), 2);
    EXPECT_EQ(requests().size(), 1u) << "removal by id sends nothing";
}

}  // namespace
