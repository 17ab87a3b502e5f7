/*
 * Gives a creature's loot to one winner for a delay measured on the engine clock Map::now, after
 * which anyone may open it. setWinner restarts the delay, getRestSeconds reports the time left and
 * isOpenable applies the rule.
 */
#include "kestavel/LootContainer.h"

#include "core/interfaces/PlayerInterface.h"
#include "kestavel/Map.h"

namespace zun::kestavel {

LootContainer::LootContainer(int64_t id, int16_t type, int64_t winnerId, int32_t delay) : Container(id, type) {
    setWinner(winnerId, delay);
}

void LootContainer::setWinner(int64_t winner, int32_t delayMs) {
    winnerId = winner;
    delay = delayMs;
    birthDate = Map::now;
}

int32_t LootContainer::getRestSeconds() const {
    // The rest is taken in 32-bit arithmetic, wrapping as the clock values are cut.
    auto rest = static_cast<int32_t>(static_cast<uint32_t>(delay) + static_cast<uint32_t>(birthDate) -
                                     static_cast<uint32_t>(Map::now));
    // Example: delay 5000, birth 1000, now 3500 leaves 2500 ms, which rounds up to (2500 + 999) /
    // 1000 = 3 seconds.
    if (rest < 0) return 0;
    return static_cast<int32_t>((static_cast<int64_t>(rest) + 999) / 1000);
}

bool LootContainer::isOpenable(const quilmar::core::interfaces::PlayerInterface& player) const {
    // The winner may open it at any time.
    if (player.getID() == winnerId) return true;
    int64_t end = 0;
    // If birth + delay overflows, a positive delay means an end past every clock value (never
    // openable yet), and a negative one means an end before every clock value (openable).
    if (__builtin_add_overflow(birthDate, static_cast<int64_t>(delay), &end)) return delay < 0;
    return Map::now > end;
}

}  // namespace zun::kestavel
