/*
 * Checks Vector3D's normalize, lerp, copy and text form.
 */
#include "core/math/Vector3D.h"

#include <gtest/gtest.h>

using quilmar::core::math::Vector3D;

TEST(Vector3DTest, NormalizeComparesTheSquaredLength) {
    // A length of 0.0003 (squared 9e-8) gives the zero vector while 0.001 (squared 1e-6) is scaled
    // to unit length, so the cutoff on the squared length lies between the two.
    Vector3D tiny(0.0003f, 0.0f, 0.0f);
    tiny.normalize();
    EXPECT_EQ(tiny, Vector3D(0, 0, 0));

    Vector3D small(0.001f, 0.0f, 0.0f);
    small.normalize();
    EXPECT_FLOAT_EQ(small.x, 1.0f);
    EXPECT_EQ(small.y, 0.0f);

    Vector3D v(3.0f, 0.0f, 4.0f);
    v.normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
}

TEST(Vector3DTest, LerpCopyAndText) {
    Vector3D a(0, 10, -2);
    Vector3D b(4, 20, 2);
    // lerp at 0.25 moves a quarter of the way: x goes from 0 to 1 and y from 10 to 12.5.
    EXPECT_EQ(a.lerp(b, 0.25f), Vector3D(1, 12.5f, -1));
    Vector3D out;
    Vector3D& same = a.fastLerp(b, 1.0f, out);
    EXPECT_EQ(&same, &out);
    EXPECT_EQ(out, b);

    Vector3D c = a.copy();
    c.setData(1, 2, 3);
    EXPECT_EQ(a, Vector3D(0, 10, -2));
    EXPECT_EQ(c.toString(), "1.0, 2.0, 3.0");
    EXPECT_EQ(Vector3D::ZERO, Vector3D(0, 0, 0));
}
