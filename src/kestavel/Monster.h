#pragma once

#include "kestavel/Animal.h"

namespace zun::kestavel {

// A hostile animal.
class Monster : public Animal {
public:
    using Animal::Animal;

    bool isMonster() const override { return true; }
};

}  // namespace zun::kestavel
