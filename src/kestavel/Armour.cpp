/*
 * Holds an item's defence per damage kind: shop items read theirs from their type at construction,
 * others start at zero and are set through setDefense.
 */
#include "kestavel/Armour.h"

#include <string>

#include "core/constants/Tables.h"
#include "kestavel/TypeKeys.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::constants::FightvectorConstants;
using quilmar::core::constants::Tables;

Armour::Armour(int64_t id, int16_t type) : Item(id, type) {
    // Non-shop items skip the required keys, so their defences stay zero until set.
    if (!isShopItem()) return;
    for (int32_t kind = 0; kind < FightvectorConstants::SIZE; ++kind) {
        defense[static_cast<size_t>(kind)] = TypeKeys::requiredShort(type, FightvectorConstants::getDefenseName(kind));
    }
}

void Armour::setDefense(int32_t kind, float value) {
    if (!Tables::contains(defense, kind)) {
        zun::tools::Logger::println("Armour.setDefense: object " + std::to_string(id) + " has no damage kind " +
                                        std::to_string(kind),
                                    zun::tools::Logger::WARNING);
        return;
    }
    defense[static_cast<size_t>(kind)] = value;
}

float Armour::getDefense(int32_t kind) const { return Tables::at(defense, kind); }

}  // namespace zun::kestavel
