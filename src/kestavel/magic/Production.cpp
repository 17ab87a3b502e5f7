/*
 * A spell built from a type entry that keeps a "product" type number and refuses to be cast on an
 * item.
 */
#include "kestavel/magic/Production.h"

#include "core/Messages.h"
#include "core/util/TypeEntry.h"

namespace zun::kestavel::magic {

Production::Production(const quilmar::core::util::TypeEntry& entry) : MagicType(entry) {
    guard([&] { product = readShort(entry, "product"); });
}

int32_t Production::conjure(const Player&, const Item&) const { return quilmar::core::Messages::NO_SPELL_ON_ITEM; }

}  // namespace zun::kestavel::magic
