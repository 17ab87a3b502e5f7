// Sutherland-Hodgman clipping over the shared scratch pools: the order and
// identity of the corners a clip returns, chaining, and a random comparison
// against a plain clipper that copies every corner.
#include "kestavel/threedee/Plane.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "kestavel/threedee/ClippedPolygon.h"
#include "kestavel/threedee/Polygon.h"

using quilmar::core::threedee::UVCoord;
using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using zun::kestavel::threedee::ClippedPolygon;
using zun::kestavel::threedee::Plane;
using zun::kestavel::threedee::Polygon;

namespace {

// Sets only the screen coordinates, which are what the planes here classify and split.
std::shared_ptr<Vertex> at(float sx, float sy, float sz = 0.0f) {
    auto v = std::make_shared<Vertex>();
    v->sx = sx;
    v->sy = sy;
    v->sz = sz;
    return v;
}

// A screen triangle with a normal and a texture coordinate per corner.
Polygon triangle(std::shared_ptr<Vertex> a, std::shared_ptr<Vertex> b, std::shared_ptr<Vertex> c) {
    // Texture coordinates (0,0), (1,0), (0,1) and normals along the three axes differ per corner,
    // so an interpolated value shows between which corners, and at which fraction, a split was
    // made.
    Polygon p(a, b, c, std::make_shared<UVCoord>(0.0f, 0.0f), std::make_shared<UVCoord>(1.0f, 0.0f),
              std::make_shared<UVCoord>(0.0f, 1.0f), nullptr);
    p.setNormal(std::make_shared<VertexNormal>(1.0f, 0.0f, 0.0f), 0);
    p.setNormal(std::make_shared<VertexNormal>(0.0f, 1.0f, 0.0f), 1);
    p.setNormal(std::make_shared<VertexNormal>(0.0f, 0.0f, 1.0f), 2);
    return p;
}

// Removes sx > 10.
const Plane RIGHT_PLANE(1.0f, 0.0f, 0.0f, 10.0f);

// RIGHT_PLANE's distance is sx - 10: a point is in front only when that exceeds epsilon and behind
// only when it is below -epsilon, so 10.5 with epsilon 0.5 still counts as on the plane.
TEST(PlaneTest, ClassificationIsStrictAgainstEpsilon) {
    struct Case {
        float sx;
        float epsilon;
        int32_t expected;
    };
    for (const Case& c : {Case{10.0f, 0.0f, Plane::ON_PLANE}, Case{10.5f, 0.0f, Plane::IN_FRONT_OF},
                          Case{9.5f, 0.0f, Plane::IN_BACK_OF}, Case{10.3f, 0.5f, Plane::ON_PLANE},
                          Case{9.7f, 0.5f, Plane::ON_PLANE}, Case{10.5f, 0.5f, Plane::ON_PLANE},
                          Case{10.6f, 0.5f, Plane::IN_FRONT_OF}}) {
        EXPECT_EQ(RIGHT_PLANE.checkPoint(*at(c.sx, 0.0f), c.epsilon), c.expected) << c.sx << " " << c.epsilon;
    }
}

// The normal is derived from the three points and d is its dot product with v0; calcZ solves x*sx
// + y*sy + z*sz = d for sz, so here (-5 - 0 - 0) / -1 = 5 whatever sx and sy are.
TEST(PlaneTest, APlaneThroughThreeModelPointsGivesItsDepthAtAScreenPoint) {
    // (v2 - v0) x (v1 - v0) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1); d = -5.
    const Plane plane(Vertex(0, 0, 5), Vertex(1, 0, 5), Vertex(0, 1, 5));
    EXPECT_EQ(plane.z, -1.0f);
    EXPECT_EQ(plane.d, -5.0f);
    EXPECT_EQ(plane.calcZ(7.0f, -3.0f), 5.0f);
    // (10 - 1*2 - 2*1) / 4 = 1.5.
    EXPECT_EQ(Plane(1.0f, 2.0f, 4.0f, 10.0f).calcZ(2.0f, 1.0f), 1.5f);
}

// What a clip of one triangle gives, as corner names: "0", "1", "2" for the
// triangle's own corners (same objects), "s01" for the split of edge 0 -> 1.
TEST(PlaneTest, ClipTableKeepsInputObjectsAndInsertsSplitsAfterTheKeptEnd) {
    struct Case {
        float x0, x1, x2;
        std::vector<std::string> expected;
        int32_t splits;
    };
    // Each edge a -> b emits a when it is not in front, then a split when one end is in front and
    // the other behind; fewer than three emitted corners means no polygon. For {20, 0, 5}: edge 0
    // -> 1 emits only s01, edge 1 -> 2 emits 1, edge 2 -> 0 emits 2 and s20.
    const std::vector<Case> cases = {
        {0, 5, 8, {"0", "1", "2"}, 0},             // wholly kept
        {11, 12, 20, {}, 0},                       // wholly removed
        {10, 10, 15, {}, 0},                       // two on the plane, one in front
        {10, 10, 5, {"0", "1", "2"}, 0},           // two on the plane, one behind
        {20, 0, 5, {"s01", "1", "2", "s20"}, 2},   // v0 in front
        {0, 20, 5, {"0", "s01", "s12", "2"}, 2},   // v1 in front
        {0, 20, 30, {"0", "s01", "s20"}, 2},       // only v0 behind
        {10, 20, 0, {"0", "s12", "2"}, 1},         // an on-plane end makes no split of its own edges
        {10, 20, 30, {}, 0},                       // one on the plane, two in front
        {5, 10, 20, {"0", "1", "s20"}, 1},
    };
    for (const Case& c : cases) {
        Polygon p = triangle(at(c.x0, 0), at(c.x1, 4), at(c.x2, 9));
        // Restarting the split pool before each case makes SPLIT_CNT count only this clip's
        // splits.
        Plane::initClipping();
        ClippedPolygon* out = RIGHT_PLANE.clipPolygon(p, 0.0f);
        EXPECT_EQ(Plane::SPLIT_CNT(), c.splits) << c.x0 << " " << c.x1 << " " << c.x2;
        if (c.expected.size() < 3) {
            EXPECT_EQ(out, nullptr) << c.x0 << " " << c.x1 << " " << c.x2;
            continue;
        }
        // A kept result is the shared CLIPPED_POLYGON, so its contents last only until the next
        // clip.
        ASSERT_EQ(out, &Plane::CLIPPED_POLYGON());
        ASSERT_EQ(out->getNumberOfVertices(), static_cast<int32_t>(c.expected.size()));
        int32_t split = 0;
        for (size_t k = 0; k < c.expected.size(); ++k) {
            const std::string& name = c.expected[k];
            const int32_t i = static_cast<int32_t>(k);
            if (name[0] != 's') {
                const int32_t corner = name[0] - '0';
                // Kept corners are the input's own objects: vertex, normal and texture coordinate
                // pointers are compared, not values.
                EXPECT_EQ(out->getVertex(i), p.getVertex(corner)) << name;
                EXPECT_EQ(out->getNormal(i), p.getNormal(corner)) << name;
                EXPECT_EQ(out->getUVCoord(i), p.getUVCoord(corner)) << name;
            } else {
                // Splits are taken from SPLIT_VERTICES in the order they are made, and each lies
                // on the plane at sx = 10.
                EXPECT_EQ(out->getVertex(i), &Plane::SPLIT_VERTICES()[static_cast<size_t>(split)]) << name;
                EXPECT_FLOAT_EQ(out->getVertex(i)->sx, 10.0f) << name;
                ++split;
            }
        }
    }
}

// Edge 0 -> 1 runs from distance -4 to +4, so t = -4 / 8 = -0.5 and the split a - e*t lies
// halfway: (10, 4, 4), normal (0.5, 0.5, 0), texture coordinate (0.5, 0).
TEST(PlaneTest, ASplitPointCarriesNormalAndTextureCoordinateAtItsFraction) {
    auto a = at(6.0f, 0.0f, 2.0f);
    auto b = at(14.0f, 8.0f, 6.0f);
    Polygon p = triangle(a, b, at(0.0f, 8.0f));
    Plane::initClipping();
    ClippedPolygon* out = RIGHT_PLANE.clipPolygon(p, 0.0f);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->getNumberOfVertices(), 4);
    Vertex* s = out->getVertex(1);  // halfway along 0 -> 1
    EXPECT_EQ(s->sx, 10.0f);
    EXPECT_EQ(s->sy, 4.0f);
    EXPECT_EQ(s->sz, 4.0f);
    EXPECT_EQ(out->getNormal(1)->x, 0.5f);
    EXPECT_EQ(out->getNormal(1)->y, 0.5f);
    EXPECT_EQ(out->getNormal(1)->z, 0.0f);
    EXPECT_EQ(out->getUVCoord(1)->u, 0.5f);
    EXPECT_EQ(out->getUVCoord(1)->v, 0.0f);
}

