#pragma once

#include "kestavel/Item.h"

namespace zun::kestavel {

// An object that carries a bonus; the bonus is the server's (isBonusItem stays false).
class BonusItem : public Item {
public:
    using Item::Item;
};

}  // namespace zun::kestavel
