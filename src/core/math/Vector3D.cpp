/*
 * Provides in-place normalization, interpolation and the text form of the vector; lerp builds a
 * fresh result and fills it through fastLerp, which writes into a vector the caller supplies.
 */
#include "core/math/Vector3D.h"

#include "core/math/FloatMath.h"
#include "core/util/NumberText.h"

namespace quilmar::core::math {

void Vector3D::normalize() {
    float s = x * x + y * y + z * z;
    // The cut-off is on the squared length, so lengths below about 3.2e-4 become zero.
    if (s < EPSILON) {
        x = y = z = 0.0f;
        return;
    }
    float length = FloatMath::sqrt(s);
    float inverse = 1.0f / length;
    x *= inverse;
    y *= inverse;
    z *= inverse;
}

Vector3D Vector3D::lerp(const Vector3D& b, float tb) const {
    Vector3D result;
    return fastLerp(b, tb, result);
}

Vector3D& Vector3D::fastLerp(const Vector3D& b, float tb, Vector3D& result) const {
    float ta = 1.0f - tb;
    float nx = ta * x + tb * b.x;
    float ny = ta * y + tb * b.y;
    float nz = ta * z + tb * b.z;
    result.setData(nx, ny, nz);
    return result;
}

std::string Vector3D::toString() const {
    using util::NumberText;
    return NumberText::toString(x) + ", " + NumberText::toString(y) + ", " + NumberText::toString(z);
}

}  // namespace quilmar::core::math
