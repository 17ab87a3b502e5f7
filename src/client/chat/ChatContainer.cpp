/*
 * Places the chat area at 124, 650 with the same 776 by 118 size each page gives itself.
 */
#include "client/chat/ChatContainer.h"

#include "gui/layout/KWFlowLayoutManager.h"

namespace quilmar::client::chat {

ChatContainer::ChatContainer() : KWContainer(zun::gui::layout::KWFlowLayoutManager::getInstance(0, 0)) {
    setBounds(124, 650, WIDTH, HEIGHT);
    setBgColor(0x897B7D89u);
    setBorder(nullptr);
}

}  // namespace quilmar::client::chat
