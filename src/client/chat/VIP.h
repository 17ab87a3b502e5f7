#pragma once

#include <cstdint>
#include <string>

#include "gui/KWDualButton.h"

namespace quilmar::client::chat {

// One entry of the friends list: the friend's name on a plain button with a
// close part, its text coloured by the friend's status.
class VIP : public zun::gui::KWDualButton {
public:
    static constexpr uint32_t FG_LOGGED_ON = 0xFF007000u;
    static constexpr uint32_t FG_NOT_LOGGED_ON = 0xFF700000u;
    static constexpr uint32_t FG_NOT_CONFIRMED = 0xFF707000u;

    VIP(int64_t id, const std::string& name, int8_t status);

    // The text colour of a status; an unknown status is white.
    static uint32_t colorOf(int8_t status);

    virtual int64_t getID() const;
    virtual const std::string& getName() const;
    virtual int8_t getStatus() const;
    // Stores the status and recolours the text.
    virtual void setStatus(int8_t status);
    // Exactly when the status is CONFIRMED.
    virtual bool isLoggedOn() const;

private:
    int64_t id;
    std::string name;
    int8_t status;
};

}  // namespace quilmar::client::chat
