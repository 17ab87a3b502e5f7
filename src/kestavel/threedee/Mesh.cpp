/*
 * Skins, projects and draws a mesh over one shared vertex array. skinMesh rebuilds each vertex
 * position from its bone weights, and skinNormals hands the skeleton to every polygon list.
 * transform then writes the screen coordinates sx, sy and sz into those same vertices, and draw
 * walks each list's polygons, which point at the vertices, into the fillers. The steps must run in
 * that order, because each one reads what the step before it wrote. skin(skeleton, fitFactor) does
 * nothing while the animation, frame, angle and fit factor match the key it stored last.
 */
#include "kestavel/threedee/Mesh.h"

#include <typeinfo>

#include "kestavel/FrameBuffer.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"

namespace zun::kestavel::threedee {

namespace {

// A function-local counter, zero on first use; each constructor reads it and then bumps it, so ids
// run 0, 1, 2 in construction order.
int32_t& meshIDCnt() {
    static int32_t count = 0;
    return count;
}

// The winding product of a projected polygon: positive for the faces that the
// fillers fill as they come.
float polygonWinding(const Polygon& p) {
    const Mesh::Vertex& v0 = *p.v0;
    const Mesh::Vertex& v1 = *p.v1;
    const Mesh::Vertex& v2 = *p.v2;
    // The cross product of v0→v2 and v0→v1 in screen space; for v0 (0,0), v1 (0,1), v2 (1,0) it is
    // 1·1 − 0·0 = 1, a front face.
    return (v2.sx - v0.sx) * (v1.sy - v0.sy) - (v2.sy - v0.sy) * (v1.sx - v0.sx);
}

}  // namespace

Mesh::Mesh(std::vector<std::shared_ptr<Model>> models, std::vector<std::shared_ptr<Vertex>> vertices,
           std::vector<std::shared_ptr<Material>> materials, const std::array<float, 6>& /*bBox*/,
           std::shared_ptr<const Bones> bones, std::shared_ptr<const Animation> nullAnim, Skeleton::Animations anims)
    : meshID(meshIDCnt()++), models(std::move(models)), vertices(std::move(vertices)),
      materials(std::move(materials)) {
    // Without bones the constructor leaves the vertex positions as they were built and sets
    // neither a skeleton nor a skinning key.
    if (bones) {
        skeleton = std::make_shared<Skeleton>(*bones, std::move(anims), nullAnim);
        currentFrame = 0;
        // The key starts at the rest-pose animation, frame 0, angle 0 and fit factor 0, so a first
        // skin(skeleton, 1.0f) in the rest pose still skins because the fit factor differs.
        currentAnimation = skeleton->getNullAnim();
        initMesh();
    }
    // With bones this runs after initMesh, so the normals come from the skinned rest positions.
    for (const auto& model : this->models) model->calcVertexNormals();
}

void Mesh::initMesh() {
    // Only positions are skinned here; normals come from the constructor's calcVertexNormals or a
    // later skin.
    skeleton->setAnimation(currentAnimation, currentFrame, currentAngle);
    skinMesh(*skeleton);
}

std::shared_ptr<Mesh::Bitmap> Mesh::getTexture(int32_t matIndex) const {
    if (matIndex < 0 || static_cast<size_t>(matIndex) >= materials.size()) return nullptr;
    return materials[static_cast<size_t>(matIndex)]->getTexture();
}

void Mesh::skin(const Skeleton& skel) {
    skinMesh(skel);
    skinNormals(skel);
}

void Mesh::skin(const Skeleton& skel, float fitFactor) {
    const std::shared_ptr<const Animation>& anim = skel.getCurrentAnimation();
    // The animation is compared by pointer, so a separate but equal Animation object counts as a
    // change; a cleared key (null currentAnimation) never matches.
    if (currentAnimation && anim == currentAnimation && skel.getCurrentFrame() == currentFrame &&
        fitFactor == currentFitFactor && skel.getCurrentAngle() == currentAngle) {
        return;
    }
    // The key is stored only after both passes have run.
    skinMesh(skel, fitFactor);
    skinNormals(skel);
    currentAnimation = anim;
    currentFrame = skel.getCurrentFrame();
    currentFitFactor = fitFactor;
    currentAngle = skel.getCurrentAngle();
}

void Mesh::skinMesh(const Skeleton& skel, float scale) {
    const Bones& bones = skel.getBones();
    const size_t boneCount = bones.size();
    // turns is rebuilt on every call from this skeleton's current bone directions and locations,
    // one entry per bone, so the indices below always match the skeleton passed in.
    turns.resize(boneCount);
    for (size_t k = 0; k < boneCount; ++k) turns[k] = BoneRotation(bones[k]->dir, bones[k]->loc);
#if defined(__SSE2__)
    const __m128 scales = _mm_set1_ps(scale);
    for (const auto& vp : vertices) {
        Vertex& v = *vp;
        v.nullify();
        if (!v.weighting) continue;
        // (x, y, z) summed in lanes, from 0 as nullify leaves them.
        __m128 sum = _mm_setzero_ps();
        for (const auto& w : *v.weighting) {
            const __m128 offset = _mm_setr_ps(w.x, w.y, w.z, 0.0f);
            // A weight naming no bone of this skeleton (unbound, or a foreign
            // skeleton with fewer bones) stays where it is in model space.
            if (w.boneIndex < 0 || static_cast<size_t>(w.boneIndex) >= boneCount) {
                // For example, weight 1, scale 2 and offset (1,1,1) add (2,2,2): the offset is
                // scaled, but no bone turns or places it.
                sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w.weight * scale), offset));
                continue;
            }
            const BoneRotation& b = turns[static_cast<size_t>(w.boneIndex)];
            const __m128 turned = b.turn(_mm_mul_ps(scales, offset));
            // Weight 0.5 with a turned offset of (2,0,0) and a bone place of (1,0,0) adds
            // 0.5·(3,0,0) = (1.5,0,0).
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w.weight), _mm_add_ps(turned, b.place())));
        }
        alignas(16) float lanes[4];
        // The fourth lane is discarded; only x, y and z go back to the vertex.
        _mm_store_ps(lanes, sum);
        v.x = lanes[0];
        v.y = lanes[1];
        v.z = lanes[2];
    }
