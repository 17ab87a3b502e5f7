#pragma once

#include "kestavel/Weapon.h"

namespace zun::kestavel {

// A weapon that carries a bonus; the bonus is the server's.
class BonusWeapon : public Weapon {
public:
    using Weapon::Weapon;
};

}  // namespace zun::kestavel
