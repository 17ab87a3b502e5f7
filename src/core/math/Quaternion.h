#pragma once

#include <string>

#include "core/math/Vector3D.h"

namespace quilmar::core::math {

class Matrix;

// A rotation as four floats, real part first. The operations whose names begin
// with "fast" write into an object of the caller and allocate nothing.
class Quaternion {
public:
    // The identity rotation; callers copy it and never change it.
    static const Quaternion UNIT;

    constexpr Quaternion() = default;
    constexpr Quaternion(float r, float x, float y, float z) : r(r), x(x), y(y), z(z) {}
    // The rotation by angle f about the axis v (see setRotation).
    Quaternion(float f, const Vector3D& v) { setRotation(f, v); }

    Quaternion copy() const { return *this; }

    // The Hamilton product this * q.
    Quaternion mult(const Quaternion& q) const;
    // this * (qr, qx, qy, qz) written into dst, which may be this quaternion.
    void fastMult(float qr, float qx, float qy, float qz, Quaternion& dst) const;
    Quaternion mult(float f) const;
    Quaternion conjugate() const { return Quaternion(r, -x, -y, -z); }
    // The squared magnitude.
    float norm() const;
    float magnitude() const;
    // conjugate() scaled by 1 / norm().
    Quaternion inverse() const;
    float dot(const Quaternion& b) const;
    Quaternion add(const Quaternion& q) const;
    Quaternion sub(const Quaternion& q) const;
    // this * q.inverse().
    Quaternion div(const Quaternion& q) const;
    // Divides by magnitude() in place; unit() does the same into a new quaternion.
    void normalize();
    Quaternion unit() const;

    // Sets this to Rz(z) * Ry(y) * Rx(x), the order of Matrix::deriveEulerMatrix,
    // from the half-angle sines and cosines.
    void fastFromEuler(float ex, float ey, float ez);
    // Sets this to qx * qy * qz, built from three axis rotations.
    void fromEuler(float ex, float ey, float ez);
    // Sets this to qz * qy * qx, built from three axis rotations.
    void fromEuler_MS3D(float ex, float ey, float ez);

    // The vector part of this * (0, v) * conjugate(); this is assumed to be of unit length.
    Vector3D rotate(float vx, float vy, float vz) const;
    void fastRotate(float vx, float vy, float vz, Vector3D& dst) const;

    // Rebuilds r of a rotation stored without its real part: -sqrt(1 - x² - y² - z²),
    // or 0 when that root is not real.
    void computeR();

    // r = cos(a / 2), (x, y, z) = sin(a / 2) * the normalised axis.
    void setRotation(float a, const Vector3D& tv);
    void setRotation(float a, float i, float j, float k);

    // The images of the three axes under this rotation.
    Vector3D getXAxis() const;
    Vector3D getYAxis() const;
    Vector3D getZAxis() const;
    // Sets m's 3x3 part so that its rows are the three axes; the translation stays.
    void getMatrix(Matrix& m) const;
    // Normalises this quaternion in place, then (x, y, z) / sqrt(1 - r²), or
    // undivided when that root is below 1e-7.
    Vector3D getRotationAxis();
    float getRotationAngle() const;
    bool equals(const Quaternion& q) const { return r == q.r && x == q.x && y == q.y && z == q.z; }

    // Spherical interpolation from this to b; fastSlerp from a to b into result.
    Quaternion slerp(const Quaternion& b, float t) const;
    static void fastSlerp(const Quaternion& a, const Quaternion& b, float t, Quaternion& result);

    // "q: (r / x / y / z)".
    std::string toString() const;

    bool operator==(const Quaternion& q) const { return equals(q); }

    float r = 0;
    float x = 0;
    float y = 0;
    float z = 0;
};

inline constexpr Quaternion Quaternion::UNIT{1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace quilmar::core::math
