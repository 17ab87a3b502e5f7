#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/lists/TypeSortedInterface.h"
#include "core/lists/TypeSortedList.h"

namespace quilmar::core::interfaces {
class PlayerInterface;
}

namespace quilmar::core::util {

// One skill requirement of a recipe or spell: a skill type with its minimum
// level, and the weight and experience it carries (0 when not given).
class SkillHelper : public lists::TypeSortedInterface {
public:
    SkillHelper(int16_t type, int16_t minSkill, int16_t weight = 0, int16_t exp = 0);

    // "type:minSkill" or "type:minSkill:weight:exp", each field trimmed and a
    // 16-bit decimal; fields after the fourth are ignored. Throws
    // IllegalArgumentException for one or three fields, NumberFormatException
    // for a field that does not parse.
    static std::shared_ptr<SkillHelper> parseSkill(std::string_view text);
    // Requirements separated by ","; each piece is trimmed and parsed by
    // parseSkill. A later requirement of a skill type replaces an earlier one.
    static lists::TypeSortedList<SkillHelper> parseSkills(std::string_view text);

    // The player's level in the skill when it has the skill at least at
    // minSkill, else -1.
    int32_t checkSkill(const interfaces::PlayerInterface& player) const;

    int16_t getType() const override { return type; }
    int16_t getMinSkill() const { return minSkill; }
    int16_t getWeight() const { return weight; }
    int16_t getExp() const { return exp; }

    // "type:minSkill", the form the recipe files are written in.
    std::string toShortString() const;
    // The short forms of skills joined by ",", in list order.
    static std::string toShortList(const lists::TypeSortedList<SkillHelper>& skills);

private:
    int16_t type;
    int16_t minSkill;
    int16_t weight;
    int16_t exp;
};

}  // namespace quilmar::core::util
