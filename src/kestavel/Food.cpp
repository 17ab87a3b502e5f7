/*
 * Builds a Food item whose nutrient value comes from its type's "nutrientValue" key.
 */
#include "kestavel/Food.h"

#include "kestavel/TypeKeys.h"

namespace zun::kestavel {

Food::Food(int64_t id, int16_t type) : Item(id, type), nutrientValue(TypeKeys::requiredInt(type, "nutrientValue")) {}

}  // namespace zun::kestavel
