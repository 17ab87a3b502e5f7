#pragma once

#include <cstdint>

namespace quilmar::core::constants {

// Price kinds of a price request and the merchant's answers in place of a price.
class NpcConstants {
public:
    static constexpr int32_t SELL_PRICE = 0;
    static constexpr int32_t BUY_PRICE = 1;  // the merchant buys the player's item
    static constexpr int32_t IDENTIFY_PRICE = 2;
    static constexpr int32_t REPAIR_PRICE = 3;

    static constexpr int32_t NOT_AVAILABLE = -1;       // the merchant refuses that deal
    static constexpr int32_t NOTHING_TO_REPAIR = -99;  // the item needs no repair

    NpcConstants() = delete;
};

}  // namespace quilmar::core::constants
