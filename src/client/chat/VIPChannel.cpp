/*
 * A private tab titled with the friend's name, always closable, that sends each line as a private
 * message addressed by the friend's id.
 */
#include "client/chat/VIPChannel.h"

#include "client/EngineFrame.h"
#include "client/chat/VIP.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::chat {

VIPChannel::VIPChannel(std::shared_ptr<VIP> vip) : DefaultChannel(vip->getName(), true), vip(std::move(vip)) {}

void VIPChannel::send(const std::string& name, const std::string& text) {
    append(name, text);
    if (EngineFrame::sed != nullptr) EngineFrame::sed->sendPrivateMessage(vip->getID(), text);
}

const std::shared_ptr<VIP>& VIPChannel::getVIP() const { return vip; }

}  // namespace quilmar::client::chat