#else
    for (const auto& vp : vertices) {
        Vertex& v = *vp;
        v.nullify();
        if (!v.weighting) continue;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        for (const auto& w : *v.weighting) {
            if (w.boneIndex < 0 || static_cast<size_t>(w.boneIndex) >= boneCount) {
                const float share = w.weight * scale;
                x += share * w.x;
                y += share * w.y;
                z += share * w.z;
                continue;
            }
            const BoneRotation& b = turns[static_cast<size_t>(w.boneIndex)];
            quilmar::core::math::Vector3D turned;
            b.turn(scale * w.x, scale * w.y, scale * w.z, turned);
            x += w.weight * (turned.x + b.place().x);
            y += w.weight * (turned.y + b.place().y);
            z += w.weight * (turned.z + b.place().z);
        }
        v.x = x;
        v.y = y;
        v.z = z;
    }
#endif
}

// Multiplying by 1.0f is exact, so this is the unscaled skinning bit for bit.
void Mesh::skinMesh(const Skeleton& skel) { skinMesh(skel, 1.0f); }

void Mesh::skinNormals(const Skeleton& skel) {
    for (const auto& model : models) model->skinNormals(skel);
}

void Mesh::transform(const TileView& tile, float cx, float cy, float cz) {
    const Matrix& m = tile.getView();
    const float z = tile.getZoomFactor();
    // The view's y entry feeds only sy, so a vertex's height shifts it on screen without changing
    // sx or sz; with zoom 2, m.x1 1 and m.z1 0, a vertex at x 3 lands at sx = cx + 6.
    const float ax = z * m.x1, az = z * m.z1;
    const float bx = z * m.x2, bz = z * m.z2, by = z * m.y2;
    const float cxx = z * m.x3, czz = z * m.z3;
    for (const auto& vp : vertices) {
        Vertex& v = *vp;
        v.sx = cx + ax * v.x + az * v.z;
        v.sy = cy + bx * v.x + bz * v.z + by * v.y;
        v.sz = cz + cxx * v.x + czz * v.z;
    }
}

