// The skinning's four-lane bone rotation against the scalar rotation.
#include "kestavel/threedee/BoneRotation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "core/math/Quaternion.h"
#include "core/math/Vector3D.h"

using quilmar::core::math::Quaternion;
using quilmar::core::math::Vector3D;
using zun::kestavel::threedee::BoneRotation;

namespace {

#if defined(__SSE2__)

// Compares floats by their bits, so -0.0 and 0.0 differ where == would call them equal.
uint32_t bits(float f) {
    uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The fixed seed 11 makes all 20000 rounds repeat exactly. The special rounds inject signed zeros:
// every fourth quaternion has zero y and z of opposite sign, every third vx is -0.0, and every
// fifth vz is 0.0.
TEST(BoneRotationTest, TurnsEveryVectorAsFastRotateDoesBitForBit) {
    // Skinned positions and normals must not move by a rounding: the lanes
    // keep fastRotate's products and sums in its order.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> wide(-300.0f, 300.0f);
    for (int round = 0; round < 20000; ++round) {
        Quaternion q(unit(rng), unit(rng), unit(rng), unit(rng));
        if (round % 4 == 0) q = Quaternion(unit(rng), 0.0f, -0.0f, unit(rng));  // signed zeros
        const float vx = round % 3 == 0 ? -0.0f : wide(rng);
        const float vy = wide(rng);
        const float vz = round % 5 == 0 ? 0.0f : unit(rng);
        Vector3D expected;
        q.fastRotate(vx, vy, vz, expected);
        // The rotation is built with a translation of 1, 2, 3, yet turn() must match fastRotate
        // alone, so turn adds no translation.
        const BoneRotation turn(q, Vector3D(1.0f, 2.0f, 3.0f));
        alignas(16) float lanes[4];
        // The fourth lane goes in as 0 and is not compared.
        _mm_store_ps(lanes, turn.turn(_mm_setr_ps(vx, vy, vz, 0.0f)));
        ASSERT_EQ(bits(lanes[0]), bits(expected.x)) << round;
        ASSERT_EQ(bits(lanes[1]), bits(expected.y)) << round;
        ASSERT_EQ(bits(lanes[2]), bits(expected.z)) << round;
    }
    alignas(16) float place[4];
    // place() holds the translation in the first three lanes.
    _mm_store_ps(place, BoneRotation(Quaternion::UNIT, Vector3D(1.0f, 2.0f, 3.0f)).place());
    EXPECT_EQ(place[0], 1.0f);
    EXPECT_EQ(place[1], 2.0f);
    EXPECT_EQ(place[2], 3.0f);
}

#endif

}  // namespace
