#pragma once

#include <array>
#include <cstdint>

#include "core/constants/FightvectorConstants.h"
#include "kestavel/Item.h"

namespace zun::kestavel {

// Worn protection with one defence value per damage kind. Objects in the world
// learn their defences from the server; shop items show the type's values.
class Armour : public Item {
public:
    using Defense = std::array<float, quilmar::core::constants::FightvectorConstants::SIZE>;

    // Reads the eight defence keys for shop items (all required then).
    Armour(int64_t id, int16_t type);

    bool isArmour() const override { return true; }

    // A kind outside the damage kinds is logged and ignored.
    virtual void setDefense(int32_t kind, float value);
    // 0 for a kind outside the damage kinds.
    virtual float getDefense(int32_t kind) const;

protected:
    Defense defense{};
};

}  // namespace zun::kestavel
