/*
 * Checks how Polygon turns one face line of a mesh file into a triangle that points at the mesh's
 * own vertex, texture-coordinate and material objects. It also checks which lines are rejected and
 * with which exception type, that corner accessors answer only for indices 0 to 2, and that the
 * face normal is computed from the corners' positions at call time. Each test builds a fresh
 * MeshArrays.
 */
#include "kestavel/threedee/Polygon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tools/Exception.h"

using quilmar::core::threedee::UVCoord;
using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using zun::kestavel::threedee::Material;
using zun::kestavel::threedee::Normal;
using zun::kestavel::threedee::Polygon;

namespace {

// Ten vertices, ten texture coordinates and two materials, as a mesh file would give them.
struct MeshArrays {
    // Vertex i sits at (i, 0, 0) and texture coordinate i at (i, 1), so each entry differs from
    // its neighbours.
    std::vector<std::shared_ptr<Vertex>> vertices;
    std::vector<std::shared_ptr<UVCoord>> uvs;
    // Two materials with different colours, so index 0 and index 1 can be told apart.
    std::vector<std::shared_ptr<Material>> materials{std::make_shared<Material>(0xFF112233u),
                                                     std::make_shared<Material>(0xFF445566u)};
    MeshArrays() {
        for (int i = 0; i < 10; ++i) {
            vertices.push_back(std::make_shared<Vertex>(static_cast<float>(i), 0.0f, 0.0f));
            uvs.push_back(std::make_shared<UVCoord>(static_cast<float>(i), 1.0f));
        }
    }
};

TEST(PolygonTest, AFaceLineTakesTheMeshsOwnObjectsAndTextureCoordinatesOnlyFromAFifthToken) {
    MeshArrays mesh;
    // The tokens are material 0 and vertices 4, 5 and 6; with only four tokens no texture
    // coordinates are set.
    std::shared_ptr<Polygon> plain = Polygon::parsePolygon("0 4 5 6", mesh.vertices, mesh.uvs, mesh.materials);
    EXPECT_EQ(plain->material, mesh.materials[0]);
    EXPECT_EQ(plain->v0, mesh.vertices[4]);
    EXPECT_EQ(plain->v1, mesh.vertices[5]);
    EXPECT_EQ(plain->v2, mesh.vertices[6]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plain->getUVCoord(i), nullptr);

    std::shared_ptr<Polygon> mapped =
        Polygon::parsePolygon(" 1\t4 5 6  7 8 9 ", mesh.vertices, mesh.uvs, mesh.materials);
    EXPECT_EQ(mapped->material, mesh.materials[1]);
    EXPECT_EQ(mapped->getUVCoord(0), mesh.uvs[7].get());
    EXPECT_EQ(mapped->getUVCoord(1), mesh.uvs[8].get());
    EXPECT_EQ(mapped->getUVCoord(2), mesh.uvs[9].get());
}

TEST(PolygonTest, AFaceLineWithABadNumberOrAnIndexOutsideItsArrayThrows) {
    MeshArrays mesh;
    // In these cases a line with a token count other than four or seven, or with a token that is
    // not a number, fails while being parsed.
    for (const char* line : {"", "0 1 2", "0 1 x 3", "0 1 2 3 4", "0 1 2 3 4 5", "0 1 2 3 4 5 y"}) {
        EXPECT_THROW(Polygon::parsePolygon(line, mesh.vertices, mesh.uvs, mesh.materials),
                     zun::tools::NumberFormatException)
            << line;
    }
    // Each line names an index one past or below its array: material 2 of two, material -1, vertex
    // 10 of ten, vertex -1, texture coordinate 10 of ten.
    for (const char* line : {"2 1 2 3", "-1 1 2 3", "0 1 2 10", "0 -1 2 3", "0 1 2 3 4 5 10"}) {
        EXPECT_THROW(Polygon::parsePolygon(line, mesh.vertices, mesh.uvs, mesh.materials),
                     zun::tools::IndexOutOfBoundsException)
            << line;
    }
}

TEST(PolygonTest, CornerAccessorsAnswerOnlyForIndicesZeroToTwo) {
    MeshArrays mesh;
    Polygon polygon(mesh.vertices[0], mesh.vertices[1], mesh.vertices[2], mesh.materials[0]);
    auto normal = std::make_shared<VertexNormal>(0.0f, 0.0f, 1.0f);
    // Indices 3 and -1 below are ignored, so only corner 1 gets a normal.
    polygon.setNormal(normal, 1);
    polygon.setNormal(std::make_shared<VertexNormal>(1.0f, 0.0f, 0.0f), 3);
    polygon.setNormal(std::make_shared<VertexNormal>(1.0f, 0.0f, 0.0f), -1);

    EXPECT_EQ(polygon.getNumberOfVertices(), 3);
    EXPECT_EQ(polygon.getVertex(2), mesh.vertices[2].get());
    // Out-of-range corners give nullptr rather than throwing.
    EXPECT_EQ(polygon.getVertex(3), nullptr);
    EXPECT_EQ(polygon.getVertex(-1), nullptr);
    EXPECT_EQ(polygon.getNormal(0), nullptr);
    EXPECT_EQ(polygon.getNormal(1), normal.get());
    EXPECT_EQ(polygon.getNormal(2), nullptr);
    EXPECT_EQ(polygon.getNormal(3), nullptr);
}

TEST(PolygonTest, TheFaceNormalFollowsTheCornersCurrentPositions) {
    auto a = std::make_shared<Vertex>(0.0f, 0.0f, 0.0f);
    auto b = std::make_shared<Vertex>(1.0f, 0.0f, 0.0f);
    auto c = std::make_shared<Vertex>(0.0f, 1.0f, 0.0f);
    Polygon polygon(a, b, c, nullptr);
    // With a=(0,0,0), b=(1,0,0) and c=(0,1,0) the normal is (a→c) × (a→b) = (0,0,-1) and is not
    // scaled to unit length.
    Normal n = polygon.getNormal();
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, -1.0f);

    // Because the polygon shares the vertex, moving b to x=3 makes the cross product's z equal to
    // 0·0 − 1·3 = -3, so the normal is not cached.
    b->x = 3.0f;  // skinning moves the shared vertex
    EXPECT_EQ(polygon.getNormal().z, -3.0f);
}

}  // namespace
