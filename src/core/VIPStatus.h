#pragma once

#include <cstdint>

namespace quilmar::core {

// Friend-list states as the server sends them.
class VIPStatus {
public:
    static constexpr int8_t NOT_LOGGED_IN = 0;
    static constexpr int8_t NOT_CONFIRMED = 1;
    static constexpr int8_t CONFIRMED = 2;

    VIPStatus() = delete;
};

}  // namespace quilmar::core
