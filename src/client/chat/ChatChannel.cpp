/*
 * Ties a closable tab to a Channel button: the tab takes the channel's name, and its messages go
 * to that channel's number.
 */
#include "client/chat/ChatChannel.h"

#include "client/EngineFrame.h"
#include "client/chat/Channel.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::chat {

ChatChannel::ChatChannel(std::shared_ptr<Channel> channel)
    : DefaultChannel(channel->getName(), true), channel(std::move(channel)) {}

bool ChatChannel::isChatChannel() const { return true; }

void ChatChannel::send(const std::string& name, const std::string& text) {
    // The line is echoed into the page before sending, so it shows even when no dispatcher exists.
    append(name, text);
    if (EngineFrame::sed != nullptr) EngineFrame::sed->sendChannelMessage(channel->getChannel(), text);
}

const std::shared_ptr<Channel>& ChatChannel::getChannel() const { return channel; }

}  // namespace quilmar::client::chat
