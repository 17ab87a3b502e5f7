/*
 * An attack spell reads its projectile, radius and per-kind offence values. Casting on an item
 * refuses NPCs and animals that cannot be attacked before running the item checks common to every
 * spell.
 */
#include "kestavel/magic/Fight.h"

#include "core/Messages.h"
#include "core/util/TypeEntry.h"
#include "kestavel/Animal.h"
#include "kestavel/Item.h"

namespace zun::kestavel::magic {

using quilmar::core::Messages;
using quilmar::core::constants::FightvectorConstants;

Fight::Fight(const quilmar::core::util::TypeEntry& entry) : MagicType(entry) {
    guard([&] {
        // "bullet" is the one optional key here. Without it, bullet keeps NO_BULLET.
        if (entry.getEntry("bullet") != nullptr) bullet = readShort(entry, "bullet");
        radius = readShort(entry, "radius");
        // There is one required key per fight kind, named by OFFENSE_NAMES at the same index. Any
        // missing key fails the whole spell.
        for (size_t kind = 0; kind < offenceValues.size(); ++kind)
            offenceValues[kind] = readShort(entry, FightvectorConstants::OFFENSE_NAMES[kind]);
    });
}

int32_t Fight::conjure(const Player& player, const Item& item) const {
    if (item.isNPC()) return Messages::NO_FIGHT_ON_NPC;
    if (item.isAnimal()) {
        // Monsters are animals too; anything that answers as an animal without
        // being one cannot be judged attackable.
        const auto* animal = dynamic_cast<const Animal*>(&item);
        if (animal == nullptr || !animal->isAttackable()) return Messages::ANIMAL_NOT_ATTACKABLE;
    }
    // This runs only after both refusals: the locItem flag, then reach within distance, then
    // reload, mana and ingredients.
    return MagicType::conjure(player, item);
}

}  // namespace zun::kestavel::magic
