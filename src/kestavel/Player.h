#pragma once

#include "kestavel/Character.h"

namespace zun::kestavel {

// The local player.
class Player : public Character {};

}  // namespace zun::kestavel
