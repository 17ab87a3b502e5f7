/*
 * Builds weapon items from their type data and keeps one offence value per damage kind. The
 * constructor reads the second-slot list for every weapon but fills offence from the type keys
 * only for shop items, so other weapons hold zeros until setOffense writes them. Reads and writes
 * of a kind go through the Tables range checks, so an out-of-range kind never indexes the array.
 */
#include "kestavel/Weapon.h"

#include <algorithm>
#include <string>

#include "core/CharacterSlots.h"
#include "core/constants/Tables.h"
#include "kestavel/ItemType.h"
#include "kestavel/TypeKeys.h"
#include "tools/Logger.h"

namespace zun::kestavel {

using quilmar::core::constants::FightvectorConstants;
using quilmar::core::constants::Tables;

Weapon::Weapon(int64_t id, int16_t type) : Item(id, type) {
    // Without this key secondSlots stays empty, so isTwoHanded is false and requiresSlot answers
    // false for every slot.
    if (std::optional<std::string> slots = ItemType::getTypeText(type, "secondplayerslot")) {
        secondSlots = quilmar::core::CharacterSlots::parseSlots(*slots);
    }
    if (isShopItem()) {
        for (int32_t kind = 0; kind < FightvectorConstants::SIZE; ++kind) {
            offense[static_cast<size_t>(kind)] =
                TypeKeys::requiredShort(type, FightvectorConstants::getOffenseName(kind));
        }
    }
}

void Weapon::setOffense(int32_t kind, float value) {
    if (!Tables::contains(offense, kind)) {
        zun::tools::Logger::println("Weapon.setOffense: object " + std::to_string(id) + " has no damage kind " +
                                        std::to_string(kind),
                                    zun::tools::Logger::WARNING);
        return;
    }
    offense[static_cast<size_t>(kind)] = value;
}

float Weapon::getOffense(int32_t kind) const { return Tables::at(offense, kind); }

bool Weapon::requiresSlot(int32_t slot) const {
    // With no second slots no slot is required; otherwise the answer comes from a linear search of
    // the parsed slots.
    return secondSlots && std::find(secondSlots->begin(), secondSlots->end(), slot) != secondSlots->end();
}

}  // namespace zun::kestavel
