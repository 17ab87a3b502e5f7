#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/constants/FightvectorConstants.h"
#include "core/interfaces/WeaponInterface.h"
#include "kestavel/Item.h"

namespace zun::kestavel {

// A wielded weapon with one offence value per damage kind. Objects in the world
// learn their offences from the server; shop items show the type's values.
class Weapon : public Item, public virtual quilmar::core::interfaces::WeaponInterface {
public:
    using Offense = std::array<float, quilmar::core::constants::FightvectorConstants::SIZE>;

    // Reads "secondplayerslot" and, for shop items, the eight offence keys
    // (all required then); throws when a value is missing or does not parse.
    Weapon(int64_t id, int16_t type);

    bool isWeapon() const override { return true; }
    bool isArmour() const override { return false; }
    bool isDistanceWeapon() const override { return false; }

    // A kind outside the damage kinds is logged and ignored.
    virtual void setOffense(int32_t kind, float value);
    virtual const Offense& getOffense() const { return offense; }
    // 0 for a kind outside the damage kinds.
    virtual float getOffense(int32_t kind) const;
    // The weapon also occupies further character slots.
    virtual bool isTwoHanded() const { return secondSlots.has_value(); }
    const std::vector<int8_t>* getSecondSlots() const override { return secondSlots ? &*secondSlots : nullptr; }
    // The slot is one of the further slots of a two-handed weapon.
    virtual bool requiresSlot(int32_t slot) const;

protected:
    Offense offense{};
    std::optional<std::vector<int8_t>> secondSlots;
};

}  // namespace zun::kestavel
