#pragma once

#include <string>

namespace quilmar::core::math {

// A mutable vector of three floats.
class Vector3D {
public:
    // The shared zero vector; callers read it and never change it.
    static const Vector3D ZERO;
    // Cut-off of normalize(): the squared length below which a vector becomes zero.
    static constexpr float EPSILON = 1e-7f;

    constexpr Vector3D() = default;
    constexpr Vector3D(float x, float y, float z) : x(x), y(y), z(z) {}

    Vector3D copy() const { return *this; }
    void setData(float nx, float ny, float nz) { x = nx, y = ny, z = nz; }

    // Scales the vector to length 1; a vector whose squared length is below
    // EPSILON becomes (0, 0, 0).
    void normalize();

    // (1 - tb) * this + tb * b, per component.
    Vector3D lerp(const Vector3D& b, float tb) const;
    // The same written into result, which is returned.
    Vector3D& fastLerp(const Vector3D& b, float tb, Vector3D& result) const;

    // "x, y, z".
    std::string toString() const;

    bool operator==(const Vector3D&) const = default;

    float x = 0;
    float y = 0;
    float z = 0;
};

inline constexpr Vector3D Vector3D::ZERO{0.0f, 0.0f, 0.0f};

}  // namespace quilmar::core::math
