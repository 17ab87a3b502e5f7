#pragma once

#include <cstdint>

namespace zun::image {

// A small 48-bit linear congruential generator (multiplier 0x5DEECE66D,
// increment 11), enough for the reproducible noise of the tile blends.
class Rand48 {
public:
    explicit Rand48(int64_t seed = 0) { setSeed(seed); }

    void setSeed(int64_t seed) { state = (static_cast<uint64_t>(seed) ^ MULTIPLIER) & MASK; }
    // The top bits (1 to 32) of the next state.
    int32_t next(int bits) {
        state = (state * MULTIPLIER + INCREMENT) & MASK;
        return static_cast<int32_t>(static_cast<uint32_t>(state >> (48 - bits)));
    }
    // Uniform in [0, 1).
    float nextFloat() { return static_cast<float>(next(24)) / static_cast<float>(1 << 24); }

private:
    static constexpr uint64_t MULTIPLIER = 0x5DEECE66Dull;
    static constexpr uint64_t INCREMENT = 0xBull;
    static constexpr uint64_t MASK = (1ull << 48) - 1;

    uint64_t state = 0;
};

}  // namespace zun::image
