/*
 * Checks a skinned mesh: how vertices and normals follow a skeleton and a fit factor, when
 * skinning is skipped, how corner normals of neighbour faces are smoothed, how positions project
 * onto the screen, how the bounding box is measured and which faces drawing hands on. Rig builds a
 * two-bone skeleton with a rest animation and a one-frame idle turn, and meshOf wraps vertices and
 * polygon lists around it. Hinge builds two faces meeting at one edge through distinct vertex
 * objects. RecordingPlane overrides the frame buffer's triangle calls to record each face, its
 * side, clipping flag and mask.
 */
#include "kestavel/threedee/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "IsometricView.h"
#include "kestavel/threedee/AnimBBox.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"

using quilmar::core::anim::Animation;
using quilmar::core::anim::BoneInfo;
using quilmar::core::anim::Frame;
using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;
using quilmar::core::math::Vector3D;
using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using quilmar::core::threedee::Weight;
using zun::kestavel::threedee::Bone;
using zun::kestavel::threedee::Material;
using zun::kestavel::threedee::Mesh;
// One textured part of a mesh (the map's sprite models are another Model).
using MeshModel = zun::kestavel::threedee::Model;
using zun::kestavel::threedee::Polygon;
using zun::kestavel::threedee::Skeleton;

namespace {

// Two root bones: 0 at the origin, 1 at (0, 50, 0), both unturned; bone 1 may
// turn about z in the one frame of the idle animation.
struct Rig {
    std::shared_ptr<const Skeleton::Bones> bones;
    std::shared_ptr<const Animation> rest;
    // One slot per animation kind; only IDLE is filled, and the others stay null.
    Skeleton::Animations anims = Skeleton::Animations(Animation::NUM_ANIMS);

