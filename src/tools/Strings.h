#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zun::tools {

class Strings {
public:
    Strings() = delete;

    // Index of the first entry equal to text, or -1.
    static int32_t getPatternIndex(std::span<const std::string> patterns, std::string_view text);
};

}  // namespace zun::tools
