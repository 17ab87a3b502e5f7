#pragma once

#include <initializer_list>
#include <string>

namespace testsupport {

// A byte string from its values, written as numbers (0x80 and above included).
inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

}  // namespace testsupport