    // idleTurn is the angle, in radians, that bone 1 turns about z in the idle frame.
    explicit Rig(float idleTurn = 0.0f) {
        bones = std::make_shared<const Skeleton::Bones>(
            Skeleton::Bones{std::make_shared<Bone>(0, -1), std::make_shared<Bone>(1, -1)});
        std::vector<std::shared_ptr<BoneInfo>> infos{std::make_shared<BoneInfo>(nullptr, 0, 0),
                                                     std::make_shared<BoneInfo>(nullptr, 0, BoneInfo::QZ)};
        // Six base values per bone; bone 1's place (0, 50, 0) sits at indices 6 to 8.
        Frame base({0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0});
        base.bBox = Frame::boxCorners(-1, -1, -1, 1, 1, 1);
        Frame still{std::vector<float>{}};
        still.bBox = base.bBox;
        std::vector<std::shared_ptr<BoneInfo>> restInfos{std::make_shared<BoneInfo>(nullptr, 0, 0),
                                                         std::make_shared<BoneInfo>(nullptr, 6, 0)};
        rest = std::make_shared<Animation>(restInfos, base, std::vector<Frame>{still}, 24);
        anims[Animation::IDLE] =
            std::make_shared<Animation>(infos, base, std::vector<Frame>{Frame({-std::sin(idleTurn / 2)})}, 24);
    }
};

std::shared_ptr<Vertex> vertex(std::vector<Weight> weights) { return std::make_shared<Vertex>(std::move(weights)); }

std::shared_ptr<Mesh> meshOf(const Rig& rig, std::vector<std::shared_ptr<Vertex>> vertices,
                             std::vector<std::shared_ptr<MeshModel>> models = {}) {
    // No materials and an all-zero box; the skeleton comes from the rig's bones, rest pose and
    // animations.
    return std::make_shared<Mesh>(std::move(models), std::move(vertices), std::vector<std::shared_ptr<Material>>{},
                                  std::array<float, 6>{}, rig.bones, rig.rest, rig.anims);
}

void expectAt(const Vertex& v, float x, float y, float z) {
    // A tolerance of 1e-4 absorbs the float rounding of turns and weighted sums.
    EXPECT_NEAR(v.x, x, 1e-4f);
    EXPECT_NEAR(v.y, y, 1e-4f);
    EXPECT_NEAR(v.z, z, 1e-4f);
}

TEST(MeshTest, FitFactorScalesTheOffsetsFromTheBonesNotTheBones) {
    Rig rig;
    // This vertex takes half of the offset (10, 0, 0) from bone 1 at (0, 50, 0). At rest that
    // gives 0.5 * (10, 50, 0) = (5, 25, 0), and with fit 2 the offset doubles to give 0.5 * (20,
    // 50, 0) = (10, 25, 0).
    auto bound = vertex({Weight(0.5f, 10, 0, 0, 1)});
    // Bone -1 means no bone, so only the offset counts, scaled by the factor: (3, 4, 5) * 2 = (6,
    // 8, 10).
    auto unbound = vertex({Weight(1.0f, 3, 4, 5, -1)});
    auto foreign = vertex({Weight(1.0f, 1, 2, 3, 7)});  // a bone the skeleton lacks stays unbound
    auto mesh = meshOf(rig, {bound, unbound, foreign});
    Skeleton& skeleton = *mesh->getSkeleton();
    expectAt(*bound, 5, 25, 0);  // the mesh stands skinned at rest
    mesh->skin(skeleton, 2.0f);
    expectAt(*bound, 10, 25, 0);
    expectAt(*unbound, 6, 8, 10);
    expectAt(*foreign, 2, 4, 6);
    // A quarter turn of bone 1 about z turns the offset, not the bone's place.
    Rig turning(std::numbers::pi_v<float> / 2);
    auto turned = vertex({Weight(1.0f, 10, 0, 0, 1)});
    auto other = meshOf(turning, {turned});
    other->getSkeleton()->setAnimation(Animation::IDLE, 0, 0.0f);
    // The doubled offset (20, 0, 0) turns a quarter about z to (0, 20, 0) and is added to bone 1's
    // unmoved place (0, 50, 0), giving (0, 70, 0).
    other->skin(*other->getSkeleton(), 2.0f);
    expectAt(*turned, 0, 70, 0);
}

TEST(MeshTest, SkinningKeySkipsAnUnchangedPoseUntilABoxPoseClearsIt) {
    Rig rig;
    auto v = vertex({Weight(1.0f, 1, 0, 0, 1)});
    auto mesh = meshOf(rig, {v});
    Skeleton& skeleton = *mesh->getSkeleton();
    // The first skin records the pose and fit factor as the key.
    mesh->skin(skeleton, 1.0f);
    // Writing a wrong value shows whether the next call skins again.
    v->x = -99;
    mesh->skin(skeleton, 1.0f);
    EXPECT_EQ(v->x, -99.0f);  // same pose: not skinned again
    mesh->skin(skeleton);
    EXPECT_EQ(v->x, 1.0f);  // the plain form always skins
    v->x = -99;
    mesh->skin(skeleton, 1.5f);
    EXPECT_EQ(v->x, 1.5f);  // a new fit factor skins

    // The box cache is static, so it is emptied before and after this test.
    zun::kestavel::threedee::AnimBBox::resetForTests();
    // With fit 3, the single vertex stands at (0, 50, 0) + 3 * (1, 0, 0) = (3, 50, 0), so that
    // point is corner 0 of the box.
    Skeleton::Box box = skeleton.getBoundingBox(*mesh, Animation::IDLE, 0, 3.0f);
    EXPECT_EQ(box[0], Vector3D(3, 50, 0));
    EXPECT_EQ(v->x, 3.0f);  // the vertices hold the box pose
    mesh->skin(skeleton, 1.5f);
    EXPECT_EQ(v->x, 1.5f);  // the key was cleared: the pose is skinned again
    // The second request is answered from the cache without skinning.
    mesh->skin(skeleton, 1.5f);
    EXPECT_EQ(skeleton.getBoundingBox(*mesh, Animation::IDLE, 0, 3.0f)[7], Vector3D(3, 50, 0));
    EXPECT_EQ(v->x, 1.5f);
    zun::kestavel::threedee::AnimBBox::resetForTests();
}

// Two faces over one edge, their corners distinct vertex objects at shared
// places (a texture seam): P with face normal (0, 0, -1) and Q with (0, 2, -2).
struct Hinge {
    std::shared_ptr<Material> material = std::make_shared<Material>(0xFF808080u);
    std::shared_ptr<Polygon> p;
    std::shared_ptr<Polygon> q;
    std::vector<std::shared_ptr<Vertex>> vertices;

