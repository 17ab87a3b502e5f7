/*
 * Tests Quaternion against Matrix. The Euler builders are checked by rotating points and comparing
 * with deriveEulerMatrix. The tests also cover agreement between the three Euler forms, computeR,
 * products, inverse, division and scalar operations, axis-angle construction and readback, and
 * slerp. rotate and fastRotate must match the Euler matrix applied to a point, while getMatrix
 * writes its transpose. Constructors with four floats take r first, then x, y, z.
 */
#include "core/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/FastMath.h"
#include "core/math/Matrix.h"

using quilmar::core::math::FastMath;
using quilmar::core::math::Matrix;
using quilmar::core::math::Quaternion;
using quilmar::core::math::Vector3D;

namespace {

void expectNear(const Vector3D& a, const Vector3D& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

void expectNear(const Quaternion& a, const Quaternion& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.r, b.r, tolerance);
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

TEST(QuaternionTest, FastFromEulerMatchesTheEulerMatrix) {
    struct Case {
        float a, b, c;
    };
    for (Case e : {Case{0.4f, -0.9f, 1.7f}, Case{0, 1.2f, 0}, Case{-2.5f, 0.3f, 3.0f}, Case{FastMath::PI, 0, 0}}) {
        Quaternion q;
        q.fastFromEuler(e.a, e.b, e.c);
        Matrix m;
        m.deriveEulerMatrix(e.a, e.b, e.c);
        for (Vector3D p : {Vector3D(1, 0, 0), Vector3D(0, 1, 0), Vector3D(0, 0, 1), Vector3D(3, -2, 5)}) {
            Vector3D rotated;
            // fastRotate writes its result into the last argument; rotate must return exactly the
            // same vector.
            q.fastRotate(p.x, p.y, p.z, rotated);
            expectNear(rotated, Vector3D(m.x1 * p.x + m.y1 * p.y + m.z1 * p.z, m.x2 * p.x + m.y2 * p.y + m.z2 * p.z,
                                         m.x3 * p.x + m.y3 * p.y + m.z3 * p.z));
            EXPECT_EQ(q.rotate(p.x, p.y, p.z), rotated);
        }
        // The matrix convention of getMatrix holds the axes as rows: the transpose.
        Matrix rows;
        q.getMatrix(rows);
        // y1 is compared with x2 and x3 with z1: these are transposed pairs.
        EXPECT_NEAR(rows.y1, m.x2, 1e-5);
        EXPECT_NEAR(rows.x3, m.z1, 1e-5);
    }
}

TEST(QuaternionTest, AxisProductFormsAgreeWithEachOther) {
    float a = 0.4f, b = -0.9f, c = 1.7f;
    Quaternion fast, ms3d, plain;
    fast.fastFromEuler(a, b, c);
    ms3d.fromEuler_MS3D(a, b, c);
    // fastFromEuler and fromEuler_MS3D must give the same quaternion for the same angles.
    expectNear(ms3d, fast);

    plain.fromEuler(a, b, c);
    Quaternion qx(a, Vector3D(1, 0, 0)), qy(b, Vector3D(0, 1, 0)), qz(c, Vector3D(0, 0, 1));
    // fromEuler equals the product of the single-axis quaternions in the order x, y, z.
    expectNear(plain, qx.mult(qy).mult(qz));
}

TEST(QuaternionTest, ComputeRTakesTheNegativeRoot) {
    Quaternion q(5, 0, 0, 0);
    // r becomes -sqrt(1 - x^2 - y^2 - z^2) and its old value is ignored. With x = 0.6 that is
    // -sqrt(0.64) = -0.8, and when x^2 + y^2 + z^2 exceeds 1 (here 1.25) r becomes 0.
    q.computeR();
    EXPECT_EQ(q.r, -1.0f);
    Quaternion over(5, 1, 0.5f, 0);
    over.computeR();
    EXPECT_EQ(over.r, 0.0f);
    Quaternion half(5, 0.6f, 0, 0);
    half.computeR();
    EXPECT_FLOAT_EQ(half.r, -0.8f);
}

TEST(QuaternionTest, ProductsAndScalars) {
    Quaternion q(0.5f, 0.5f, -0.5f, 0.5f);
    Quaternion copy;
    // Multiplying by the unit quaternion (1, 0, 0, 0) gives an exact copy.
    q.fastMult(1, 0, 0, 0, copy);
    EXPECT_EQ(copy, q);

    Quaternion i(0, 1, 0, 0), j(0, 0, 1, 0);
    EXPECT_EQ(i.mult(j), Quaternion(0, 0, 0, 1));
    // The product depends on order: i * j = k but j * i = -k.
    EXPECT_EQ(j.mult(i), Quaternion(0, 0, 0, -1));
    Quaternion inPlace = i;
    // The output may be the quaternion itself.
    inPlace.fastMult(0, 0, 1, 0, inPlace);
    EXPECT_EQ(inPlace, Quaternion(0, 0, 0, 1));

    Quaternion p(1, 2, 3, 4);
    EXPECT_EQ(p.conjugate(), Quaternion(1, -2, -3, -4));
    // The norm is the sum of squares, 1 + 4 + 9 + 16 = 30, and the magnitude is its square root.
    EXPECT_EQ(p.norm(), 30.0f);
    EXPECT_FLOAT_EQ(p.magnitude(), std::sqrt(30.0f));
    expectNear(p.mult(p.inverse()), Quaternion::UNIT);
    expectNear(p.div(p), Quaternion::UNIT);
    EXPECT_EQ(p.mult(2.0f), Quaternion(2, 4, 6, 8));
    // 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(p.dot(Quaternion(1, 1, 1, 1)), 10.0f);
    EXPECT_EQ(p.add(p), p.mult(2.0f));
    EXPECT_EQ(p.sub(p), Quaternion(0, 0, 0, 0));
    EXPECT_NEAR(p.unit().magnitude(), 1.0f, 1e-6);
    EXPECT_EQ(p.toString(), "q: (1.0 / 2.0 / 3.0 / 4.0)");
    EXPECT_TRUE(Quaternion::UNIT.equals(Quaternion(1, 0, 0, 0)));
}

TEST(QuaternionTest, RotationAxisAndAngle) {
    // r = cos(angle / 2) and the unit axis is scaled by sin(angle / 2), so angle 1.2 uses 0.6.
    Quaternion q(1.2f, Vector3D(0, 0, 2));  // the axis is normalised
    EXPECT_FLOAT_EQ(q.r, std::cos(0.6f));
    EXPECT_FLOAT_EQ(q.z, std::sin(0.6f));
    expectNear(q.getRotationAxis(), Vector3D(0, 0, 1));
    EXPECT_NEAR(q.getRotationAngle(), 1.2f, 1e-5);

    Quaternion none = Quaternion::UNIT;
    // With no rotation the axis comes back as zero rather than NaN.
    EXPECT_EQ(none.getRotationAxis(), Vector3D(0, 0, 0));
    Quaternion set;
    // A half turn about x leaves x in place and flips y and z.
    set.setRotation(FastMath::PI, 1, 0, 0);
    expectNear(set.getXAxis(), Vector3D(1, 0, 0));
    expectNear(set.getYAxis(), Vector3D(0, -1, 0));
    expectNear(set.getZAxis(), Vector3D(0, 0, -1));
}

TEST(QuaternionTest, SlerpInterpolatesAlongTheShorterArc) {
    Quaternion a = Quaternion::UNIT;
    Quaternion b(FastMath::PI / 2, Vector3D(0, 1, 0));
    Quaternion half = a.slerp(b, 0.5f);
    expectNear(half, Quaternion(FastMath::PI / 4, Vector3D(0, 1, 0)));
    expectNear(a.slerp(b, 0.0f), a);
    expectNear(a.slerp(b, 1.0f), b);

    // The negated target is the same rotation: the result matches.
    expectNear(a.slerp(b.mult(-1.0f), 0.5f), half);

    // Nearly equal quaternions interpolate linearly.
    Quaternion near(0.99999f, 0.0044721f, 0, 0);
    Quaternion result;
    Quaternion::fastSlerp(a, near, 0.5f, result);
    EXPECT_FLOAT_EQ(result.r, 0.5f * 1.0f + 0.5f * 0.99999f);
    EXPECT_FLOAT_EQ(result.x, 0.5f * 0.0044721f);
}
