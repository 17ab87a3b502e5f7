#pragma once

#include <cstdint>

namespace quilmar::core::lists {

// An object kept in an IDSortedList: its key is a signed 64-bit id.
class IDSortedInterface {
public:
    virtual ~IDSortedInterface() = default;
    virtual int64_t getID() const = 0;
};

}  // namespace quilmar::core::lists
