#pragma once

#include <cstdint>
#include <string>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace quilmar::client::chat {

// The list of the server's chat channels; a channel button opens the
// channel's tab and joins it.
class ChannelsPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    // The channel buttons the list holds at once; more are dropped.
    static constexpr int32_t MAX_CHANNELS = 256;

    ChannelsPanel();
    ~ChannelsPanel() override;

    // Appends a channel button; duplicates are shown twice. Dropped past MAX_CHANNELS.
    virtual void addChatChannel(const std::string& name, int8_t channel);
    // A channel button without open tab of its name opens the tab and sends
    // the channel login.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
};

}  // namespace quilmar::client::chat
