/*
 * Implements the slot getters of a clip result polygon: each returns the slot at index only when
 * the index is within the first numberOfVertices slots and inside that array, and null otherwise.
 * Slots beyond the current count stay hidden even if they hold pointers.
 */
#include "kestavel/threedee/ClippedPolygon.h"

#include <utility>

namespace zun::kestavel::threedee {

ClippedPolygon::ClippedPolygon(std::vector<Vertex*> vertices, std::vector<UVCoord*> uvs)
    : vertices(std::move(vertices)), uvs(std::move(uvs)) {
    // One normal slot per vertex slot, all null until filled through getNormals.
    normals.assign(this->vertices.size(), nullptr);
}

ClippedPolygon::Vertex* ClippedPolygon::getVertex(int32_t index) const {
    return inUse(index) && static_cast<size_t>(index) < vertices.size() ? vertices[static_cast<size_t>(index)]
                                                                         : nullptr;
}

ClippedPolygon::VertexNormal* ClippedPolygon::getNormal(int32_t index) const {
    return inUse(index) && static_cast<size_t>(index) < normals.size() ? normals[static_cast<size_t>(index)]
                                                                        : nullptr;
}

ClippedPolygon::UVCoord* ClippedPolygon::getUVCoord(int32_t index) const {
    return inUse(index) && static_cast<size_t>(index) < uvs.size() ? uvs[static_cast<size_t>(index)] : nullptr;
}

}  // namespace zun::kestavel::threedee
