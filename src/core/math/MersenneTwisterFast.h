#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quilmar::core::math {

// The MT19937 pseudo-random generator with its published constants and
// tempering. Every public operation holds the generator's own re-entrant lock.
class MersenneTwisterFast {
public:
    static constexpr int32_t N = 624;
    static constexpr int32_t M = 397;
    static constexpr uint32_t MATRIX_A = 0x9908B0DFu;
    static constexpr uint32_t UPPER_MASK = 0x80000000u;
    static constexpr uint32_t LOWER_MASK = 0x7FFFFFFFu;
    static constexpr uint32_t TEMPERING_MASK_B = 0x9D2C5680u;
    static constexpr uint32_t TEMPERING_MASK_C = 0xEFC60000u;

    // Seeded with the wall clock in milliseconds.
    MersenneTwisterFast();
    explicit MersenneTwisterFast(int64_t seed);
    // Seeded by MT19937's array initialisation; an empty array is refused
    // with an IllegalArgumentException.
    explicit MersenneTwisterFast(const std::vector<int32_t>& array);
    MersenneTwisterFast(const MersenneTwisterFast&) = delete;
    MersenneTwisterFast& operator=(const MersenneTwisterFast&) = delete;

    // MT19937's initialisation by one seed (the low 32 bits of seed).
    void setSeed(int64_t seed);
    // MT19937's initialisation by an array; an empty array is refused.
    void setSeed(const std::vector<int32_t>& array);

    // [0, 1): the tempered word shifted right by 8, times 2^-24.
    float nextFloat();
    // [0, 1): two words, ((y1 >>> 6) * 2^27 + (y2 >>> 5)) * 2^-53.
    double nextDouble();
    int32_t nextInt();
    // Uniform in [0, n); n <= 0 raises IllegalArgumentException "n must be positive".
    int32_t nextInt(int32_t n);
    int64_t nextLong();
    // Uniform in [0, n); n <= 0 raises IllegalArgumentException "n must be positive".
    int64_t nextLong(int64_t n);
    int16_t nextShort();
    uint16_t nextChar();
    int8_t nextByte();
    void nextBytes(std::vector<int8_t>& bytes);
    bool nextBoolean();
    // 0 gives false and 1 true without drawing; outside [0, 1] raises
    // IllegalArgumentException.
    bool nextBoolean(float probability);
    bool nextBoolean(double probability);
    // Standard normal by the polar method; the second value of a pair is cached.
    double nextGaussian();

private:
    // The next tempered 32-bit word; the caller holds the lock.
    uint32_t nextWord();
    void setSeedLocked(uint32_t seed);

    std::array<uint32_t, N> mt{};
    int32_t mti = N + 1;
    std::array<uint32_t, 2> mag01{0u, MATRIX_A};
    // The second value of a Gaussian pair and whether it is valid.
    double nextNextGaussian = 0.0;
    bool haveNextNextGaussian = false;
    mutable std::recursive_mutex lock;
};

}  // namespace quilmar::core::math
