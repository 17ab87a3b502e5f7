#pragma once

#include <cstdint>
#include <span>

namespace zun::tools {

class Arrays {
public:
    Arrays() = delete;

    // The largest value, or -2147483648 for none.
    static int32_t getMax(std::span<const int32_t> values);
};

}  // namespace zun::tools
