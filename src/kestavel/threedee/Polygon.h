#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/threedee/UVCoord.h"
#include "core/threedee/Vertex.h"
#include "core/threedee/VertexNormal.h"
#include "kestavel/threedee/Material.h"
#include "kestavel/threedee/Normal.h"

namespace zun::kestavel::threedee {

// One triangle of a mesh: its corners (shared with the mesh's vertex array),
// their vertex normals (shared within the polygon list), their texture
// coordinates (or none) and its material. The clipper's ClippedPolygon
// extends it to up to twelve corners, so the rasteriser reads every polygon
// through the virtual accessors, which hand out plain pointers (null for none).
class Polygon {
public:
    using Vertex = quilmar::core::threedee::Vertex;
    using VertexNormal = quilmar::core::threedee::VertexNormal;
    using UVCoord = quilmar::core::threedee::UVCoord;

    Polygon() = default;
    // Without texture coordinates.
    Polygon(std::shared_ptr<Vertex> v0, std::shared_ptr<Vertex> v1, std::shared_ptr<Vertex> v2,
            std::shared_ptr<Material> material);
    Polygon(std::shared_ptr<Vertex> v0, std::shared_ptr<Vertex> v1, std::shared_ptr<Vertex> v2,
            std::shared_ptr<UVCoord> uv0, std::shared_ptr<UVCoord> uv1, std::shared_ptr<UVCoord> uv2,
            std::shared_ptr<Material> material);
    virtual ~Polygon() = default;
    Polygon(const Polygon&) = default;
    Polygon& operator=(const Polygon&) = default;

    // A face line of a mesh file: material index, the three vertex indices and
    // optionally the three texture-coordinate indices (taken when a fifth token
    // is present). Throws NumberFormatException for a missing or bad number and
    // IndexOutOfBoundsException for an index outside its array.
    static std::shared_ptr<Polygon> parsePolygon(std::string_view line,
                                                 const std::vector<std::shared_ptr<Vertex>>& vertices,
                                                 const std::vector<std::shared_ptr<UVCoord>>& uvs,
                                                 const std::vector<std::shared_ptr<Material>>& materials);

    // 3 for a mesh triangle.
    virtual int32_t getNumberOfVertices() const { return 3; }
    // Corner 0, 1 or 2; null for any other index.
    virtual Vertex* getVertex(int32_t index) const;
    // Sets the normal of corner 0, 1 or 2; any other index changes nothing.
    virtual void setNormal(std::shared_ptr<VertexNormal> normal, int32_t index);
    // The normal of corner 0, 1 or 2; null for any other index or when unset.
    virtual VertexNormal* getNormal(int32_t index) const;
    // The texture coordinate of corner 0, 1 or 2; null for any other index or none.
    virtual UVCoord* getUVCoord(int32_t index) const;
    // The face normal Normal(v0, v1, v2), not normalised.
    virtual Normal getNormal() const;

    const std::shared_ptr<Material>& getMaterial() const { return material; }

    std::shared_ptr<Vertex> v0;
    std::shared_ptr<Vertex> v1;
    std::shared_ptr<Vertex> v2;
    std::shared_ptr<VertexNormal> n0;
    std::shared_ptr<VertexNormal> n1;
    std::shared_ptr<VertexNormal> n2;
    std::shared_ptr<UVCoord> uv0;
    std::shared_ptr<UVCoord> uv1;
    std::shared_ptr<UVCoord> uv2;
    std::shared_ptr<Material> material;
};

}  // namespace zun::kestavel::threedee
