#pragma once

#include "core/interfaces/ItemInterface.h"

namespace quilmar::core::interfaces {

// Marks characters: players, non-player characters and animals.
class CharacterInterface : public virtual ItemInterface {};

}  // namespace quilmar::core::interfaces
