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
    ChannelsPanel();
    ~ChannelsPanel() override;

    // Appends a channel button; duplicates are shown twice.
    virtual void addChatChannel(const std::string& name, int8_t channel);
    // A channel button without open tab of its name opens the tab and sends
    // the channel login.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
};

}  // namespace quilmar::client::chat
