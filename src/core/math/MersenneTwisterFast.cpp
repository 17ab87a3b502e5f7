/*
 * Implements MT19937: seeding by one word or by an array, regeneration of the 624-word state in
 * one pass, tempering, and conversions to floats, doubles, bounded ints and longs, bytes, booleans
 * and Gaussians. Each public draw takes the recursive lock and then calls nextWord, which expects
 * the lock held. The lock is recursive because nextLong(n) and nextGaussian call other locking
 * draws while holding it. mti counts the words already used: reaching N makes the next draw
 * regenerate, and seeding sets it to N and clears the cached Gaussian.
 */
#include "core/math/MersenneTwisterFast.h"

#include <algorithm>
#include <cmath>

#include "tools/Clock.h"
#include "tools/Exception.h"

namespace quilmar::core::math {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

constexpr const char* N_MUST_BE_POSITIVE = "n must be positive";
constexpr const char* BAD_PROBABILITY = "probability must be between 0.0 and 1.0 inclusive.";

}  // namespace

// Two generators made in the same millisecond produce the same sequence.
MersenneTwisterFast::MersenneTwisterFast() : MersenneTwisterFast(zun::tools::Clock::currentTimeMillis()) {}

MersenneTwisterFast::MersenneTwisterFast(int64_t seed) { setSeed(seed); }

MersenneTwisterFast::MersenneTwisterFast(const std::vector<int32_t>& array) { setSeed(array); }

void MersenneTwisterFast::setSeed(int64_t seed) {
    Guard guard(lock);
    // Only the low 32 bits count: seeds 5 and 2^32 + 5 give the same state.
    setSeedLocked(static_cast<uint32_t>(static_cast<uint64_t>(seed)));
}

void MersenneTwisterFast::setSeedLocked(uint32_t seed) {
    haveNextNextGaussian = false;
    // mag01[y & 1] adds MATRIX_A only for odd y, without a branch.
    mag01 = {0u, MATRIX_A};
    mt[0] = seed;
    for (int32_t i = 1; i < N; ++i) {
        uint32_t previous = mt[static_cast<size_t>(i - 1)];
        // Unsigned arithmetic wraps modulo 2^32, as the recurrence requires.
        mt[static_cast<size_t>(i)] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
    }
    // The first draw after seeding regenerates the whole state before using it.
    mti = N;
}

