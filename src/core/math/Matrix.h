#pragma once

#include <string>

namespace quilmar::core::math {

class Quaternion;

// A 3x4 affine transform of floats, stored by rows: row k is (xk, yk, zk, tk).
// The column (x1, x2, x3) is the image of the x axis, likewise y and z;
// (t1, t2, t3) is the translation.
class Matrix {
public:
    // The identity with zero translation; never changed.
    static const Matrix UNIT_MATRIX;

    // All twelve entries 0.
    constexpr Matrix() = default;
    // The arguments come column by column: x column, y column, z column, translation.
    constexpr Matrix(float x1, float x2, float x3, float y1, float y2, float y3, float z1, float z2, float z3,
                     float t1, float t2, float t3)
        : x1(x1), y1(y1), z1(z1), t1(t1), x2(x2), y2(y2), z2(z2), t2(t2), x3(x3), y3(y3), z3(z3), t3(t3) {}

    Matrix copy() const { return *this; }

    // this * matrix as affine transforms: matrix is applied first, then this.
    Matrix multiply(const Matrix& matrix) const;
    // The determinant of the 3x3 part.
    float det() const;

    // Writes the normal matrix into result: the transpose of the inverse of the
    // linear part (cofactor / det; no test for a zero determinant), with this
    // matrix's translation copied unchanged. result may be this matrix.
    void getInverse(Matrix& result) const;
    Matrix getInverse() const;

    // Sets the 3x3 part to Rz(gamma) * Ry(beta) * Rx(alpha); the translation stays.
    void deriveEulerMatrix(float alpha, float beta, float gamma);

    // Element (i, j) = element (j, i) / squared length of column j (0 where that
    // length is 0); the translation is copied. The inverse of a rotation with
    // one uniform scale.
    Matrix inverse() const;
    // The rotation by angle about (x, y, z), taken as given (not normalised);
    // an angle of 0 or a zero axis gives the identity. The translation stays.
    void deriveFromAxis(float x, float y, float z, float angle);
    void deriveXSIOrbit(float alpha, float beta, float gamma);
    void deriveFromTile(float ux, float uy, float vx, float vy, float size);
    // Row 3 becomes the unit vector of (x, y, z), rows 1 and 2 two unit vectors
    // perpendicular to it, turned by roll about row 3.
    void deriveFromLocation(float x, float y, float z, float roll);
    // The rotation of the 3x3 part as a quaternion, in the convention of
    // Quaternion::getMatrix, so that getMatrix of the result gives this rotation back.
    Quaternion getQuaternion() const;

    // "x: x1/y1/z1/t1\ny: x2/y2/z2/t2\nz: x3/y3/z3/t3".
    std::string toString() const;

    bool operator==(const Matrix&) const = default;

    float x1 = 0, y1 = 0, z1 = 0, t1 = 0;
    float x2 = 0, y2 = 0, z2 = 0, t2 = 0;
    float x3 = 0, y3 = 0, z3 = 0, t3 = 0;
};

inline constexpr Matrix Matrix::UNIT_MATRIX{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

}  // namespace quilmar::core::math
