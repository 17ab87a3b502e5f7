/*
 * Fills the channel list with Channel buttons, each listened to by this panel. A click finds the
 * clicked button and asks the tab bar to open a tab for it. The channel login is sent only when a
 * new tab was really added.
 */
#include "client/chat/ChannelsPanel.h"

#include "client/EngineFrame.h"
#include "client/chat/Channel.h"
#include "client/chat/ChatButtons.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "network/client/ServerEventDispatcher.h"
#include "tools/CapWarning.h"

namespace quilmar::client::chat {

ChannelsPanel::ChannelsPanel() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(2, 2)) {
    setBorder(nullptr);
    setBgColor(0);
    setSize(124, 118);
}

ChannelsPanel::~ChannelsPanel() = default;

void ChannelsPanel::addChatChannel(const std::string& name, int8_t channel) {
    // The cap counts every component in the list, not only channel buttons.
    if (components.size() >= static_cast<size_t>(MAX_CHANNELS)) {
        static zun::tools::CapWarning cap("chat channels of the channel list", MAX_CHANNELS);
        cap.dropped();
        return;
    }
    auto button = std::make_shared<Channel>(name, channel);
    button->setSize(108, 20);
    button->addActionListener(this);
    add(button);
}

void ChannelsPanel::actionPerformed(zun::gui::event::KWActionEvent& event) {
    for (const auto& c : components) {
        auto button = std::dynamic_pointer_cast<Channel>(c);
        // Match on the address of the KWButton part, as the event source is compared with that.
        if (!button || static_cast<const void*>(static_cast<const zun::gui::KWButton*>(button.get())) != event.getSource())
            continue;
        const auto& bar = EngineFrame::CHAT_BUTTONS;
        // An open tab of the same name ends the click, so an open channel is not logged into
        // twice.
        if (!bar || bar->getChannel(button->getName())) return;
        // A full tab bar returns null, and no login is sent.
        if (!bar->addChatChannel(button)) return;
        if (EngineFrame::sed != nullptr) EngineFrame::sed->channelLogin(button->getChannel());
        return;
    }
}

}  // namespace quilmar::client::chat
