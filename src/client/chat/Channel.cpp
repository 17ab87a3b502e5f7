/*
 * A chat-list button that keeps its label and server channel number, drawn white on grey and
 * left-aligned.
 */
#include "client/chat/Channel.h"

namespace quilmar::client::chat {

Channel::Channel(const std::string& name, int8_t channel) : KWButton(name), channel(channel), name(name) {
    setBgColor(0xFF66666Bu);
    setFgColor(0xFFFFFFFFu);
    setHorizontalAlignment(LEFT_ALIGN);
}

const std::string& Channel::getName() const { return name; }
int8_t Channel::getChannel() const { return channel; }

}  // namespace quilmar::client::chat
