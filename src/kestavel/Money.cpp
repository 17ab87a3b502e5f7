/*
 * Builds coins whose value comes from the type's required key.
 */
#include "kestavel/Money.h"

#include "kestavel/TypeKeys.h"

namespace zun::kestavel {

Money::Money(int64_t id, int16_t type) : Item(id, type), value(TypeKeys::requiredShort(type, "value")) {}

}  // namespace zun::kestavel
