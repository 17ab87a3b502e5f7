/*
 * Builds vertices together with their bone weighting, hashes them by position and formats them as
 * text.
 */
#include "core/threedee/Vertex.h"

#include <cstring>
#include <utility>

#include "core/util/NumberText.h"

namespace quilmar::core::threedee {

Vertex::Vertex(float x, float y, float z, std::optional<std::vector<Weight>> weights) : x(x), y(y), z(z) {
    if (weights) {
        weighting = std::move(weights);
    } else {
        // One unbound weight (bone -1) of share 1 at the given position, so the weighted sum of
        // the weighting equals that position.
        weighting = std::vector<Weight>{Weight(1.0f, x, y, z, -1)};
    }
}

Vertex::Vertex(std::vector<Weight> weights) {
    // The sum starts from the zero defaults of x, y and z, and shares are not normalised: 0.5 at
    // (2, 0, 0) plus 0.5 at (0, 4, 0) gives (1, 2, 0).
    for (const Weight& w : weights) {
        x += w.weight * w.x;
        y += w.weight * w.y;
        z += w.weight * w.z;
    }
    weighting = std::move(weights);
}

int32_t Vertex::hashCode() const {
    float sum = (y + x) + z;
    // The test is true for -0 as well, and assigning +0 clears the sign, so vertices that equals
    // treats as equal also hash alike.
    if (sum == 0.0f) sum = 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &sum, sizeof bits);
    return static_cast<int32_t>(bits);
}

std::string Vertex::toString() const {
    using util::NumberText;
    return "(" + NumberText::toString(x) + ";" + NumberText::toString(y) + ";" + NumberText::toString(z) + ")";
}

}  // namespace quilmar::core::threedee
