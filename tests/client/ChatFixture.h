#pragma once

// The chat panels on the sample theme: the class-wide chat fields of
// EngineFrame and its status line made afresh, a local player named "anna",
// and a request writer that records the requests the panels send.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/RecordingRequests.h"
#include "client/StatusPanel.h"
#include "client/chat/ChannelsPanel.h"
#include "client/chat/ChatButtons.h"
#include "client/chat/ChatContainer.h"
#include "client/chat/ChatPanel.h"
#include "client/chat/VIPChannelPanel.h"
#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "gui/KWLabel.h"
#include "gui/KWScrollBar.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"

namespace chattest {

// Makes the chat's class-wide objects in EngineFrame's order and drops them at the end.
class ChatFixture : public ::testing::Test {
protected:
    using EngineFrame = quilmar::client::EngineFrame;

    ChatFixture() {
        EXPECT_TRUE(testsupport::startToolkit());
        quilmar::client::GUIConstants::resetForTests();
        EngineFrame::CHAT_SELECTOR = std::make_shared<zun::gui::KWContainer>();
        EngineFrame::CHANNELS = std::make_shared<quilmar::client::chat::ChannelsPanel>();
        EngineFrame::CHAT = std::make_shared<quilmar::client::chat::ChatContainer>();
        EngineFrame::CHAT_BUTTONS = std::make_shared<quilmar::client::chat::ChatButtons>();
        EngineFrame::VIPS = std::make_shared<quilmar::client::chat::VIPChannelPanel>();
        EngineFrame::statusPanel = std::make_shared<quilmar::client::StatusPanel>();
        EngineFrame::sed = &writer;
        zun::kestavel::Kestavel::getEngine()->getPlayer()->setName(std::string("anna"));
    }
    ~ChatFixture() override {
        EngineFrame::sed = nullptr;
        EngineFrame::statusPanel.reset();
        EngineFrame::VIPS.reset();
        EngineFrame::CHAT_BUTTONS.reset();
        EngineFrame::CHAT.reset();
        EngineFrame::CHANNELS.reset();
        EngineFrame::CHAT_SELECTOR.reset();
        quilmar::client::GUIConstants::resetForTests();
        quilmar::client::chat::ChatPanel::resetForTests();
        zun::gui::KWScrollBar::resetForTests();
        testsupport::endToolkit();
    }

    static quilmar::client::chat::ChatButtons& bar() { return *EngineFrame::CHAT_BUTTONS; }
    // The newest line of the status line.
    static std::string status() { return EngineFrame::statusPanel->getLine(3)->getText().value_or(""); }
    static uint32_t statusColor() { return EngineFrame::statusPanel->getLine(3)->getFgColor(); }
    std::vector<std::string>& requests() { return writer.calls; }

    testsupport::InSampleRoot theme;
    clienttest::RecordingRequests writer;
};

}  // namespace chattest
