#pragma once

#include <cstdint>

#include "core/interfaces/SkillInterface.h"
#include "core/lists/TypeSortedInterface.h"
#include "kestavel/Stat.h"

namespace zun::kestavel {

// One skill of the player: a stat of a skill type, with its energy. Sorted by type.
class Skill : public Stat,
              public quilmar::core::interfaces::SkillInterface,
              public quilmar::core::lists::TypeSortedInterface {
public:
    Skill(int16_t type, int32_t level, int32_t exp, int32_t max, int32_t energy)
        : Stat(level, exp, max), type(type), energy(energy) {}

    void setSkill(int32_t newLevel, int32_t newExp, int32_t newMax, int32_t newEnergy) {
        setStat(newLevel, newExp, newMax);
        energy = newEnergy;
    }
    int16_t getType() const override { return type; }
    int32_t getLevel() const override { return level; }
    int32_t getEnergy() const { return energy; }

private:
    int16_t type;
    int32_t energy;
};

}  // namespace zun::kestavel
