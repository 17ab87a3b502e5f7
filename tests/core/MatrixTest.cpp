/*
 * Tests the affine Matrix: how the constructor lays out its twelve floats, composition by
 * multiply, the two inverse forms, the Euler, axis, orbit, tile and location builders, and a round
 * trip through Quaternion. The local apply helper maps a point through the 3x3 part plus
 * translation, so tests can check what a matrix does to points as well as its raw fields.
 * expectNear reads the twelve entries through one pointer starting at x1, so it depends on those
 * fields sitting next to each other. The Euler and axis builders are checked to overwrite only the
 * 3x3 part and keep t1, t2, t3.
 */
#include "core/math/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/math/FastMath.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3D.h"

using quilmar::core::math::FastMath;
using quilmar::core::math::Matrix;
using quilmar::core::math::Quaternion;
using quilmar::core::math::Vector3D;

namespace {

// Output row i is the dot product of (xi, yi, zi) with p, plus ti. For example, an identity
// rotation with translation (5, 6, 7) maps (1, 2, 3) to (6, 8, 10).
Vector3D apply(const Matrix& m, const Vector3D& p) {
    return Vector3D(m.x1 * p.x + m.y1 * p.y + m.z1 * p.z + m.t1, m.x2 * p.x + m.y2 * p.y + m.z2 * p.z + m.t2,
                    m.x3 * p.x + m.y3 * p.y + m.z3 * p.z + m.t3);
}

// On any mismatch the whole of a is printed. The index i counts floats from x1 onward.
void expectNear(const Matrix& a, const Matrix& b, float tolerance = 1e-5f) {
    const float* pa = &a.x1;
    const float* pb = &b.x1;
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(pa[i], pb[i], tolerance) << "entry " << i << "\n" << a.toString();
}

}  // namespace

