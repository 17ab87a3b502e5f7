#pragma once

#include <memory>
#include <vector>

#include "core/math/Vector3D.h"
#include "core/threedee/VertexNormal.h"
#include "kestavel/threedee/Bone.h"
#include "kestavel/threedee/BoneRotation.h"
#include "kestavel/threedee/Polygon.h"

namespace zun::kestavel::threedee {

class Skeleton;

// One polygon list of a mesh: its polygons (sharing the mesh's vertices), the
// bone array read before it, its smoothing limit, whether back faces are
// drawn, and the distinct smoothed vertex normals of its polygons.
class Model {
public:
    using Bones = std::vector<std::shared_ptr<Bone>>;
    using VertexNormal = quilmar::core::threedee::VertexNormal;

    Model(std::vector<std::shared_ptr<Polygon>> polygons, std::shared_ptr<const Bones> bones, float smoothingLimit,
          bool isTwoSided);

    bool isTwoSided() const { return twoSided; }
    float getSmoothLimit() const { return smoothLimit; }
    const std::vector<std::shared_ptr<Polygon>>& getPolygons() const { return polygons; }
    const std::vector<std::shared_ptr<VertexNormal>>& getNormals() const { return normals; }

    // Turns every distinct vertex normal with the posed bones of skeleton: the
    // weighted sum of each weight's direction rotated by its bone (unbound, or
    // naming no bone of skeleton: as it is). No translation, no renormalising.
    // A normal made without weighting keeps its direction.
    void skinNormals(const Skeleton& skeleton);

    // Smooths the face normals of neighbouring faces (corners at one position)
    // whose product reaches the smoothing limit into one unit normal per corner,
    // shared by equal normals; with bones each keeps its direction in the rest
    // frame of every bone of its vertex. Run once, on the rest pose.
    void calcVertexNormals();

private:
    std::vector<std::shared_ptr<Polygon>> polygons;
    std::shared_ptr<const Bones> bones;
    std::vector<std::shared_ptr<VertexNormal>> normals;
    float smoothLimit;
    bool twoSided;
    quilmar::core::math::Vector3D pos;
    // The posed bones of the last skinning, laid out for it.
    std::vector<BoneRotation> turns;
};

}  // namespace zun::kestavel::threedee
