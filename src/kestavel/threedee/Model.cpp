/*
 * Derives per-corner vertex normals for one polygon list and turns them for a posed skeleton.
 * calcVertexNormals groups corners by exact position and adds to each corner's face normal those
 * neighbouring face normals that pass the smoothing limit. It normalises the sum and gives corners
 * with equal results one shared VertexNormal, listed in normals and set on the polygons.
 * skinNormals then overwrites the weighted ones, so it only has an effect after calcVertexNormals
 * has run.
 */
#include "kestavel/threedee/Model.h"

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "kestavel/threedee/Skeleton.h"

namespace zun::kestavel::threedee {

namespace {

using quilmar::core::threedee::Weight;

// A position as a hash key: float equality (0 equals -0), hashed like Vertex.
struct Position {
    float x, y, z;
    bool operator==(const Position& o) const { return x == o.x && y == o.y && z == o.z; }
};

// Hashes the bit pattern of the component sum. Positions that compare equal always give equal
// sums, while different ones such as (1, 2, 3) and (3, 2, 1) may collide and are told apart by ==.
struct PositionHash {
    size_t operator()(const Position& p) const {
        float sum = (p.y + p.x) + p.z;
        // A sum of -0, as from (-0, -0, -0), becomes +0 so it hashes like (0, 0, 0), which ==
        // treats as the same position.
        if (sum == 0.0f) sum = 0.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &sum, sizeof bits);
        return bits;
    }
};

}  // namespace

Model::Model(std::vector<std::shared_ptr<Polygon>> polygons, std::shared_ptr<const Bones> bones,
             float smoothingLimit, bool isTwoSided)
    : polygons(std::move(polygons)), bones(std::move(bones)), smoothLimit(smoothingLimit), twoSided(isTwoSided) {}

void Model::skinNormals(const Skeleton& skeleton) {
    const Skeleton::Bones& skeletonBones = skeleton.getBones();
    const size_t boneCount = skeletonBones.size();
    // turns is rebuilt on every call from the bones' current orientation and location, so the
    // result follows the skeleton's latest pose.
    turns.resize(boneCount);
    for (size_t k = 0; k < boneCount; ++k) turns[k] = BoneRotation(skeletonBones[k]->dir, skeletonBones[k]->loc);
    for (const auto& np : normals) {
        VertexNormal& n = *np;
        // Normals made without a bone array carry no weighting and keep the direction
        // calcVertexNormals gave them.
        if (!n.weighting) continue;
        n.nullify();
#if defined(__SSE2__)
        // (x, y, z) summed in lanes, from 0 as nullify leaves them.
        __m128 sum = _mm_setzero_ps();
        for (const Weight& w : *n.weighting) {
            const __m128 direction = _mm_setr_ps(w.x, w.y, w.z, 0.0f);
            const __m128 share = _mm_set1_ps(w.weight);
            // A weight naming no bone of this skeleton adds its stored direction unturned; the
            // scalar branch below does the same.
            if (w.boneIndex < 0 || static_cast<size_t>(w.boneIndex) >= boneCount) {
                sum = _mm_add_ps(sum, _mm_mul_ps(share, direction));
                continue;
            }
            sum = _mm_add_ps(sum, _mm_mul_ps(share, turns[static_cast<size_t>(w.boneIndex)].turn(direction)));
        }
        // Only the first three lanes are read back; _mm_store_ps needs the 16-byte alignment.
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, sum);
        n.x = lanes[0];
        n.y = lanes[1];
        n.z = lanes[2];
#else
        float x = 0.0f, y = 0.0f, z = 0.0f;
        for (const Weight& w : *n.weighting) {
            if (w.boneIndex < 0 || static_cast<size_t>(w.boneIndex) >= boneCount) {
                x += w.weight * w.x;
                y += w.weight * w.y;
                z += w.weight * w.z;
                continue;
            }
            quilmar::core::math::Vector3D turned;
            turns[static_cast<size_t>(w.boneIndex)].turn(w.x, w.y, w.z, turned);
            x += w.weight * turned.x;
            y += w.weight * turned.y;
            z += w.weight * turned.z;
        }
        n.x = x;
        n.y = y;
        n.z = z;
#endif
    }
}

