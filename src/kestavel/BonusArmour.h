#pragma once

#include "kestavel/Armour.h"

namespace zun::kestavel {

// Armour that carries a bonus; the bonus is the server's.
class BonusArmour : public Armour {
public:
    using Armour::Armour;
};

}  // namespace zun::kestavel
