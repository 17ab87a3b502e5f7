#pragma once

#include <string>
#include <utility>

namespace quilmar::core {

// One entry of the player message table: its text and whether the client shows it.
class MessageHelper {
public:
    MessageHelper(std::string msg, bool show) : msg(std::move(msg)), shown(show) {}

    const std::string& getMessage() const { return msg; }
    bool show() const { return shown; }

private:
    std::string msg;
    bool shown;
};

}  // namespace quilmar::core
