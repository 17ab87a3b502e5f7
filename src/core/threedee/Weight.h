#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quilmar::core::threedee {

// One bone's influence on a vertex or a vertex normal. A bound weight holds the
// position (or direction) in the rest frame of bone boneIndex; an unbound one
// (boneIndex negative) holds it in model space.
class Weight {
public:
    Weight() = default;
    constexpr Weight(float weight, float x, float y, float z, int32_t boneIndex)
        : weight(weight), x(x), y(y), z(z), boneIndex(boneIndex) {}

    // "weight x y z boneIndex", blank-separated; further tokens are ignored.
    // Throws NumberFormatException when a token is missing or does not parse.
    static Weight parseWeight(std::string_view line);
    // One weight per ","-separated piece, in order; empty pieces are skipped, so
    // a line without text gives no weights. Throws as parseWeight.
    static std::vector<Weight> parseWeighting(std::string_view line);

    // Equal share, position and bone (float equality: NaN never equal, 0 equals -0).
    bool equals(const Weight& other) const {
        return weight == other.weight && x == other.x && y == other.y && z == other.z && boneIndex == other.boneIndex;
    }
    bool operator==(const Weight& other) const { return equals(other); }
    // The bits of ((y + x) + z) + weight plus boneIndex; equal weights hash alike
    // (a zero sum hashes as +0).
    int32_t hashCode() const;
    // "(x;y;z), weight, bone: boneIndex" and a line end.
    std::string toString() const;

    struct Hash {
        size_t operator()(const Weight& w) const { return static_cast<size_t>(static_cast<uint32_t>(w.hashCode())); }
    };

    float weight = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    int32_t boneIndex = -1;
};

}  // namespace quilmar::core::threedee
