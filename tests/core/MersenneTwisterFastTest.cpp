/*
 * Checks MersenneTwisterFast word for word against std::mt19937 given the same seed. It then
 * checks how each derived value (float, double, long, short, char, byte, boolean, bounded int and
 * long, Gaussian) is built from the next one or two 32-bit words. A second std::mt19937 is drawn
 * in step with each call, so the tests fix how many words every call uses and in what order. Bad
 * arguments, seeding from the wall clock through the clock hook, array seeding and reseeding are
 * covered too.
 */
#include "core/math/MersenneTwisterFast.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/Clock.h"
#include "tools/Exception.h"

using quilmar::core::math::MersenneTwisterFast;
using zun::tools::IllegalArgumentException;

namespace {

// The raw 32-bit words of a generator, through nextInt().
uint32_t word(MersenneTwisterFast& g) { return static_cast<uint32_t>(g.nextInt()); }

}  // namespace

TEST(MersenneTwisterFastTest, MatchesTheReferenceSequenceForSeveralSeeds) {
    // This first word is checked against a fixed constant, independent of std::mt19937.
    MersenneTwisterFast first(5489);
    EXPECT_EQ(word(first), 3499211612u);

    // The list includes both ends of the 32-bit range, 0 and 0xFFFFFFFF.
    for (uint32_t seed : {5489u, 0u, 1u, 42u, 19650218u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        std::mt19937 reference(seed);
        MersenneTwisterFast g(static_cast<int64_t>(seed));
        // Past two regenerations of the state.
        for (int i = 0; i < 1500; ++i) ASSERT_EQ(word(g), reference()) << "draw " << i;
    }
}

TEST(MersenneTwisterFastTest, SeedUsesTheLow32BitsAndSetSeedRestarts) {
    // Bits above the low 32 are dropped, so this generator behaves as if seeded with 42.
    MersenneTwisterFast wide(int64_t{0x7700000000} + 42);
    std::mt19937 reference(42);
    EXPECT_EQ(word(wide), reference());

    MersenneTwisterFast a(7);
    MersenneTwisterFast b(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.nextFloat(), b.nextFloat());
    // Reseeding after ten draws restarts the sequence exactly like a fresh generator seeded with
    // 7.
    a.setSeed(7);
    MersenneTwisterFast c(7);
    EXPECT_EQ(word(a), word(c));
}

TEST(MersenneTwisterFastTest, ArraySeedMatchesTheReferenceInitialisation) {
    // First outputs of the published init_by_array({0x123, 0x234, 0x345, 0x456}) run.
    MersenneTwisterFast g(std::vector<int32_t>{0x123, 0x234, 0x345, 0x456});
    for (uint32_t expected : {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u}) {
        EXPECT_EQ(word(g), expected);
    }
    // An empty seed array is rejected.
    EXPECT_THROW(MersenneTwisterFast(std::vector<int32_t>{}), IllegalArgumentException);
}

TEST(MersenneTwisterFastTest, DefaultConstructorSeedsWithTheWallClock) {
    // The hook is needed only while the constructor runs, so it is cleared straight away. The
    // generator must then match std::mt19937 seeded with the same value.
    zun::tools::Clock::setSourceForTests([] { return int64_t{1234567}; });
    MersenneTwisterFast g;
    zun::tools::Clock::setSourceForTests(nullptr);
    std::mt19937 reference(1234567);
    EXPECT_EQ(word(g), reference());
}

TEST(MersenneTwisterFastTest, DerivedValuesFollowTheirWordRules) {
    MersenneTwisterFast g(99);
    std::mt19937 r(99);

    for (int i = 0; i < 100; ++i) {
        uint32_t y = r();
        float f = g.nextFloat();
        // The top 24 bits are scaled by 2^-24. For example, y = 0xFFFFFFFF gives 16777215 /
        // 16777216, just under 1.
        EXPECT_EQ(f, static_cast<float>(y >> 8) * (1.0f / 16777216.0f));
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
    }
    uint32_t y1 = r(), y2 = r();
    // The top 26 bits of the first word are shifted up by 27 bits and joined with the top 27 bits
    // of the second word, then divided by 2^53. The result is a 53-bit fraction in [0, 1).
    EXPECT_EQ(g.nextDouble(), (static_cast<double>(y1 >> 6) * 134217728.0 + (y2 >> 5)) / 9007199254740992.0);

    y1 = r(), y2 = r();
    // The second word is sign-extended before it is added.
    int64_t expectedLong = static_cast<int64_t>((static_cast<uint64_t>(y1) << 32) +
                                                static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(y2))));
    // For example, y2 = 0x80000000 adds -2^31, which borrows from the high half.
    EXPECT_EQ(g.nextLong(), expectedLong);

    uint32_t y = r();
    // short takes the top 16 bits as a signed value, char takes them unsigned, byte takes the top
    // 8 bits, and boolean takes the top bit. Each uses one word.
    EXPECT_EQ(g.nextShort(), static_cast<int16_t>(y >> 16));
    y = r();
    EXPECT_EQ(g.nextChar(), static_cast<uint16_t>(y >> 16));
    y = r();
    EXPECT_EQ(g.nextByte(), static_cast<int8_t>(y >> 24));
    y = r();
    EXPECT_EQ(g.nextBoolean(), (y >> 31) != 0);
    std::vector<int8_t> bytes(3);
    // One word is used per byte, and only its top 8 bits are kept.
    g.nextBytes(bytes);
    for (int8_t b : bytes) EXPECT_EQ(b, static_cast<int8_t>(r() >> 24));

    // A power of two takes the high bits; others take the remainder.
    y = r();
    // The word's top 31 bits are multiplied by 16 and shifted down by 31, which keeps their top 4
    // bits: y >> 1 = 0x7FFFFFFF gives 15.
    EXPECT_EQ(g.nextInt(16), static_cast<int32_t>((16 * static_cast<int64_t>(y >> 1)) >> 31));
    y = r();
    EXPECT_EQ(g.nextInt(1000), static_cast<int32_t>((y >> 1) % 1000));
    y = r();
    // Bound 1 is 2^0, so any word gives 0. y is still drawn to keep r in step.
    EXPECT_EQ(g.nextInt(1), 0);
}

