/*
 * Implements the 3x4 affine matrix: composition, determinant, the cofactor-based normal matrix, a
 * transpose-based inverse, and builders that fill only the 3x3 part from Euler angles, an axis and
 * angle, orbit angles, tile vectors or a direction. None of the builders touches t1..t3, so
 * callers set the translation on their own. All trigonometry and roots go through FloatMath, which
 * rounds once from double. getQuaternion is the bridge to Quaternion, in the convention of
 * Quaternion::getMatrix.
 */
#include "core/math/Matrix.h"

#include <cmath>

#include "core/math/FloatMath.h"
#include "core/math/Quaternion.h"
#include "core/math/Vector3D.h"
#include "core/util/NumberText.h"

namespace quilmar::core::math {

Matrix Matrix::multiply(const Matrix& m) const {
    Matrix r;
    r.x1 = x1 * m.x1 + y1 * m.x2 + z1 * m.x3;
    r.y1 = x1 * m.y1 + y1 * m.y2 + z1 * m.y3;
    r.z1 = x1 * m.z1 + y1 * m.z2 + z1 * m.z3;
    // The translation column is this linear part applied to m's translation, plus this
    // translation, as affine composition needs.
    r.t1 = x1 * m.t1 + y1 * m.t2 + z1 * m.t3 + t1;
    r.x2 = x2 * m.x1 + y2 * m.x2 + z2 * m.x3;
    r.y2 = x2 * m.y1 + y2 * m.y2 + z2 * m.y3;
    r.z2 = x2 * m.z1 + y2 * m.z2 + z2 * m.z3;
    r.t2 = x2 * m.t1 + y2 * m.t2 + z2 * m.t3 + t2;
    r.x3 = x3 * m.x1 + y3 * m.x2 + z3 * m.x3;
    r.y3 = x3 * m.y1 + y3 * m.y2 + z3 * m.y3;
    r.z3 = x3 * m.z1 + y3 * m.z2 + z3 * m.z3;
    r.t3 = x3 * m.t1 + y3 * m.t2 + z3 * m.t3 + t3;
    return r;
}

float Matrix::det() const {
    return x1 * (y2 * z3 - z2 * y3) - y1 * (x2 * z3 - z2 * x3) + z1 * (x2 * y3 - y2 * x3);
}

void Matrix::getInverse(Matrix& result) const {
    float d = det();
    float c11 = y2 * z3 - z2 * y3;
    float c12 = z2 * x3 - x2 * z3;
    float c13 = x2 * y3 - y2 * x3;
    float c21 = z1 * y3 - y1 * z3;
    float c22 = x1 * z3 - z1 * x3;
    float c23 = y1 * x3 - x1 * y3;
    float c31 = y1 * z2 - z1 * y2;
    float c32 = z1 * x2 - x1 * z2;
    float c33 = x1 * y2 - y1 * x2;
    // Every cofactor and the translation are read before any write, which is what lets result be
    // this matrix.
    float nt1 = t1, nt2 = t2, nt3 = t3;
    result.x1 = c11 / d, result.y1 = c12 / d, result.z1 = c13 / d, result.t1 = nt1;
    result.x2 = c21 / d, result.y2 = c22 / d, result.z2 = c23 / d, result.t2 = nt2;
    result.x3 = c31 / d, result.y3 = c32 / d, result.z3 = c33 / d, result.t3 = nt3;
}

Matrix Matrix::getInverse() const {
    Matrix result;
    getInverse(result);
    return result;
}

void Matrix::deriveEulerMatrix(float alpha, float beta, float gamma) {
    float sa = FloatMath::sin(alpha), ca = FloatMath::cos(alpha);
    float sb = FloatMath::sin(beta), cb = FloatMath::cos(beta);
    float sg = FloatMath::sin(gamma), cg = FloatMath::cos(gamma);
    // Worked: alpha = beta = 0 and gamma = PI/2 give the x column (0, 1, 0) and the y column (-1,
    // 0, 0), a quarter turn about z.
    x1 = cg * cb;
    x2 = cb * sg;
    x3 = -sb;
    y1 = cg * sa * sb - ca * sg;
    y2 = ca * cg + sa * sb * sg;
    y3 = sa * cb;
    z1 = sa * sg + cg * ca * sb;
    z2 = sg * ca * sb - sa * cg;
    z3 = ca * cb;
}

Matrix Matrix::inverse() const {
    float lx = x1 * x1 + x2 * x2 + x3 * x3;
    float ly = y1 * y1 + y2 * y2 + y3 * y3;
    float lz = z1 * z1 + z2 * z2 + z3 * z3;
    // Guards the division: a zero column gives zeros rather than inf or NaN. Worked: for 2R with R
    // a rotation, each squared column length is 4, so the result is R transposed over 2, the
    // inverse of 2R.
    auto over = [](float value, float length) { return length == 0.0f ? 0.0f : value / length; };
    Matrix r;
    // Row i of the result is column i of this; entry j is divided by column j's squared length.
    r.x1 = over(x1, lx), r.y1 = over(x2, ly), r.z1 = over(x3, lz);
    r.x2 = over(y1, lx), r.y2 = over(y2, ly), r.z2 = over(y3, lz);
    r.x3 = over(z1, lx), r.y3 = over(z2, ly), r.z3 = over(z3, lz);
    r.t1 = t1, r.t2 = t2, r.t3 = t3;
    return r;
}

void Matrix::deriveFromAxis(float x, float y, float z, float angle) {
    // The comparisons are exact, so a tiny nonzero angle still goes through the formula below.
    if (angle == 0.0f || (x == 0.0f && y == 0.0f && z == 0.0f)) {
        x1 = 1, y1 = 0, z1 = 0;
        x2 = 0, y2 = 1, z2 = 0;
        x3 = 0, y3 = 0, z3 = 1;
        return;
    }
    float c = FloatMath::cos(angle), s = FloatMath::sin(angle);
    float k = 1.0f - c;
    // Worked: axis (0, 0, 1) and angle PI/2 give c = 0, s = 1 and the x column (0, 1, 0): x turns
    // onto y.
    x1 = c + k * x * x, y1 = k * x * y - s * z, z1 = k * x * z + s * y;
    x2 = k * x * y + s * z, y2 = c + k * y * y, z2 = k * y * z - s * x;
    x3 = k * x * z - s * y, y3 = k * y * z + s * x, z3 = c + k * z * z;
}

void Matrix::deriveXSIOrbit(float alpha, float beta, float /*gamma*/) {
    float sa = FloatMath::sin(alpha), ca = FloatMath::cos(alpha);
    float sb = FloatMath::sin(beta), cb = FloatMath::cos(beta);
    // Worked: alpha = 0 gives rows (cb, 0, sb), (0, 1, 0), (-sb, 0, cb); alpha = beta = 0 gives
    // the identity.
    x1 = cb, y1 = 0, z1 = sb;
    x2 = -sb * sa, y2 = ca, z2 = cb * sa;
    x3 = -sb * ca, y3 = -sa, z3 = cb * ca;
}

void Matrix::deriveFromTile(float ux, float uy, float vx, float vy, float size) {
    float a = uy / size;
    float b = vy / size;
    x1 = ux / size, y1 = 0, z1 = vx / size;
    // y2 completes (a, y2, b) to unit length; a² + b² above 1 makes the root's argument negative
    // and the result NaN. Worked: uy = vy = 0 gives a = b = 0 and y2 = 1.
    x2 = a, y2 = FloatMath::sqrt(1.0f - a * a - b * b), z2 = b;
    x3 = a, y3 = 0, z3 = b;
}

void Matrix::deriveFromLocation(float x, float y, float z, float roll) {
    Vector3D n(x, y, z);
    n.normalize();
    // A helper axis that is not parallel to n.
    Vector3D helper = std::fabs(n.y) < 0.9f ? Vector3D(0, 1, 0) : Vector3D(1, 0, 0);
    Vector3D a(helper.y * n.z - helper.z * n.y, helper.z * n.x - helper.x * n.z, helper.x * n.y - helper.y * n.x);
    a.normalize();
    // n × a: with n and a unit and perpendicular, b is already unit, so it needs no normalize.
    Vector3D b(n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x);
    float c = FloatMath::cos(roll), s = FloatMath::sin(roll);
    // Worked: roll 0 leaves row 1 = a and row 2 = b; roll PI/2 gives row 1 = b and row 2 = -a.
    x1 = c * a.x + s * b.x, y1 = c * a.y + s * b.y, z1 = c * a.z + s * b.z;
    x2 = c * b.x - s * a.x, y2 = c * b.y - s * a.y, z2 = c * b.z - s * a.z;
    x3 = n.x, y3 = n.y, z3 = n.z;
}

Quaternion Matrix::getQuaternion() const {
    float trace = x1 + y2 + z3;
    // Here r = sqrt(trace + 1) / 2 is safely above zero and s = 1 / (4r), so 0.25 / s gives r
    // back. Worked: the identity has trace 3, s = 0.25, r = 1 and zero vector part.
    if (trace + 1.0f > 0.001f) {
        float s = 0.5f / FloatMath::sqrt(trace + 1.0f);
        return Quaternion(0.25f / s, (z2 - y3) * s, (x3 - z1) * s, (y1 - x2) * s);
    }
    // Every branch takes r with the sign convention of the branch above.
    if (x1 > y2 && x1 > z3) {
        float s2 = 2.0f * FloatMath::sqrt(x1 + 1.0f - y2 - z3);
        return Quaternion((z2 - y3) / s2, s2 / 4.0f, (y1 + x2) / s2, (z1 + x3) / s2);
    }
    if (y2 > z3) {
        float s2 = 2.0f * FloatMath::sqrt(y2 + 1.0f - x1 - z3);
        return Quaternion((x3 - z1) / s2, (y1 + x2) / s2, s2 / 4.0f, (z2 + y3) / s2);
    }
    float s2 = 2.0f * FloatMath::sqrt(z3 + 1.0f - x1 - y2);
    return Quaternion((y1 - x2) / s2, (z1 + x3) / s2, (z2 + y3) / s2, s2 / 4.0f);
}

std::string Matrix::toString() const {
    using util::NumberText;
    auto row = [](float a, float b, float c, float d) {
        return NumberText::toString(a) + "/" + NumberText::toString(b) + "/" + NumberText::toString(c) + "/" +
               NumberText::toString(d);
    };
    return "x: " + row(x1, y1, z1, t1) + "\ny: " + row(x2, y2, z2, t2) + "\nz: " + row(x3, y3, z3, t3);
}

}  // namespace quilmar::core::math
