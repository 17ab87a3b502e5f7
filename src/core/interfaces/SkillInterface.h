#pragma once

#include <cstdint>

namespace quilmar::core::interfaces {

// A player's skill.
class SkillInterface {
public:
    virtual ~SkillInterface() = default;
    virtual int32_t getLevel() const = 0;
};

}  // namespace quilmar::core::interfaces
