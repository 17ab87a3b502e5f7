#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math/Quaternion.h"
#include "core/math/Vector3D.h"

namespace zun::kestavel::threedee {

// One bone of a skeleton: its place in the bone array, its father's, and the
// pose in model space that the last posing wrote. Children are links into the
// same skeleton's bone array, which owns them.
class Bone {
public:
    using Vector3D = quilmar::core::math::Vector3D;
    using Quaternion = quilmar::core::math::Quaternion;

    // loc (0, 0, 0), dir (0, 0, 0, 0), no children.
    Bone(int16_t index, int16_t fIndex) : index(index), fIndex(fIndex) {}

    void setChildren(std::vector<Bone*> newChildren) { children = std::move(newChildren); }
    const std::vector<Bone*>& getChildren() const { return children; }
    // A new bone of the same index and father; pose and children are not copied.
    std::shared_ptr<Bone> copy() const { return std::make_shared<Bone>(index, fIndex); }
    bool isRoot() const { return fIndex < 0; }
    // The text of loc.
    std::string toString() const { return loc.toString(); }

    int16_t index;
    int16_t fIndex;
    Vector3D loc;
    Quaternion dir{0.0f, 0.0f, 0.0f, 0.0f};

private:
    std::vector<Bone*> children;
};

}  // namespace zun::kestavel::threedee
