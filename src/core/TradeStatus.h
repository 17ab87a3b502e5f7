#pragma once

#include <cstdint>
#include <limits>

namespace quilmar::core {

// Trade states as the server sends them.
class TradeStatus {
public:
    static constexpr int8_t NO_OK = 0;  // nobody has confirmed
    static constexpr int8_t SINGLE_OK = 1;
    static constexpr int8_t DOUBLE_OK = 2;
    static constexpr int8_t SINGLE_FINISH = 3;

    // The object id that stands for no trade partner.
    static constexpr int64_t NO_TRADE_PARTNER = std::numeric_limits<int64_t>::min();

    TradeStatus() = delete;
};

}  // namespace quilmar::core
