#pragma once

#include <cstdint>
#include <vector>

#include "kestavel/threedee/Polygon.h"

namespace zun::kestavel::threedee {

// The polygon of up to twelve corners that a clip returns. Its slots refer to
// the input polygon's own vertex, normal and texture-coordinate objects, or to
// split points of the clipper's pool; the inherited three-corner fields and the
// material stay empty.
class ClippedPolygon : public Polygon {
public:
    // Keeps the two slot arrays and makes as many normal slots; no vertex in use.
    ClippedPolygon(std::vector<Vertex*> vertices, std::vector<UVCoord*> uvs);

    int32_t getNumberOfVertices() const override { return numberOfVertices; }
    // Slot index, or null for an index outside 0 .. getNumberOfVertices() - 1.
    Vertex* getVertex(int32_t index) const override;
    VertexNormal* getNormal(int32_t index) const override;
    UVCoord* getUVCoord(int32_t index) const override;
    using Polygon::getNormal;
    void setNumberOfVertices(int32_t n) { numberOfVertices = n; }
    std::vector<VertexNormal*>& getNormals() { return normals; }

    std::vector<Vertex*> vertices;
    std::vector<UVCoord*> uvs;
    std::vector<VertexNormal*> normals;
    int32_t numberOfVertices = 0;

private:
    bool inUse(int32_t index) const { return index >= 0 && index < numberOfVertices; }
};

}  // namespace zun::kestavel::threedee
