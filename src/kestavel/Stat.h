#pragma once

#include <cstdint>

namespace zun::kestavel {

// One of the player's six stats (StatConstants): level and experience.
class Stat {
public:
    Stat(int32_t level, int32_t exp, int32_t maxExp) : level(level), exp(exp), maxExp(maxExp) {}
    virtual ~Stat() = default;

    void setStat(int32_t newLevel, int32_t newExp, int32_t newMaxExp) {
        level = newLevel;
        exp = newExp;
        maxExp = newMaxExp;
    }
    int32_t getLevel() const { return level; }
    int32_t getExp() const { return exp; }
    int32_t getMaxExp() const { return maxExp; }

protected:
    int32_t level;
    int32_t exp;
    int32_t maxExp;
};

}  // namespace zun::kestavel
