/*
 * Builds an unnormalised face normal as the cross product of two edge vectors, and scales a normal
 * to unit length.
 */
#include "kestavel/threedee/Normal.h"

#include <cmath>

#include "core/threedee/Vertex.h"

namespace zun::kestavel::threedee {

Normal::Normal(const quilmar::core::threedee::Vertex& v0, const quilmar::core::threedee::Vertex& v1,
               const quilmar::core::threedee::Vertex& v2) {
    const float ax = v2.x - v0.x;
    const float ay = v2.y - v0.y;
    const float az = v2.z - v0.z;
    const float bx = v1.x - v0.x;
    const float by = v1.y - v0.y;
    const float bz = v1.z - v0.z;
    // v0 = (0, 0, 0), v1 = (1, 0, 0), v2 = (0, 1, 0) give (0, 0, -1).
    x = ay * bz - az * by;
    y = az * bx - ax * bz;
    z = ax * by - ay * bx;
}

void Normal::normalize() {
    const float length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
}

}  // namespace zun::kestavel::threedee
