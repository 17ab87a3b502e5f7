#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/constants/FightvectorConstants.h"
#include "kestavel/magic/MagicType.h"

namespace zun::kestavel::magic {

// An attack spell: the projectile shown on its way, the radius it hits and
// its damage by fight kind. Never cast on NPCs nor on creatures that may not be attacked.
class Fight : public MagicType {
public:
    // The projectile type when the file names none.
    static constexpr int16_t NO_BULLET = -32768;
    using OffenceValues = std::array<int16_t, quilmar::core::constants::FightvectorConstants::SIZE>;

    // Reads "bullet" (optional), "radius" and the eight "offence_*" values.
    explicit Fight(const quilmar::core::util::TypeEntry& entry);

    using MagicType::conjure;
    // NO_FIGHT_ON_NPC, ANIMAL_NOT_ATTACKABLE, then the checks of every spell on an item.
    int32_t conjure(const Player& player, const Item& item) const override;

    int16_t getBulletType() const { return bullet; }
    int16_t getRadius() const { return radius; }
    const OffenceValues& getOffenceValues() const { return offenceValues; }

    std::string getClassName() const override { return "zun.kestavel.magic.Fight"; }

private:
    int16_t bullet = NO_BULLET;
    int16_t radius = 0;
    OffenceValues offenceValues{};
};

}  // namespace zun::kestavel::magic
