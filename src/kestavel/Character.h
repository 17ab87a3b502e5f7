#pragma once

#include "kestavel/Item.h"

namespace zun::kestavel {

// A living being of the world.
class Character : public Item {
public:
    using Item::Item;
    Character() = default;
};

}  // namespace zun::kestavel
