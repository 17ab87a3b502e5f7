#pragma once

#include "kestavel/Weapon.h"

namespace zun::kestavel {

// Ammunition for a distance weapon.
class Ammo : public Weapon {
public:
    using Weapon::Weapon;

    bool isAmmo() const override { return true; }
    bool isWeapon() const override { return false; }
    bool isArmour() const override { return false; }
};

}  // namespace zun::kestavel
