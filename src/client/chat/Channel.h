#pragma once

#include <cstdint>
#include <string>

#include "gui/KWButton.h"

namespace quilmar::client::chat {

// A button of the channel list naming one of the server's chat channels.
class Channel : public zun::gui::KWButton {
public:
    Channel(const std::string& name, int8_t channel);

    virtual const std::string& getName() const;
    virtual int8_t getChannel() const;

private:
    int8_t channel;
    std::string name;
};

}  // namespace quilmar::client::chat
