#pragma once

#include <memory>

#include "client/chat/DefaultChannel.h"

namespace quilmar::client::chat {

class Channel;

// The closable tab of a joined server chat channel.
class ChatChannel : public DefaultChannel {
public:
    explicit ChatChannel(std::shared_ptr<Channel> channel);

    bool isChatChannel() const override;
    void send(const std::string& name, const std::string& text) override;
    virtual const std::shared_ptr<Channel>& getChannel() const;

private:
    std::shared_ptr<Channel> channel;
};

}  // namespace quilmar::client::chat
