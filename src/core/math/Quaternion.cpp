/*
 * Implements quaternion algebra (the Hamilton product, conjugate-based inverse, dot product and
 * normalisation), rotations from an axis and angle or Euler angles, vector rotation, axis and
 * Matrix conversion, and slerp. Each "fast" method computes all its outputs into locals before
 * writing, so its destination may alias an input; mult, rotate and slerp wrap them with a fresh
 * result. Trigonometry and roots go through FloatMath.
 */
#include "core/math/Quaternion.h"

#include <cmath>

#include "core/math/FloatMath.h"
#include "core/math/Matrix.h"
#include "core/util/NumberText.h"

namespace quilmar::core::math {

Quaternion Quaternion::mult(const Quaternion& q) const {
    Quaternion result;
    fastMult(q.r, q.x, q.y, q.z, result);
    return result;
}

void Quaternion::fastMult(float qr, float qx, float qy, float qz, Quaternion& dst) const {
    // All four products are computed before dst is written, so dst may be this quaternion.
    float nr = r * qr - x * qx - y * qy - z * qz;
    float nx = r * qx + x * qr + y * qz - z * qy;
    float ny = r * qy - x * qz + y * qr + z * qx;
    float nz = r * qz + x * qy - y * qx + z * qr;
    dst.r = nr, dst.x = nx, dst.y = ny, dst.z = nz;
}

Quaternion Quaternion::mult(float f) const { return Quaternion(r * f, x * f, y * f, z * f); }

float Quaternion::norm() const { return r * r + x * x + y * y + z * z; }

float Quaternion::magnitude() const { return FloatMath::sqrt(norm()); }

// A zero quaternion has norm 0, so 1 / 0 is infinite and the result is NaN or infinite.
Quaternion Quaternion::inverse() const { return conjugate().mult(1.0f / norm()); }

float Quaternion::dot(const Quaternion& b) const { return r * b.r + x * b.x + y * b.y + z * b.z; }

Quaternion Quaternion::add(const Quaternion& q) const { return Quaternion(r + q.r, x + q.x, y + q.y, z + q.z); }

Quaternion Quaternion::sub(const Quaternion& q) const { return Quaternion(r - q.r, x - q.x, y - q.y, z - q.z); }

Quaternion Quaternion::div(const Quaternion& q) const { return mult(q.inverse()); }

void Quaternion::normalize() {
    float m = magnitude();
    // A zero magnitude makes every component NaN (0 / 0).
    r /= m, x /= m, y /= m, z /= m;
}

Quaternion Quaternion::unit() const {
    Quaternion q = *this;
    q.normalize();
    return q;
}

void Quaternion::fastFromEuler(float ex, float ey, float ez) {
    float sx = FloatMath::sin(ex / 2.0f), cx = FloatMath::cos(ex / 2.0f);
    float sy = FloatMath::sin(ey / 2.0f), cy = FloatMath::cos(ey / 2.0f);
    float sz = FloatMath::sin(ez / 2.0f), cz = FloatMath::cos(ez / 2.0f);
    // Worked: all angles 0 give x = y = z = 0 and r = 1.
    x = cy * sx * cz - cx * sy * sz;
    y = cy * sx * sz + cx * sy * cz;
    z = sz * cx * cy - cz * sx * sy;
    r = sz * sx * sy + cz * cx * cy;
}

void Quaternion::fromEuler(float ex, float ey, float ez) {
    Quaternion qx(ex, Vector3D(1, 0, 0));
    Quaternion qy(ey, Vector3D(0, 1, 0));
    Quaternion qz(ez, Vector3D(0, 0, 1));
    *this = qx.mult(qy).mult(qz);
}

void Quaternion::fromEuler_MS3D(float ex, float ey, float ez) {
    Quaternion qx(ex, Vector3D(1, 0, 0));
    Quaternion qy(ey, Vector3D(0, 1, 0));
    Quaternion qz(ez, Vector3D(0, 0, 1));
    *this = qz.mult(qy).mult(qx);
}

Vector3D Quaternion::rotate(float vx, float vy, float vz) const {
    Vector3D result;
    fastRotate(vx, vy, vz, result);
    return result;
}

void Quaternion::fastRotate(float vx, float vy, float vz, Vector3D& dst) const {
    // t = this * (0, v)
    float tr = -x * vx - y * vy - z * vz;
    float tx = r * vx + y * vz - z * vy;
    float ty = r * vy - x * vz + z * vx;
    float tz = r * vz + x * vy - y * vx;
    // t * conjugate(): (tr, tx, ty, tz) * (r, -x, -y, -z), vector part only
    float nx = -tr * x + tx * r - ty * z + tz * y;
    float ny = -tr * y + tx * z + ty * r - tz * x;
    float nz = -tr * z - tx * y + ty * x + tz * r;
    dst.setData(nx, ny, nz);
}

void Quaternion::computeR() {
    float t = 1.0f - x * x - y * y - z * z;
    // Worked: x = 0.6, y = z = 0 gives t = 0.64 and r = -0.8; the sign is negative, and q and -q
    // describe the same rotation.
    r = t < 0.0f ? 0.0f : -FloatMath::sqrt(t);
}

void Quaternion::setRotation(float a, const Vector3D& tv) {
    // The axis is copied so the caller's vector is not normalised in place.
    Vector3D axis = tv.copy();
    axis.normalize();
    // Worked: a = PI/2 about z gives r = z = 0.7071.
    float half = a / 2.0f;
    float s = FloatMath::sin(half);
    r = FloatMath::cos(half);
    x = s * axis.x;
    y = s * axis.y;
    z = s * axis.z;
}

void Quaternion::setRotation(float a, float i, float j, float k) { setRotation(a, Vector3D(i, j, k)); }

Vector3D Quaternion::getXAxis() const {
    return Vector3D(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * r * z, 2.0f * x * z - 2.0f * r * y);
}

Vector3D Quaternion::getYAxis() const {
    return Vector3D(2.0f * x * y - 2.0f * r * z, 1.0f - 2.0f * z * z - 2.0f * x * x, 2.0f * y * z + 2.0f * r * x);
}

Vector3D Quaternion::getZAxis() const {
    return Vector3D(2.0f * x * z + 2.0f * r * y, 2.0f * y * z - 2.0f * r * x, 1.0f - 2.0f * x * x - 2.0f * y * y);
}

void Quaternion::getMatrix(Matrix& m) const {
    Vector3D a = getXAxis(), b = getYAxis(), c = getZAxis();
    m.x1 = a.x, m.y1 = a.y, m.z1 = a.z;
    m.x2 = b.x, m.y2 = b.y, m.z2 = b.z;
    m.x3 = c.x, m.y3 = c.y, m.z3 = c.z;
}

Vector3D Quaternion::getRotationAxis() {
    // This quaternion is changed in place.
    normalize();
    float s = FloatMath::sqrt(1.0f - r * r);
    // s is sin(angle / 2); near zero the axis is undefined, and the identity gives (0, 0, 0).
    if (std::fabs(s) < 1e-7f) return Vector3D(x, y, z);
    return Vector3D(x / s, y / s, z / s);
}

// The range is [0, 2 PI]; an r outside [-1, 1] makes acos return NaN.
float Quaternion::getRotationAngle() const { return 2.0f * FloatMath::acos(r); }

Quaternion Quaternion::slerp(const Quaternion& b, float t) const {
    Quaternion result;
    fastSlerp(*this, b, t, result);
    return result;
}

void Quaternion::fastSlerp(const Quaternion& a, const Quaternion& b, float t, Quaternion& result) {
    float d = a.dot(b);
    float br = b.r, bx = b.x, by = b.y, bz = b.z;
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter arc.
    if (d < 0.0f) {
        br = -br, bx = -bx, by = -by, bz = -bz;
        d = -d;
    }
    float wa;
    float wb;
    // When the two are almost equal, sinTheta is near zero, so weights 1 - t and t replace the
    // division; that result is not renormalised.
    if (1.0f - d > 0.0001f) {
        float theta = FloatMath::acos(d);
        float sinTheta = FloatMath::sin(theta);
        // t = 0 gives a and t = 1 gives b, or -b after the flip.
        wa = FloatMath::sin((1.0f - t) * theta) / sinTheta;
        wb = FloatMath::sin(t * theta) / sinTheta;
    } else {
        wa = 1.0f - t;
        wb = t;
    }
    // b's components are copied first and a is read before any write, so result may be a or b.
    float nr = wa * a.r + wb * br;
    float nx = wa * a.x + wb * bx;
    float ny = wa * a.y + wb * by;
    float nz = wa * a.z + wb * bz;
    result.r = nr, result.x = nx, result.y = ny, result.z = nz;
}

std::string Quaternion::toString() const {
    using util::NumberText;
    return "q: (" + NumberText::toString(r) + " / " + NumberText::toString(x) + " / " + NumberText::toString(y) +
           " / " + NumberText::toString(z) + ")";
}

}  // namespace quilmar::core::math
