#pragma once

#include <cstdint>
#include <string>

namespace quilmar::core::interfaces {

// A bonus carried by an object; nothing in the client implements or calls it.
class BonusItemInterface {
public:
    virtual ~BonusItemInterface() = default;
    virtual std::string getBonusType() const = 0;
    virtual int16_t getBonusId() const = 0;
    virtual int16_t getBonusValue() const = 0;
};

}  // namespace quilmar::core::interfaces
