#pragma once

#include <cstdint>

#include "kestavel/Item.h"

namespace zun::kestavel {

// Something to eat.
class Food : public Item {
public:
    // Reads the required "nutrientValue".
    Food(int64_t id, int16_t type);

    bool isFood() const override { return true; }
    virtual int32_t getNutrientValue() const { return nutrientValue; }

protected:
    int32_t nutrientValue;
};

}  // namespace zun::kestavel
