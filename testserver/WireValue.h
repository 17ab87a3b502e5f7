#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace quilmar::testserver {

// One field value: any integer kind as int64_t, a float, a truth value, a text
// or a list of 32-bit integers.
using WireValue = std::variant<int64_t, float, bool, std::string, std::vector<int32_t>>;

// The value as text: integers in decimal, floats with nine significant digits,
// truth values as true or false, texts in double quotes as they are, lists as [a,b].
std::string toText(const WireValue& value);

// A decoded message: its name and values in wire order.
struct WireMessage {
    std::string name;
    std::vector<WireValue> values;
    // "NAME(v1,v2,...)".
    std::string toText() const;
};

}  // namespace quilmar::testserver
