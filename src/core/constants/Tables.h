#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quilmar::core::constants {

// Range-checked reading of the constant tables, for indexes that come from the
// server or from data files: an index outside the table gives the neutral value
// (0, empty text) and the caller decides whether to log.
class Tables {
public:
    template <typename T, size_t N>
    static constexpr T at(const std::array<T, N>& table, int64_t index) {
        if (!contains(table, index)) return T{};
        return table[static_cast<size_t>(index)];
    }

    template <typename T, size_t N>
    static constexpr bool contains(const std::array<T, N>&, int64_t index) {
        return index >= 0 && static_cast<uint64_t>(index) < N;
    }
};

}  // namespace quilmar::core::constants
