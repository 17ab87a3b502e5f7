#pragma once

#include "kestavel/Item.h"

namespace zun::kestavel {

// A living being of the world.
class Character : public Item {};

}  // namespace zun::kestavel
