#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/anim/Animation.h"
#include "core/anim/Frame.h"
#include "core/math/TileView.h"
#include "core/math/Vector3D.h"
#include "core/threedee/Vertex.h"
#include "kestavel/threedee/BoneRotation.h"
#include "kestavel/threedee/Material.h"
#include "kestavel/threedee/Model.h"
#include "kestavel/threedee/Skeleton.h"

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel::threedee {

class ThreeDeeFrameBuffer;
}  // namespace zun::kestavel::threedee

namespace zun::kestavel {
class FrameBuffer;
}

namespace zun::kestavel::threedee {

// A skinned (or static) triangle model: polygon lists over one shared vertex
// array, materials and, when it has bones, its skeleton. Each frame the engine
// poses a skeleton, skins the mesh (vertex positions and normals from the
// bones), projects the vertices with the map's view and draws the faces that
// face the viewer through the triangle rasteriser.
class Mesh {
public:
    using Animation = quilmar::core::anim::Animation;
    using Box = quilmar::core::anim::Frame::Box;
    using Vertex = quilmar::core::threedee::Vertex;
    using TileView = quilmar::core::math::TileView;
    using Matrix = quilmar::core::math::Matrix;
    using Bitmap = zun::image::Bitmap;
    using Bones = Skeleton::Bones;

    // Takes the next id. With bones the mesh makes its skeleton and poses its
    // vertices at rest; then every list smooths its normals from that pose.
    // The rest box lives in the rest-pose animation and is not kept here.
    Mesh(std::vector<std::shared_ptr<Model>> models, std::vector<std::shared_ptr<Vertex>> vertices,
         std::vector<std::shared_ptr<Material>> materials, const std::array<float, 6>& bBox,
         std::shared_ptr<const Bones> bones, std::shared_ptr<const Animation> nullAnim,
         Skeleton::Animations anims);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Poses the skeleton in the current key and skins the positions.
    void initMesh();

    int32_t getID() const { return meshID; }
    int32_t getNumberOfMaterials() const { return static_cast<int32_t>(materials.size()); }
    const std::shared_ptr<Skeleton>& getSkeleton() const { return skeleton; }
    const std::vector<std::shared_ptr<Vertex>>& getVertices() const { return vertices; }
    const std::vector<std::shared_ptr<Model>>& getModels() const { return models; }
    bool hasSkeleton() const { return skeleton != nullptr; }
    // The texture of material matIndex; null outside the materials or without one.
    std::shared_ptr<Bitmap> getTexture(int32_t matIndex) const;

    // Skins positions and normals always; the skinning key stays as it is.
    void skin(const Skeleton& skeleton);
    // Skins positions (offsets scaled by fitFactor) and normals unless the
    // skeleton's current animation, frame and angle and fitFactor are the key.
    void skin(const Skeleton& skeleton, float fitFactor);
    // Every vertex = the weighted sum over its weights of the bone's posed
    // position plus the bone's orientation turning the scaled offset; an unbound
    // weight (or one naming no bone of skeleton) adds its scaled position.
    void skinMesh(const Skeleton& skeleton, float scale);
    void skinMesh(const Skeleton& skeleton);
    void skinNormals(const Skeleton& skeleton);
    // Forgets the pose of the last skin(skeleton, fitFactor), so the next one skins.
    void clearSkinningKey() { currentAnimation.reset(); }

    // Projects every vertex with tile's view and zoom around (cx, cy, cz).
    void transform(const TileView& tile, float cx, float cy, float cz);

    // Projects, then draws into the colour and depth planes (clipped to the
    // colour plane's clip rectangle when clipping). mask: tint, NO_MASK (-1) for none;
    // texture0: replaces the materials' textures when given.
    void draw(ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth, const TileView& tileView, float cx,
              float cy, float cz, bool clipping, uint32_t mask, const Bitmap* texture0);
    // Projects, then draws into a colour and a depth bitmap of equal size, unclipped.
    void draw(Bitmap& bitmap, Bitmap& depth, const TileView& tileView, float cx, float cy, float cz, uint32_t mask,
              const Bitmap* texture0);
    // Draws the projected faces: front faces (winding product above 0.1), and
    // back faces of two-sided lists reversed.
    void draw(const Matrix& transform, ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth, bool clipping,
              uint32_t mask, const Bitmap* texture0);
    // The same into bitmaps, with the front-face threshold 0.
    void draw(const Matrix& transform, Bitmap& bitmap, Bitmap& depth, uint32_t mask, const Bitmap* texture0);

    // minX, minY, minZ, maxX, maxY, maxZ of the vertices' current positions.
    std::array<float, 6> getBoundingBox() const;
    static Box calcBoundingBox(const std::array<float, 6>& bBox);
    static Box calcBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);

    // Meshes made so far (the next id).
    static int32_t getMeshIDCount();

private:
    int32_t meshID;
    std::vector<std::shared_ptr<Model>> models;
    std::vector<std::shared_ptr<Vertex>> vertices;
    std::vector<std::shared_ptr<Material>> materials;
    std::shared_ptr<Skeleton> skeleton;
    std::shared_ptr<const Animation> currentAnimation;
    int16_t currentFrame = 0;
    float currentAngle = 0.0f;
    float currentFitFactor = 0.0f;
    // The posed bones of the last skinning, laid out for it.
    std::vector<BoneRotation> turns;
};

}  // namespace zun::kestavel::threedee