    // P's corners are (0, 0, 0), (1, 0, 0) and (0, 1, 0). Q repeats P's first two places through
    // new vertex objects, so only P's corner 2 has no neighbour.
    Hinge() {
        auto at = [&](float x, float y, float z) {
            vertices.push_back(std::make_shared<Vertex>(x, y, z, std::nullopt));
            return vertices.back();
        };
        p = std::make_shared<Polygon>(at(0, 0, 0), at(1, 0, 0), at(0, 1, 0), material);
        q = std::make_shared<Polygon>(at(0, 0, 0), at(0, -2, -2), at(1, 0, 0), material);
    }
};

TEST(MeshTest, NeighbourFacesSmoothTogetherFromTheLimitOn) {
    // The given face normals have dot product (0, 0, -1) · (0, 2, -2) = 2, so limit 2 smooths the
    // shared corners and limit 2.5 keeps them apart.
    struct Case {
        float limit;
        bool smoothed;
    } cases[] = {{2.0f, true}, {2.5f, false}};
    for (const Case& c : cases) {
        Hinge h;
        Mesh mesh({std::make_shared<MeshModel>(std::vector{h.p, h.q}, nullptr, c.limit, false)}, h.vertices, {}, {},
                  nullptr, nullptr, {});
        const VertexNormal& shared = *h.p->getNormal(0);
        const VertexNormal& alone = *h.p->getNormal(2);
        EXPECT_NEAR(alone.z, -1.0f, 1e-6f);
        if (c.smoothed) {
            // The smoothed normal is the sum (0, 0, -1) + (0, 2, -2) = (0, 2, -3), of length
            // sqrt(13), normalised.
            const float n = std::sqrt(13.0f);
            EXPECT_NEAR(shared.y, 2 / n, 1e-6f) << c.limit;
            EXPECT_NEAR(shared.z, -3 / n, 1e-6f) << c.limit;
            EXPECT_EQ(h.p->getNormal(1), h.p->getNormal(0));  // equal normals are one object
        } else {
            // Unsmoothed, each corner keeps the face normal, one object shared by all of P's
            // corners.
            EXPECT_EQ(h.p->getNormal(0), h.p->getNormal(2)) << c.limit;
        }
        EXPECT_FALSE(shared.weighting);  // no bones: no weights
    }
}

TEST(MeshTest, CornersWhoseNeighboursCancelOutKeepTheirFacesNormal) {
    Hinge h;
    // The same corners in reverse order give the opposite face normal (0, 0, 1).
    auto back = std::make_shared<Polygon>(h.p->v0, h.p->v2, h.p->v1, h.material);
    // A limit of -100 lets the two faces smooth, yet the sum of the opposite normals is zero, so
    // each corner keeps its own face's normal.
    Mesh mesh({std::make_shared<MeshModel>(std::vector{h.p, back}, nullptr, -100.0f, true)}, h.vertices, {}, {}, nullptr,
              nullptr, {});
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(h.p->getNormal(j)->z, -1.0f);
        EXPECT_EQ(back->getNormal(j)->z, 1.0f);
    }
}

TEST(MeshTest, NormalsFollowTheirBonesTurn) {
    Rig rig(std::numbers::pi_v<float> / 2);
    Hinge h;
    // Each offset is the vertex's place less bone 1's (0, 50, 0), so at rest the vertices stay
    // where they are.
    for (auto& v : h.vertices) v->weighting = std::vector<Weight>{Weight(1.0f, v->x, v->y - 50, v->z, 1)};
    auto mesh = meshOf(rig, h.vertices, {std::make_shared<MeshModel>(std::vector{h.p}, rig.bones, 0.0f, false)});
    VertexNormal& n = *h.p->getNormal(0);
    ASSERT_TRUE(n.weighting);
    EXPECT_NEAR(n.z, -1.0f, 1e-6f);
    // A quarter turn about z leaves a normal along z as it is and turns one along x to y.
    mesh->getSkeleton()->setAnimation(Animation::IDLE, 0, 0.0f);
    (*n.weighting)[0] = Weight(1.0f, 1, 0, 0, 1);
    mesh->skin(*mesh->getSkeleton(), 1.0f);
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    // Only the size of y is checked, leaving the turn's sense open.
    EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-6f);
}

TEST(MeshTest, ProjectionMovesHeightOnlyAlongScreenY) {
    const Matrix& view = testsupport::ISOMETRIC_VIEW;
    // The 2 given here appears as a factor in every expected screen offset below.
    TileView tile(view, 80.0f, 2.0f);
    auto low = std::make_shared<Vertex>(3, 0, 4, std::nullopt);
    auto high = std::make_shared<Vertex>(3, 10, 4, std::nullopt);
    Mesh mesh({}, {low, high}, {}, {}, nullptr, nullptr, {});
    // 100 and 1000 are added to sx and sz; sy is compared only as a difference, so 200 cancels
    // out.
    mesh.transform(tile, 100, 200, 1000);
    EXPECT_EQ(high->sx, low->sx);
    EXPECT_EQ(high->sz, low->sz);
    // Height 10 enters only sy, through one matrix entry times the factor 2.
    EXPECT_NEAR(high->sy - low->sy, 2.0f * -0.87f * 10, 1e-4f);
    EXPECT_FLOAT_EQ(low->sx, 100 + 2 * 0.7071f * 3 + 2 * -0.7071f * 4);
    EXPECT_FLOAT_EQ(low->sz, 1000 + 2 * 0.6f * 3 + 2 * 0.6f * 4);
}

