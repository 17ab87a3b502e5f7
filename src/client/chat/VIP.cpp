/*
 * Maps a friend's status to the entry's text colour, both at construction and on every setStatus.
 * It keeps the id, name and status that the friends list uses to look entries up.
 */
#include "client/chat/VIP.h"

#include "client/GUIConstants.h"
#include "core/VIPStatus.h"

namespace quilmar::client::chat {

using quilmar::core::VIPStatus;

VIP::VIP(int64_t id, const std::string& name, int8_t status)
    : KWDualButton(name, false, GUIConstants::CLOSE_GFX_SMALL(), true), id(id), name(name), status(status) {
    setBgColor(0x897B7D89u);
    setBorder(GUIConstants::BLACK_LINE_BORDER());
    setFgColor(colorOf(status));
}

uint32_t VIP::colorOf(int8_t status) {
    switch (status) {
        case VIPStatus::NOT_LOGGED_IN:
            return FG_NOT_LOGGED_ON;
        case VIPStatus::NOT_CONFIRMED:
            return FG_NOT_CONFIRMED;
        case VIPStatus::CONFIRMED:
            return FG_LOGGED_ON;
        default:
            // Any status outside the three known values falls through to opaque white.
            return 0xFFFFFFFFu;
    }
}

int64_t VIP::getID() const { return id; }
const std::string& VIP::getName() const { return name; }
int8_t VIP::getStatus() const { return status; }

void VIP::setStatus(int8_t newStatus) {
    status = newStatus;
    setFgColor(colorOf(newStatus));
}

// NOT_CONFIRMED counts as not logged on, so only confirmed friends can open a private tab.
bool VIP::isLoggedOn() const { return status == VIPStatus::CONFIRMED; }

}  // namespace quilmar::client::chat