// The output object is also the input here, so each input corner must be read before its place is
// written; the pool is not restarted between the clips, so the second clip's splits take entries 2
// and 3 and SPLIT_CNT reaches 4.
TEST(PlaneTest, ChainingOnTheClippedPolygonReadsItsInputBeforeOverwritingIt) {
    // First clip: v0 in front of RIGHT_PLANE gives P = s01, Q = v1, R = v2, S = s20.
    Polygon p = triangle(at(20, 0), at(0, 4), at(5, 9));
    Plane::initClipping();
    ClippedPolygon* first = RIGHT_PLANE.clipPolygon(p, 0.0f);
    ASSERT_NE(first, nullptr);
    // Pointers are copied out because the same ClippedPolygon is rewritten by the next clip.
    std::vector<Vertex*> pqrs;
    for (int32_t i = 0; i < 4; ++i) pqrs.push_back(first->getVertex(i));

    // A plane removing nothing returns P, Q, R, S unchanged.
    const Plane nothing(1.0f, 0.0f, 0.0f, 100.0f);
    ClippedPolygon* same = nothing.clipPolygon(*first, 0.0f);
    ASSERT_NE(same, nullptr);
    ASSERT_EQ(same->getNumberOfVertices(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(same->getVertex(i), pqrs[static_cast<size_t>(i)]);

    // A plane removing only P (sy < 3) gives split(P->Q), Q, R, S, split(S->P).
    const Plane top(0.0f, -1.0f, 0.0f, -3.0f);
    ASSERT_LT(pqrs[0]->sy, 3.0f);
    ASSERT_GT(pqrs[3]->sy, 3.0f);
    ClippedPolygon* second = top.clipPolygon(*first, 0.0f);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getNumberOfVertices(), 5);
    // P is dropped, so the output opens with the split of edge P -> Q and closes with the split of
    // S -> P.
    EXPECT_EQ(second->getVertex(0), &Plane::SPLIT_VERTICES()[2]);
    EXPECT_EQ(second->getVertex(1), pqrs[1]);
    EXPECT_EQ(second->getVertex(2), pqrs[2]);
    EXPECT_EQ(second->getVertex(3), pqrs[3]);
    EXPECT_EQ(second->getVertex(4), &Plane::SPLIT_VERTICES()[3]);
    EXPECT_FLOAT_EQ(second->getVertex(4)->sy, 3.0f);
    EXPECT_EQ(Plane::SPLIT_CNT(), 4);
}

// Built with no texture coordinates, the corners and their splits report none, while every corner
// still has a normal.
TEST(PlaneTest, CornersWithoutTextureCoordinatesPassNoneToTheirSplits) {
    Polygon p(at(20, 0), at(0, 4), at(5, 9), nullptr);
    Plane::initClipping();
    ClippedPolygon* out = RIGHT_PLANE.clipPolygon(p, 0.0f);
    ASSERT_NE(out, nullptr);
    for (int32_t i = 0; i < out->getNumberOfVertices(); ++i) {
        EXPECT_EQ(out->getUVCoord(i), nullptr);
        EXPECT_NE(out->getNormal(i), nullptr);  // a stand-in facing the viewer
    }
}

// A plain clipper that copies every corner, for comparison.
struct Corner {
    float sx, sy, sz, nx, ny, nz, u, v;
};

// Copies every attribute and applies the same per-edge step as the engine. t is a's signed
// distance over the plane's dot with the edge, negative across a crossing, so a - e*t moves from a
// toward b; all attributes use that same expression, so results can be compared exactly.
std::vector<Corner> referenceClip(const std::vector<Corner>& in, const Plane& plane) {
    auto dist = [&](const Corner& c) { return plane.x * c.sx + plane.y * c.sy + plane.z * c.sz - plane.d; };
    auto side = [&](const Corner& c) {
        const float d = dist(c);
        return d > 0.0f ? Plane::IN_FRONT_OF : d < 0.0f ? Plane::IN_BACK_OF : Plane::ON_PLANE;
    };
    std::vector<Corner> out;
    for (size_t k = 0; k < in.size(); ++k) {
        const Corner& a = in[k];
        const Corner& b = in[(k + 1) % in.size()];
        if (side(a) != Plane::IN_FRONT_OF) out.push_back(a);
        // The sides are bit flags; only in front together with behind forms SPLITTING, so an end
        // lying on the plane never makes a split.
        if ((side(a) | side(b)) == Plane::SPLITTING) {
            const float ex = b.sx - a.sx, ey = b.sy - a.sy, ez = b.sz - a.sz;
            const float t = dist(a) / (plane.x * ex + plane.y * ey + plane.z * ez);
            out.push_back({a.sx - ex * t, a.sy - ey * t, a.sz - ez * t, a.nx - (b.nx - a.nx) * t,
                           a.ny - (b.ny - a.ny) * t, a.nz - (b.nz - a.nz) * t, a.u - (b.u - a.u) * t,
                           a.v - (b.v - a.v) * t});
        }
    }
    // Fewer than three corners is no polygon, matching a null result from clipPolygon.
    if (out.size() < 3) out.clear();
    return out;
}

// The four planes remove sx < 3, sx > 37, sy < 5 and sy > 29; the fixed seed makes the 2000 rounds
// the same on every run.
TEST(PlaneTest, RandomChainsAgainstTheFourScreenEdgesMatchAPlainCopyingClipper) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-40.0f, 80.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const Plane planes[4] = {Plane(-1, 0, 0, -3), Plane(1, 0, 0, 37), Plane(0, -1, 0, -5), Plane(0, 1, 0, 29)};
    int32_t partly = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<Corner> corners;
        std::vector<std::shared_ptr<Vertex>> vs;
        for (int k = 0; k < 3; ++k) {
            Corner c{coord(rng), coord(rng), coord(rng), unit(rng), unit(rng), unit(rng), unit(rng), unit(rng)};
            // Whole-number sx puts some corners exactly on sx = 3 or sx = 37, where the on-plane
            // rule applies.
            if (round % 3 == 0) c.sx = static_cast<float>(static_cast<int>(c.sx));  // corners on the planes
            corners.push_back(c);
            vs.push_back(at(c.sx, c.sy, c.sz));
        }
        Polygon p(vs[0], vs[1], vs[2], std::make_shared<UVCoord>(corners[0].u, corners[0].v),
                  std::make_shared<UVCoord>(corners[1].u, corners[1].v),
                  std::make_shared<UVCoord>(corners[2].u, corners[2].v), nullptr);
        for (int k = 0; k < 3; ++k) {
            p.setNormal(std::make_shared<VertexNormal>(corners[k].nx, corners[k].ny, corners[k].nz), k);
        }

        Plane::initClipping();
        const Polygon* shape = &p;
        std::vector<Corner> expected = corners;
        for (const Plane& plane : planes) {
            expected = referenceClip(expected, plane);
            // Once a plane leaves nothing, the chain stays null for the remaining planes.
            shape = shape != nullptr ? plane.clipPolygon(*shape, 0.0f) : nullptr;
            if (expected.empty()) break;
        }
        if (expected.empty()) {
            EXPECT_EQ(shape, nullptr) << round;
            continue;
        }
        ASSERT_NE(shape, nullptr) << round;
        ASSERT_EQ(shape->getNumberOfVertices(), static_cast<int32_t>(expected.size())) << round;
        if (expected.size() != 3) ++partly;
        for (size_t k = 0; k < expected.size(); ++k) {
            const int32_t i = static_cast<int32_t>(k);
            const Corner& e = expected[k];
            // Exact equality is demanded, so the reference must repeat the engine's arithmetic
            // step for step.
            EXPECT_EQ(shape->getVertex(i)->sx, e.sx);
            EXPECT_EQ(shape->getVertex(i)->sy, e.sy);
            EXPECT_EQ(shape->getVertex(i)->sz, e.sz);
            EXPECT_EQ(shape->getNormal(i)->x, e.nx);
            EXPECT_EQ(shape->getNormal(i)->z, e.nz);
            EXPECT_EQ(shape->getUVCoord(i)->u, e.u);
            EXPECT_EQ(shape->getUVCoord(i)->v, e.v);
        }
        // A convex polygon crossed by one plane gains at most two splits, so four planes make at
        // most eight.
        EXPECT_LE(Plane::SPLIT_CNT(), 8);
    }
    EXPECT_GT(partly, 100);  // the rounds exercise real cuts
}

}  // namespace
