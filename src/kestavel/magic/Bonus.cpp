/*
 * A bonus spell reads only its duration beyond the common keys. Both targeted casts refuse at
 * once, without any reach or cost checks.
 */
#include "kestavel/magic/Bonus.h"

#include "core/Messages.h"
#include "core/util/TypeEntry.h"

namespace zun::kestavel::magic {

using quilmar::core::Messages;

Bonus::Bonus(const quilmar::core::util::TypeEntry& entry) : MagicType(entry) {
    // Inside guard, so a missing or unparsable duration frees the icon already loaded before it
    // throws.
    guard([&] { duration = readInt(entry, "duration"); });
}

int32_t Bonus::conjure(const Player&, const Item&) const { return Messages::NO_SPELL_ON_ITEM; }

int32_t Bonus::conjure(const Player&, int16_t, int16_t, int16_t, int32_t) const { return Messages::NO_SPELL_ON_MAP; }

}  // namespace zun::kestavel::magic
