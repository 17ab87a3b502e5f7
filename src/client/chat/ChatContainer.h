#pragma once

#include <cstdint>

#include "gui/KWContainer.h"

namespace quilmar::client::chat {

// The chat area under the engine view; it holds the pages of all tabs and
// shows the current tab's page.
class ChatContainer : public zun::gui::KWContainer {
public:
    static constexpr int32_t WIDTH = 776;
    static constexpr int32_t HEIGHT = 118;

    ChatContainer();
};

}  // namespace quilmar::client::chat