void Model::calcVertexNormals() {
    // Corners at one position share one adjacency list, so faces are smoothed
    // across texture seams; each polygon is listed once per corner there.
    std::unordered_map<Position, size_t, PositionHash> groupOf;
    std::vector<std::vector<size_t>> groups;
    std::vector<std::array<size_t, 3>> cornerGroup(polygons.size());
    std::vector<Normal> faces;
    faces.reserve(polygons.size());
    for (size_t p = 0; p < polygons.size(); ++p) {
        const Polygon& polygon = *polygons[p];
        faces.push_back(polygon.getNormal());
        for (int j = 0; j < 3; ++j) {
            const quilmar::core::threedee::Vertex& v = *polygon.getVertex(j);
            // A new position gets the next group index, groups.size(), and an empty list is
            // appended so that index exists. For example, a first triangle at A, B, C makes groups
            // 0, 1, 2, and a second one at A, C, D adds only group 3.
            auto [it, added] = groupOf.try_emplace(Position{v.x, v.y, v.z}, groups.size());
            if (added) groups.emplace_back();
            groups[it->second].push_back(p);
            cornerGroup[p][static_cast<size_t>(j)] = it->second;
        }
    }

    std::unordered_map<Position, std::shared_ptr<VertexNormal>, PositionHash> shared;
    normals.clear();
    for (size_t p = 0; p < polygons.size(); ++p) {
        Polygon& polygon = *polygons[p];
        const Normal& f = faces[p];
        for (int j = 0; j < 3; ++j) {
            float sx = f.x, sy = f.y, sz = f.z;
            for (size_t q : groups[cornerGroup[p][static_cast<size_t>(j)]]) {
                if (q == p) continue;
                const Normal& g = faces[q];
                // f and g are unnormalised, so the product also scales with both areas: f = (0, 0,
                // 2) and g = (0, 0, 3) give 6, which passes a limit of 5.
                if (f.x * g.x + f.y * g.y + f.z * g.z >= smoothLimit) {
                    sx += g.x, sy += g.y, sz += g.z;
                }
            }
            // Squares are summed in double so large float components cannot overflow to infinity
            // before the checks below.
            double length = std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy +
                                      static_cast<double>(sz) * sz);
            if (!(length > 0.0) || !std::isfinite(length)) {
                // Opposite neighbours cancelled out: the corner keeps its face's
                // normal (zero for a face without area).
                sx = f.x, sy = f.y, sz = f.z;
                length = std::sqrt(static_cast<double>(sx) * sx + static_cast<double>(sy) * sy +
                                   static_cast<double>(sz) * sz);
                // A face without area ends with the zero normal; length 1 keeps the division below
                // finite.
                if (!(length > 0.0) || !std::isfinite(length)) sx = sy = sz = 0.0f, length = 1.0;
            }
            const double inv = 1.0 / length;
            const float nx = static_cast<float>(sx * inv);
            const float ny = static_cast<float>(sy * inv);
            const float nz = static_cast<float>(sz * inv);

            // Equal unit normals anywhere in the list share one object, and the first corner that
            // yields it decides its weights, whatever later corners' vertices carry.
            std::shared_ptr<VertexNormal>& slot = shared[Position{nx, ny, nz}];
            if (!slot) {
                const quilmar::core::threedee::Vertex& v = *polygon.getVertex(j);
                if (!bones) {
                    slot = std::make_shared<VertexNormal>(nx, ny, nz);
                } else {
                    std::vector<Weight> weights;
                    if (v.weighting) {
                        weights.reserve(v.weighting->size());
                        for (const Weight& vw : *v.weighting) {
                            float dx = nx, dy = ny, dz = nz;
                            const bool bound = vw.boneIndex >= 0 && static_cast<size_t>(vw.boneIndex) < bones->size();
                            const Bone* b = bound ? (*bones)[static_cast<size_t>(vw.boneIndex)].get() : nullptr;
                            // A bone never posed has no orientation to undo.
                            if (b != nullptr && b->dir.norm() > 0.0f) {
                                // The bone's current orientation is inverted and applied, writing
                                // through the member pos.
                                b->dir.inverse().fastRotate(nx, ny, nz, pos);
                                dx = pos.x, dy = pos.y, dz = pos.z;
                            }
                            weights.emplace_back(vw.weight, dx, dy, dz, vw.boneIndex);
                        }
                    }
                    slot = std::make_shared<VertexNormal>(nx, ny, nz, std::move(weights));
                }
                normals.push_back(slot);
            }
            polygon.setNormal(slot, j);
        }
    }
}

}  // namespace zun::kestavel::threedee
