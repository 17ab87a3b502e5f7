/*
 * An Item that answers true to isPotion.
 */
#pragma once

#include "kestavel/Item.h"

namespace zun::kestavel {

// A potion.
class Potion : public Item {
public:
    using Item::Item;

    bool isPotion() const override { return true; }
};

}  // namespace zun::kestavel
