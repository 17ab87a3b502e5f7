#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/threedee/Weight.h"

namespace quilmar::core::threedee {

// A mesh vertex: its current model-space position (rewritten by every skinning;
// the rest position lives only in the weights), its screen position and depth
// after the last projection, and its bone weights.
class Vertex {
public:
    // All fields zero, no weighting.
    Vertex() = default;
    // That position, no weighting.
    Vertex(float x, float y, float z) : x(x), y(y), z(z) {}
    // That position and weighting; no weighting given means one unbound weight
    // of share 1 at (x, y, z).
    Vertex(float x, float y, float z, std::optional<std::vector<Weight>> weighting);
    // Over the weights; the position is their weighted sum, added in array order from (0, 0, 0).
    explicit Vertex(std::vector<Weight> weights);

    // x = y = z = 0, the start of every skinning sum.
    void nullify() { x = y = z = 0.0f; }

    // The same position (float equality: NaN never equal, 0 equals -0);
    // weighting and screen fields do not count, so vertices at one place are one key.
    bool equals(const Vertex& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator==(const Vertex& other) const { return equals(other); }
    // The bits of (y + x) + z; equal vertices hash alike (a zero sum hashes as +0).
    int32_t hashCode() const;
    // "(x;y;z)".
    std::string toString() const;

    // Hashing by position, for maps keyed by vertex position.
    struct Hash {
        size_t operator()(const Vertex& v) const { return static_cast<size_t>(static_cast<uint32_t>(v.hashCode())); }
    };

    float x = 0;
    float y = 0;
    float z = 0;
    float sx = 0;
    float sy = 0;
    float sz = 0;
    std::optional<std::vector<Weight>> weighting;
};

}  // namespace quilmar::core::threedee
