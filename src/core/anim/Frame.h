#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "core/math/Vector3D.h"

namespace quilmar::core::anim {

// One pose sample of an animation: the packed bone components and, once its
// reader sets it, the box that encloses the model in this pose.
class Frame {
public:
    // Eight corners from (minX, minY, minZ) to (maxX, maxY, maxZ), x changing
    // slowest, then y, then z: the corner order of every box of the 3D layer.
    using Box = std::array<math::Vector3D, 8>;

    Frame() = default;
    explicit Frame(std::vector<float> animatedComponents) : animatedComponents(std::move(animatedComponents)) {}

    // A new frame over a copy of the components, without a box.
    Frame getCopy() const { return Frame(animatedComponents); }

    // The corners of the box from (minX, minY, minZ) to (maxX, maxY, maxZ) in box corner order.
    static constexpr Box boxCorners(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
        return Box{math::Vector3D(minX, minY, minZ), math::Vector3D(minX, minY, maxZ), math::Vector3D(minX, maxY, minZ),
                   math::Vector3D(minX, maxY, maxZ), math::Vector3D(maxX, minY, minZ), math::Vector3D(maxX, minY, maxZ),
                   math::Vector3D(maxX, maxY, minZ), math::Vector3D(maxX, maxY, maxZ)};
    }

    std::vector<float> animatedComponents;
    std::optional<Box> bBox;
};

}  // namespace quilmar::core::anim
