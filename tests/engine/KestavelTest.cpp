#include "kestavel/Kestavel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using zun::kestavel::Kestavel;

namespace {

// The x-ray weight at (column, row) from its definition, in exact integers:
// with e = (row - 112) / 112 and f = (column - 224) / 224, v * 224² is
// n = 224² - (column - 224)² - 4 (row - 112)². The weight is 0 for n <= 0, 150
// where sqrt(v) > 0.7 (n > 156.8² = 24586.24), else round(sqrt(v) / 0.7 * 150)
// = round(sqrt(n) * 375 / 392), halves away from zero: the largest w with
// (2w - 1) * 392 <= 750 sqrt(n).
int exactWeight(int column, int row) {
    const int64_t dc = column - 224, dr = row - 112;
    const int64_t n = 224 * 224 - dc * dc - 4 * dr * dr;
    if (n <= 0) return 0;
    if (n * 100 > 2458624) return 150;
    int w = 0;
    for (;;) {
        const int64_t edge = (2 * int64_t{w + 1} - 1) * 392;
        if (edge * edge > 562500 * n) return w;
        ++w;
    }
}

// FNV-1a over bytes.
uint64_t fnv(uint64_t h, uint8_t byte) { return (h ^ byte) * 1099511628211ull; }
constexpr uint64_t FNV_START = 1469598103934665603ull;

TEST(KestavelTest, XRayMaskHoldsTheExactWeightsOfItsEllipse) {
    const auto& mask = Kestavel::XRAY_MASK();
    ASSERT_EQ(mask.size(), 448u * 224u);
    auto at = [&](int c, int r) { return static_cast<int>(mask[r * 448 + c]); };
    struct Point {
        int column, row, weight;
    };
    const Point points[] = {
        {224, 112, 150},  // centre
        {0, 0, 0},        {447, 223, 0},  // corners
        {0, 112, 0},      {224, 0, 0},    // on the rim: v = 0
        {1, 112, 20},     {224, 1, 29},   {447, 112, 20}, {224, 223, 29},  // just inside the rim
        {182, 2, 3},                      // the smallest positive v
        {199, 33, 150},                   // just past sqrt(v) = 0.7
        {224, 32, 150},                   // just inside 0.7: 149.97 rounds up to full strength
        {111, 55, 149},                   // 149.46: the strongest weight below full
        {48, 110, 132},   {60, 144, 132}, // 132.49967: the nearest to a half, rounds down
        {100, 60, 148},
    };
    for (const Point& p : points) {
        EXPECT_EQ(exactWeight(p.column, p.row), p.weight) << p.column << "," << p.row;
        EXPECT_EQ(at(p.column, p.row), p.weight) << p.column << "," << p.row;
    }
    uint64_t sum = 0, hash = FNV_START;
    for (int r = 0; r < 224; ++r)
        for (int c = 0; c < 448; ++c) {
            ASSERT_EQ(at(c, r), exactWeight(c, r)) << c << "," << r;
            sum += mask[r * 448 + c];
            hash = fnv(hash, mask[r * 448 + c]);
        }
    EXPECT_EQ(sum, 9890968u);
    EXPECT_EQ(hash, 0xf727992e787b7659ull);
    // Rising from the rim to full strength along the middle row.
    for (int c = 1; c <= 224; ++c) ASSERT_GE(at(c, 112), at(c - 1, 112));
}

TEST(KestavelTest, MMXMaskHoldsTheOddColumnOfEachPairInThreeBytes) {
    const auto& words = Kestavel::XRAY_MASK_MMX();
    ASSERT_EQ(words.size(), 224u * 224u);
    uint64_t hash = FNV_START;
    for (int r = 0; r < 224; ++r)
        for (int k = 0; k < 224; ++k) {
            const uint32_t m = static_cast<uint32_t>(exactWeight(2 * k + 1, r));
            const uint32_t word = words[r * 224 + k];
            ASSERT_EQ(word, m | m << 8 | m << 16) << k << "," << r;
            for (int b = 0; b < 4; ++b) hash = fnv(hash, static_cast<uint8_t>(word >> (8 * b)));
        }
    EXPECT_EQ(hash, 0xbaaddf27d61c6013ull);
}

}  // namespace
