#pragma once

#include <cstdint>

namespace quilmar::core::lists {

// An object kept in a TypeSortedList: its key is a signed 16-bit type.
class TypeSortedInterface {
public:
    static constexpr int16_t NO_TYPE = 0;

    virtual ~TypeSortedInterface() = default;
    virtual int16_t getType() const = 0;
};

}  // namespace quilmar::core::lists
