#pragma once

#include <cstdint>

#include "kestavel/Item.h"

namespace zun::kestavel {

// Coins of one value.
class Money : public Item {
public:
    // Reads the required "value".
    Money(int64_t id, int16_t type);

    bool isMoney() const override { return true; }
    virtual int16_t getValue() const { return value; }

protected:
    int16_t value;
};

}  // namespace zun::kestavel
