#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/constants/HitPointsConstants.h"
#include "kestavel/Character.h"

namespace zun::kestavel {

// A creature of the world with hit point maxima and labels by body region.
class Animal : public Character {
public:
    static constexpr int16_t NO_SPAWN_GROUP = -1;
    static constexpr int16_t NO_QUEST = -1;

    // Reads the six required hit point maxima, the optional region labels and
    // "isAttackable".
    Animal(int64_t id, int16_t type);

    bool isAnimal() const override { return true; }

    // The maximum of a body region; 0 for a region outside the six.
    virtual int16_t getMaxHitpoints(int32_t zone) const;
    // The sum of the six maxima, as a 16-bit value.
    virtual int16_t getMaxHitpoints() const;
    virtual bool isAttackable() const { return attackable; }
    // The label of a body region; absent when the type has none or the region is outside the six.
    virtual std::optional<std::string> getLabel(int32_t zone) const;
    virtual int16_t getSpawnGroupId() const { return spawnGroupID; }
    virtual void setSpawnGroupId(int16_t group) { spawnGroupID = group; }

    // A new animal of the same type and quantity with this one's speed and spawn group.
    ItemPtr copy() const override;

protected:
    std::array<int16_t, quilmar::core::constants::HitPointsConstants::REGIONS> maxHP{};
    std::array<std::optional<std::string>, quilmar::core::constants::HitPointsConstants::REGIONS> labels;
    bool attackable = false;
    int16_t spawnGroupID = NO_SPAWN_GROUP;
};

}  // namespace zun::kestavel
