#pragma once

namespace quilmar::core::threedee {
class Vertex;
}

namespace zun::kestavel::threedee {

// A face normal (or, through Plane, a plane normal) of three single-precision components.
class Normal {
public:
    Normal() = default;
    Normal(float x, float y, float z) : x(x), y(y), z(z) {}
    // The cross product (v2 - v0) x (v1 - v0) of the corners' current model
    // positions, not normalised: twice the triangle's area long.
    Normal(const quilmar::core::threedee::Vertex& v0, const quilmar::core::threedee::Vertex& v1,
           const quilmar::core::threedee::Vertex& v2);
    virtual ~Normal() = default;
    Normal(const Normal&) = default;
    Normal& operator=(const Normal&) = default;

    // Divides the components by the length; a zero vector gives non-finite values.
    virtual void normalize();

    float x = 0;
    float y = 0;
    float z = 0;
};

}  // namespace zun::kestavel::threedee