TEST(MeshTest, BoundingBoxSpansTheCurrentPositions) {
    Mesh empty({}, {}, {}, {}, nullptr, nullptr, {});
    // An empty mesh keeps its start values: minimum 2^31 and maximum -2^31.
    EXPECT_EQ(empty.getBoundingBox()[0], 2147483648.0f);
    EXPECT_EQ(empty.getBoundingBox()[5], -2147483648.0f);
    Mesh mesh({},
              {std::make_shared<Vertex>(-1, 5, 2, std::nullopt), std::make_shared<Vertex>(3, 0, -2, std::nullopt)},
              {}, {}, nullptr, nullptr, {});
    // The box lists minimum x, y, z and then maximum x, y, z over the vertices.
    EXPECT_EQ(mesh.getBoundingBox(), (std::array<float, 6>{-1, 0, -2, 3, 5, 2}));
    Mesh::Box corners = Mesh::calcBoundingBox(mesh.getBoundingBox());
    EXPECT_EQ(corners[0], Vector3D(-1, 0, -2));
    // Corner 1 differs from corner 0 only by taking the maximum z; corner 7 takes every maximum.
    EXPECT_EQ(corners[1], Vector3D(-1, 0, 2));
    EXPECT_EQ(corners[7], Vector3D(3, 5, 2));
}

}  // namespace

namespace {

// Records which faces mesh drawing hands to the plane, and in which form.
class RecordingPlane : public zun::kestavel::threedee::ThreeDeeFrameBuffer {
public:
    // A 16x16 buffer; only the triangle calls matter here.
    RecordingPlane() : ThreeDeeFrameBuffer(16, 16, 32) {}
    void drawTriangle(zun::kestavel::FrameBuffer&, const Polygon& polygon, bool clipping, uint32_t mask,
                      const zun::image::Bitmap*) override {
        // front is true for drawTriangle and false for drawBackFacingTriangle.
        calls.push_back({&polygon, true, clipping, mask});
    }
    void drawBackFacingTriangle(zun::kestavel::FrameBuffer&, const Polygon& polygon, bool clipping, uint32_t mask,
                                const zun::image::Bitmap*) override {
        calls.push_back({&polygon, false, clipping, mask});
    }
    struct Call {
        const Polygon* polygon;
        bool front;
        bool clipping;
        uint32_t mask;
    };
    std::vector<Call> calls;
};

TEST(MeshTest, FrontFacesAreDrawnAndBackFacesOnlyInTwoSidedLists) {
    auto material = std::make_shared<Material>(0xFF808080u);
    auto at = [](float sx, float sy) {
        auto v = std::make_shared<Vertex>();
        v->sx = sx, v->sy = sy;
        return v;
    };
    // Winding products 1 (front), -1 (back) and 0.05 (too thin to be a front face).
    auto front = std::make_shared<Polygon>(at(0, 0), at(0, 1), at(1, 0), material);
    auto back = std::make_shared<Polygon>(at(0, 0), at(1, 0), at(0, 1), material);
    // Its product is 0.1 * 0.5 = 0.05.
    auto thin = std::make_shared<Polygon>(at(0, 0), at(0, 0.1f), at(0.5f, 0), material);
    std::vector<std::shared_ptr<Vertex>> none;
    // The one-sided list draws only front and drops back and thin; the two-sided list hands back
    // and thin on as back faces.
    Mesh mesh({std::make_shared<MeshModel>(std::vector{front, back, thin}, nullptr, 0.0f, false),
               std::make_shared<MeshModel>(std::vector{back, thin}, nullptr, 0.0f, true)},
              none, {}, {}, nullptr, nullptr, {});
    RecordingPlane colour;
    RecordingPlane depth;
    // The mask and clipping flag pass unchanged to each call, and the depth plane receives no
    // triangles.
    mesh.draw(Matrix::UNIT_MATRIX, colour, depth, true, 0xFFD05050u, nullptr);
    ASSERT_EQ(colour.calls.size(), 3u);
    EXPECT_EQ(colour.calls[0].polygon, front.get());
    EXPECT_TRUE(colour.calls[0].front);
    EXPECT_TRUE(colour.calls[0].clipping);
    EXPECT_EQ(colour.calls[0].mask, 0xFFD05050u);
    EXPECT_EQ(colour.calls[1].polygon, back.get());
    EXPECT_FALSE(colour.calls[1].front);
    EXPECT_EQ(colour.calls[2].polygon, thin.get());
    EXPECT_FALSE(colour.calls[2].front);
    EXPECT_TRUE(depth.calls.empty());
}

}  // namespace
