#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "core/threedee/Vertex.h"

namespace quilmar::core::threedee {

// A vertex normal: x, y, z hold a direction and the weighting holds that
// direction relative to each bone; the screen fields are not used.
class VertexNormal : public Vertex {
public:
    VertexNormal() = default;
    VertexNormal(float x, float y, float z) : Vertex(x, y, z) {}
    // No weighting given means one unbound weight of share 1 along (x, y, z).
    VertexNormal(float x, float y, float z, std::optional<std::vector<Weight>> weighting)
        : Vertex(x, y, z, std::move(weighting)) {}
};

}  // namespace quilmar::core::threedee