void Mesh::draw(ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth, const TileView& tileView, float cx,
                float cy, float cz, bool clipping, uint32_t mask, const Bitmap* texture0) {
    transform(tileView, cx, cy, cz);
    draw(tileView.getView(), fbDiffuse, fbDepth, clipping, mask, texture0);
}

void Mesh::draw(Bitmap& bitmap, Bitmap& depth, const TileView& tileView, float cx, float cy, float cz, uint32_t mask,
                const Bitmap* texture0) {
    transform(tileView, cx, cy, cz);
    draw(tileView.getView(), bitmap, depth, mask, texture0);
}

void Mesh::draw(const Matrix& /*transform*/, ThreeDeeFrameBuffer& fbDiffuse, FrameBuffer& fbDepth,
                bool clipping, uint32_t mask, const Bitmap* texture0) {
    // The plane draws whole lists at once; a plane class of its own gets every face through its own calls.
    if (typeid(fbDiffuse) == typeid(ThreeDeeFrameBuffer)) {
        for (const auto& model : models)
            fbDiffuse.drawFaces(fbDepth, model->getPolygons(), model->isTwoSided(), clipping, mask, texture0);
        return;
    }
    for (const auto& model : models) {
        const bool twoSided = model->isTwoSided();
        for (const auto& polygon : model->getPolygons()) {
            // Faces with a winding of 0.1 or less, nearly edge-on ones included, are drawn only
            // for two-sided lists.
            if (polygonWinding(*polygon) > 0.1f) {
                fbDiffuse.drawTriangle(fbDepth, *polygon, clipping, mask, texture0);
            } else if (twoSided) {
                fbDiffuse.drawBackFacingTriangle(fbDepth, *polygon, clipping, mask, texture0);
            }
        }
    }
}

void Mesh::draw(const Matrix& /*transform*/, Bitmap& bitmap, Bitmap& depth, uint32_t mask, const Bitmap* texture0) {
    // Each list goes to the static bitmap filler, with no clip rectangle.
    for (const auto& model : models)
        ThreeDeeFrameBuffer::drawFacesToBitmap(bitmap, depth, model->getPolygons(), model->isTwoSided(), mask,
                                               texture0);
}

std::array<float, 6> Mesh::getBoundingBox() const {
    // The bounds start inverted at ±2^31, so a mesh with no vertices returns min 2147483648 and
    // max −2147483648.
    float minX = 2147483648.0f, minY = 2147483648.0f, minZ = 2147483648.0f;
    float maxX = -2147483648.0f, maxY = -2147483648.0f, maxZ = -2147483648.0f;
    for (const auto& vp : vertices) {
        const Vertex& v = *vp;
        if (v.x < minX) minX = v.x;
        if (v.y < minY) minY = v.y;
        if (v.z < minZ) minZ = v.z;
        if (v.x > maxX) maxX = v.x;
        if (v.y > maxY) maxY = v.y;
        if (v.z > maxZ) maxZ = v.z;
    }
    return {minX, minY, minZ, maxX, maxY, maxZ};
}

Mesh::Box Mesh::calcBoundingBox(const std::array<float, 6>& b) {
    return calcBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5]);
}

Mesh::Box Mesh::calcBoundingBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
    // The six bounds are passed to Frame::boxCorners in the order min x, min y, min z, max x, max
    // y, max z.
    return quilmar::core::anim::Frame::boxCorners(minX, minY, minZ, maxX, maxY, maxZ);
}

int32_t Mesh::getMeshIDCount() { return meshIDCnt(); }

}  // namespace zun::kestavel::threedee