// Arguments go column by column: the first three set x1, x2, x3; the next three set y1..y3; the
// next three set z1..z3; the last three set the translation.
TEST(MatrixTest, ConstructorTakesColumnsAndTranslationLast) {
    Matrix m(1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7);
    EXPECT_EQ(apply(m, Vector3D(1, 2, 3)), Vector3D(6, 8, 10));
    EXPECT_EQ(m.t1, 5.0f);
    EXPECT_EQ(m.t3, 7.0f);

    Matrix columns(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    EXPECT_EQ(columns.x2, 2.0f);
    EXPECT_EQ(columns.y1, 4.0f);
    EXPECT_EQ(columns.z3, 9.0f);
    // Each line is one output row: the "x" line holds x1, y1, z1, t1.
    EXPECT_EQ(columns.toString(), "x: 1.0/4.0/7.0/10.0\ny: 2.0/5.0/8.0/11.0\nz: 3.0/6.0/9.0/12.0");
    // The default matrix is all zeros, not the identity.
    EXPECT_EQ(Matrix(), Matrix(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

TEST(MatrixTest, MultiplyAppliesTheArgumentFirst) {
    Matrix rotate;
    // A quarter turn about z.
    rotate.deriveEulerMatrix(0, 0, FastMath::PI / 2);
    Matrix shift(1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0);
    Vector3D p(1, 2, 3);
    Vector3D viaProduct = apply(rotate.multiply(shift), p);
    Vector3D stepwise = apply(rotate, apply(shift, p));
    EXPECT_NEAR(viaProduct.x, stepwise.x, 1e-5);
    EXPECT_NEAR(viaProduct.y, stepwise.y, 1e-5);
    EXPECT_NEAR(viaProduct.z, stepwise.z, 1e-5);
    // The unit matrix on the left gives back shift unchanged, translation included.
    EXPECT_EQ(Matrix::UNIT_MATRIX.multiply(shift), shift);
}

TEST(MatrixTest, GetInverseGivesTheNormalMatrix) {
    Matrix scale(2, 0, 0, 0, 4, 0, 0, 0, 8, 1, 2, 3);
    // Only the 3x3 part counts: 2 * 4 * 8 = 64, and the translation is ignored.
    EXPECT_EQ(scale.det(), 64.0f);
    Matrix n = scale.getInverse();
    // The diagonal is inverted, while the translation (1, 2, 3) is copied as it is.
    EXPECT_EQ(n, Matrix(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f, 1, 2, 3));

    Matrix rotation;
    rotation.deriveEulerMatrix(0.3f, -1.1f, 2.0f);
    rotation.t1 = 9;
    Matrix normal;
    rotation.getInverse(normal);
    // For a pure rotation the transpose of the inverse is the rotation itself, so normal equals
    // rotation, including the copied t1 = 9.
    expectNear(normal, rotation);

    // A shear: the normal matrix is the transpose of the inverse.
    Matrix shear(1, 0, 0, 2, 1, 0, 0, 0, 1, 0, 0, 0);
    Matrix inPlace = shear;
    // The output is the same object as the input, so the result must not depend on entries that
    // have already been overwritten.
    inPlace.getInverse(inPlace);
    EXPECT_EQ(inPlace, Matrix(1, -2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0));
}

TEST(MatrixTest, InverseDividesByColumnLengths) {
    Matrix rotation;
    rotation.deriveEulerMatrix(0.5f, 0.25f, -0.75f);
    Matrix scaled = rotation;
    for (float* f : {&scaled.x1, &scaled.y1, &scaled.z1, &scaled.x2, &scaled.y2, &scaled.z2, &scaled.x3, &scaled.y3,
                     &scaled.z3})
        *f *= 3.0f;
    // Only the 3x3 part is involved, since the translation is still zero here.
    expectNear(scaled.inverse().multiply(scaled), Matrix::UNIT_MATRIX);
    scaled.t2 = 4;
    // The translation is carried over unchanged, not negated.
    EXPECT_EQ(scaled.inverse().t2, 4.0f);
    // Zero-length columns give back the zero matrix; a NaN would fail this equality.
    EXPECT_EQ(Matrix().inverse(), Matrix());
}

TEST(MatrixTest, EulerMatrixFollowsRzRyRx) {
    Matrix m(0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3);
    m.deriveEulerMatrix(0, 0, FastMath::PI / 2);
    // The x axis is carried onto y, so x2 is 1 and x1 is about 0.
    EXPECT_FLOAT_EQ(m.x2, 1.0f);
    EXPECT_NEAR(m.x1, 0.0f, 1e-7);
    EXPECT_EQ(m.t1, 1.0f);  // translation untouched

    // Against the product of the three single-axis rotations.
    float a = 0.4f, b = -0.9f, c = 1.7f;
    Matrix rx, ry, rz, all;
    rx.deriveEulerMatrix(a, 0, 0);
    ry.deriveEulerMatrix(0, b, 0);
    rz.deriveEulerMatrix(0, 0, c);
    all.deriveEulerMatrix(a, b, c);
    // The x rotation is applied first and the z rotation last.
    expectNear(rz.multiply(ry).multiply(rx), all);
    // A determinant of 1 shows a proper rotation with no scaling.
    EXPECT_NEAR(all.det(), 1.0f, 1e-5);
}

TEST(MatrixTest, AxisRotationMatchesTheEulerForms) {
    Matrix axis;
    axis.deriveFromAxis(0, 0, 1, 0.8f);
    Matrix euler;
    euler.deriveEulerMatrix(0, 0, 0.8f);
    expectNear(axis, euler);

    Matrix identity(0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6);
    // A zero axis gives an identity 3x3 part and keeps the translation (4, 5, 6).
    identity.deriveFromAxis(0, 0, 0, 1.0f);
    EXPECT_EQ(identity, Matrix(1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 5, 6));
    Matrix noTurn;
    // A zero angle gives exactly the unit matrix, even though the axis is not of unit length.
    noTurn.deriveFromAxis(0.3f, 0.4f, 0.5f, 0.0f);
    EXPECT_EQ(noTurn, Matrix::UNIT_MATRIX);
}

TEST(MatrixTest, OrbitTileAndLocationForms) {
    Matrix orbit;
    orbit.deriveXSIOrbit(0, FastMath::PI / 2, 123.0f);
    EXPECT_NEAR(orbit.z1, 1.0f, 1e-6);
    EXPECT_NEAR(orbit.x3, -1.0f, 1e-6);

    Matrix tile;
    // Worked through: x1 = 40 / 100 = 0.4, z1 = -40 / 100 = -0.4, and with 30 / 100 = 0.3, y2 =
    // sqrt(1 - 0.3^2).
    tile.deriveFromTile(40, 30, -40, 0, 100);
    EXPECT_FLOAT_EQ(tile.x1, 0.4f);
    EXPECT_FLOAT_EQ(tile.z1, -0.4f);
    EXPECT_FLOAT_EQ(tile.y2, std::sqrt(1.0f - 0.09f));
    EXPECT_EQ(tile.x3, tile.x2);
    EXPECT_EQ(tile.y3, 0.0f);

    Matrix location;
    location.deriveFromLocation(0, 0, 5, 0.6f);
    EXPECT_FLOAT_EQ(location.z3, 1.0f);
    // r1 and r2 are the first two output rows.
    Vector3D r1(location.x1, location.y1, location.z1), r2(location.x2, location.y2, location.z2);
    EXPECT_NEAR(r1.x * r1.x + r1.y * r1.y + r1.z * r1.z, 1.0f, 1e-6);
    EXPECT_NEAR(r1.x * r2.x + r1.y * r2.y + r1.z * r2.z, 0.0f, 1e-6);
    EXPECT_NEAR(r1.z, 0.0f, 1e-6);
    EXPECT_NEAR(location.det(), 1.0f, 1e-5);
}

TEST(MatrixTest, QuaternionRoundTripKeepsTheRotationInEveryBranch) {
    struct Case {
        float a, b, c;
    };
    // A general rotation (trace branch), and turns close to a half turn about x, y
    // and z: there trace + 1 is below 0.001 while r is not 0 (one branch each).
    for (Case e : {Case{0.3f, -0.7f, 1.2f}, Case{FastMath::PI, 0, 0}, Case{3.12f, 0, 0}, Case{-3.12f, 0, 0},
                   Case{0, 3.12f, 0}, Case{0, -3.12f, 0}, Case{0, 0, 3.12f}, Case{0, 0, -3.12f}}) {
        SCOPED_TRACE(testing::Message() << e.a << " " << e.b << " " << e.c);
        Matrix m;
        m.deriveEulerMatrix(e.a, e.b, e.c);
        // The norm here is the squared length, so a value near 1 shows a unit quaternion in every
        // branch.
        Quaternion q = m.getQuaternion();
        EXPECT_NEAR(q.norm(), 1.0f, 1e-5);
        Matrix back;
        q.getMatrix(back);
        expectNear(back, m);
    }
}
