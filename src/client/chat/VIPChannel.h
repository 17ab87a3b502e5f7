#pragma once

#include <memory>

#include "client/chat/DefaultChannel.h"

namespace quilmar::client::chat {

class VIP;

// The closable private tab of a conversation with one player.
class VIPChannel : public DefaultChannel {
public:
    explicit VIPChannel(std::shared_ptr<VIP> vip);

    void send(const std::string& name, const std::string& text) override;
    virtual const std::shared_ptr<VIP>& getVIP() const;

private:
    std::shared_ptr<VIP> vip;
};

}  // namespace quilmar::client::chat