void MersenneTwisterFast::setSeed(const std::vector<int32_t>& array) {
    // The empty check comes before locking, so a refused array leaves the state unchanged.
    if (array.empty()) throw zun::tools::IllegalArgumentException("array must not be empty");
    Guard guard(lock);
    setSeedLocked(19650218u);
    size_t length = array.size();
    size_t i = 1;
    size_t j = 0;
    // max(N, length) steps use every key word and touch every state word at least once.
    size_t k = std::max(static_cast<size_t>(N), length);
    for (; k != 0; --k) {
        uint32_t previous = mt[i - 1];
        mt[i] = (mt[i] ^ ((previous ^ (previous >> 30)) * 1664525u)) + static_cast<uint32_t>(array[j]) +
                static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= static_cast<size_t>(N)) {
            // On wrap-around mt[0] takes the last word, so the chain continues from it.
            mt[0] = mt[N - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (k = N - 1; k != 0; --k) {
        uint32_t previous = mt[i - 1];
        mt[i] = (mt[i] ^ ((previous ^ (previous >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= static_cast<size_t>(N)) {
            mt[0] = mt[N - 1];
            i = 1;
        }
    }
    // Setting the top bit keeps the state from being all zero.
    mt[0] = 0x80000000u;
}

uint32_t MersenneTwisterFast::nextWord() {
    if (mti >= N) {
        int32_t kk = 0;
        uint32_t y;
        // The first N - M words mix with words M ahead that are not yet regenerated.
        for (; kk < N - M; ++kk) {
            y = (mt[kk] & UPPER_MASK) | (mt[kk + 1] & LOWER_MASK);
            mt[kk] = mt[kk + M] ^ (y >> 1) ^ mag01[y & 1u];
        }
        for (; kk < N - 1; ++kk) {
            y = (mt[kk] & UPPER_MASK) | (mt[kk + 1] & LOWER_MASK);
            // M - N is negative: these words mix with already regenerated words near the start.
            mt[kk] = mt[kk + (M - N)] ^ (y >> 1) ^ mag01[y & 1u];
        }
        y = (mt[N - 1] & UPPER_MASK) | (mt[0] & LOWER_MASK);
        mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ mag01[y & 1u];
        mti = 0;
    }
    uint32_t y = mt[static_cast<size_t>(mti++)];
    // Tempering improves the distribution of the raw state word.
    y ^= y >> 11;
    y ^= (y << 7) & TEMPERING_MASK_B;
    y ^= (y << 15) & TEMPERING_MASK_C;
    y ^= y >> 18;
    return y;
}

float MersenneTwisterFast::nextFloat() {
    Guard guard(lock);
    // Keeps the top 24 bits, which a float holds exactly; the largest result is (2^24 - 1) / 2^24,
    // below 1.
    return static_cast<float>(nextWord() >> 8) / static_cast<float>(1 << 24);
}

double MersenneTwisterFast::nextDouble() {
    Guard guard(lock);
    uint32_t y1 = nextWord();
    uint32_t y2 = nextWord();
    // 26 bits of y1 and 27 of y2 make a 53-bit integer, exact in a double, scaled into [0, 1).
    return (static_cast<double>(static_cast<uint64_t>(y1 >> 6) << 27) + static_cast<double>(y2 >> 5)) /
           static_cast<double>(uint64_t{1} << 53);
}

int32_t MersenneTwisterFast::nextInt() {
    Guard guard(lock);
    return static_cast<int32_t>(nextWord());
}

int32_t MersenneTwisterFast::nextInt(int32_t n) {
    if (n <= 0) throw zun::tools::IllegalArgumentException(N_MUST_BE_POSITIVE);
    Guard guard(lock);
    // n & -n isolates the lowest set bit, so equality means n is a power of two. Worked: n = 8
    // keeps the top 3 of the 31 bits, with no redraw.
    if ((n & -n) == n) {
        int64_t bits = static_cast<int64_t>(nextWord() >> 1);
        return static_cast<int32_t>((static_cast<int64_t>(n) * bits) >> 31);
    }
    int32_t bits;
    int32_t value;
    do {
        bits = static_cast<int32_t>(nextWord() >> 1);
        value = bits % n;
        // Redraw while bits - value + (n - 1) overflows past the largest int.
    } while (static_cast<int64_t>(bits) - value + (n - 1) > INT32_MAX);
    return value;
}

int64_t MersenneTwisterFast::nextLong() {
    Guard guard(lock);
    uint32_t y1 = nextWord();
    uint32_t y2 = nextWord();
    // The second word is taken as a signed int, so it is sign-extended.
    uint64_t high = static_cast<uint64_t>(y1) << 32;
    // Sign extension subtracts 2^32 from high when y2's top bit is set. Worked: y1 = 1 and y2 =
    // 0xFFFFFFFF give 2^32 - 1.
    uint64_t low = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(y2)));
    return static_cast<int64_t>(high + low);
}

int64_t MersenneTwisterFast::nextLong(int64_t n) {
    if (n <= 0) throw zun::tools::IllegalArgumentException(N_MUST_BE_POSITIVE);
    Guard guard(lock);
    int64_t bits;
    int64_t value;
    do {
        // Shifting the unsigned value gives 63 non-negative bits.
        bits = static_cast<int64_t>(static_cast<uint64_t>(nextLong()) >> 1);
        value = bits % n;
        // bits - value >= 0, so the sum overflows exactly when it exceeds the largest long.
    } while (static_cast<uint64_t>(bits - value) + static_cast<uint64_t>(n - 1) > static_cast<uint64_t>(INT64_MAX));
    return value;
}

int16_t MersenneTwisterFast::nextShort() {
    Guard guard(lock);
    // The top 16 bits; nextChar keeps the same bits unsigned, and nextByte the top 8.
    return static_cast<int16_t>(nextWord() >> 16);
}

uint16_t MersenneTwisterFast::nextChar() {
    Guard guard(lock);
    return static_cast<uint16_t>(nextWord() >> 16);
}

int8_t MersenneTwisterFast::nextByte() {
    Guard guard(lock);
    return static_cast<int8_t>(nextWord() >> 24);
}

void MersenneTwisterFast::nextBytes(std::vector<int8_t>& bytes) {
    Guard guard(lock);
    // Each element takes one whole word in order, never several bytes from one word.
    for (int8_t& b : bytes) b = static_cast<int8_t>(nextWord() >> 24);
}

bool MersenneTwisterFast::nextBoolean() {
    Guard guard(lock);
    return (nextWord() >> 31) != 0;
}

bool MersenneTwisterFast::nextBoolean(float probability) {
    if (probability < 0.0f || probability > 1.0f) throw zun::tools::IllegalArgumentException(BAD_PROBABILITY);
    // The edge probabilities return without drawing, so the sequence does not advance.
    if (probability == 0.0f) return false;
    if (probability == 1.0f) return true;
    return nextFloat() < probability;
}

bool MersenneTwisterFast::nextBoolean(double probability) {
    if (probability < 0.0 || probability > 1.0) throw zun::tools::IllegalArgumentException(BAD_PROBABILITY);
    if (probability == 0.0) return false;
    if (probability == 1.0) return true;
    return nextDouble() < probability;
}

double MersenneTwisterFast::nextGaussian() {
    Guard guard(lock);
    // Every second call returns the value cached by the previous one and draws nothing.
    if (haveNextNextGaussian) {
        haveNextNextGaussian = false;
        return nextNextGaussian;
    }
    double v1;
    double v2;
    double s;
    do {
        v1 = 2 * nextDouble() - 1;
        v2 = 2 * nextDouble() - 1;
        s = v1 * v1 + v2 * v2;
    } while (s >= 1 || s == 0);
    // Both v1 * multiplier and v2 * multiplier are independent standard normals; the second is
    // kept for the next call.
    double multiplier = std::sqrt(-2 * std::log(s) / s);
    nextNextGaussian = v2 * multiplier;
    haveNextNextGaussian = true;
    return v1 * multiplier;
}

}  // namespace quilmar::core::math
