#pragma once

#include "kestavel/Item.h"

namespace zun::kestavel {

// A book.
class Book : public Item {
public:
    using Item::Item;

    bool isBook() const override { return true; }
};

}  // namespace zun::kestavel
