#pragma once

#include <cstdint>

namespace quilmar::core::constants {

// The server's answers to a logout request.
class LogoutConstants {
public:
    static constexpr int8_t EXIT = 0;       // logout granted
    static constexpr int8_t IN_BATTLE = 1;  // refused during or right after a fight

    LogoutConstants() = delete;
};

}  // namespace quilmar::core::constants