TEST(MersenneTwisterFastTest, RangesStayInsideTheirBounds) {
    MersenneTwisterFast g(3);
    for (int i = 0; i < 2000; ++i) {
        int32_t v = g.nextInt(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        // This bound is above 2^31, so it cannot come from a single 31-bit value.
        int64_t l = g.nextLong(int64_t{3000000000});
        ASSERT_GE(l, 0);
        ASSERT_LT(l, int64_t{3000000000});
    }
    // Large bounds exercise the redraw rule without leaving the range.
    for (int i = 0; i < 2000; ++i) {
        // 0x60000000 is 1.5 * 2^30. A plain remainder of a 31-bit value would be uneven here, and
        // these draws must still stay in range.
        int32_t v = g.nextInt(0x60000000);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 0x60000000);
    }
}

TEST(MersenneTwisterFastTest, BadArgumentsRaiseTheirMessages) {
    MersenneTwisterFast g(1);
    for (int32_t n : {0, -5}) {
        try {
            g.nextInt(n);
            FAIL() << "no exception";
        } catch (const IllegalArgumentException& e) {
            EXPECT_EQ(e.getMessage(), "n must be positive");
        }
    }
    EXPECT_THROW(g.nextLong(int64_t{0}), IllegalArgumentException);
    try {
        g.nextBoolean(1.5f);
        FAIL() << "no exception";
    } catch (const IllegalArgumentException& e) {
        EXPECT_EQ(e.getMessage(), "probability must be between 0.0 and 1.0 inclusive.");
    }
    EXPECT_THROW(g.nextBoolean(-0.1), IllegalArgumentException);
}

// Probabilities of exactly 0 and 1 return without drawing, so g stays in step with twin.
TEST(MersenneTwisterFastTest, CertainProbabilitiesDrawNothing) {
    MersenneTwisterFast g(11);
    MersenneTwisterFast twin(11);
    EXPECT_FALSE(g.nextBoolean(0.0f));
    EXPECT_TRUE(g.nextBoolean(1.0f));
    EXPECT_FALSE(g.nextBoolean(0.0));
    EXPECT_TRUE(g.nextBoolean(1.0));
    EXPECT_EQ(g.nextInt(), twin.nextInt());

    float next = twin.nextFloat();
    // For any other p, the result is whether the next float is below p.
    EXPECT_EQ(g.nextBoolean(0.5f), next < 0.5f);
}

TEST(MersenneTwisterFastTest, GaussianPairsAreCachedAndReseedingClearsTheCache) {
    MersenneTwisterFast g(5);
    MersenneTwisterFast twin(5);
    double first = g.nextGaussian();
    double second = g.nextGaussian();
    double v1, v2, s;
    // Pairs are redrawn until the point lies strictly inside the unit circle and is not the
    // origin.
    do {
        v1 = 2 * twin.nextDouble() - 1;
        v2 = 2 * twin.nextDouble() - 1;
        s = v1 * v1 + v2 * v2;
    } while (s >= 1 || s == 0);
    double m = std::sqrt(-2 * std::log(s) / s);
    // The first call gives v1 * m and keeps v2 * m for the second call, which draws nothing.
    EXPECT_EQ(first, v1 * m);
    EXPECT_EQ(second, v2 * m);

    g.nextGaussian();  // caches a value
    // Reseeding drops the cached Gaussian, so the next call draws a fresh pair.
    g.setSeed(5);
    MersenneTwisterFast fresh(5);
    EXPECT_EQ(g.nextGaussian(), fresh.nextGaussian());
}
