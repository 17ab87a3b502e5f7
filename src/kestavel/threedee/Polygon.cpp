/*
 * Turns face lines into triangles and answers indexed corner queries. parsePolygon looks each
 * token up as an index into the given vertex, texture-coordinate and material arrays, so parsed
 * triangles share those objects with the mesh. The indexed getters and setNormal map 0, 1 and 2
 * onto the corner fields, which lets callers treat triangles and clipped polygons alike. The face
 * normal is computed afresh from the corners' current positions on every call.
 */
#include "kestavel/threedee/Polygon.h"

#include <string>
#include <utility>

#include "core/util/TextTokens.h"
#include "tools/Exception.h"
#include "tools/NumberParser.h"

namespace zun::kestavel::threedee {

namespace {

// tryParseInt reports failure as an empty optional, which is turned here into
// NumberFormatException.
int32_t parseIndex(std::string_view token) {
    std::optional<int32_t> value = zun::tools::NumberParser::tryParseInt(token);
    if (!value) throw zun::tools::NumberFormatException("not a face index: \"" + std::string(token) + "\"");
    return *value;
}

// Element index of array, or IndexOutOfBoundsException naming what it indexes.
template <typename T>
const std::shared_ptr<T>& element(const std::vector<std::shared_ptr<T>>& array, std::string_view token,
                                  const char* what) {
    const int32_t index = parseIndex(token);
    // For an array of five vertices, index 7 throws with the message "vertex index 7 outside
    // 0..5".
    if (index < 0 || static_cast<size_t>(index) >= array.size()) {
        throw zun::tools::IndexOutOfBoundsException(std::string(what) + " index " + std::to_string(index) +
                                                    " outside 0.." + std::to_string(array.size()));
    }
    return array[static_cast<size_t>(index)];
}

}  // namespace

Polygon::Polygon(std::shared_ptr<Vertex> v0, std::shared_ptr<Vertex> v1, std::shared_ptr<Vertex> v2,
                 std::shared_ptr<Material> material)
    : v0(std::move(v0)), v1(std::move(v1)), v2(std::move(v2)), material(std::move(material)) {}

Polygon::Polygon(std::shared_ptr<Vertex> v0, std::shared_ptr<Vertex> v1, std::shared_ptr<Vertex> v2,
                 std::shared_ptr<UVCoord> uv0, std::shared_ptr<UVCoord> uv1, std::shared_ptr<UVCoord> uv2,
                 std::shared_ptr<Material> material)
    : v0(std::move(v0)),
      v1(std::move(v1)),
      v2(std::move(v2)),
      uv0(std::move(uv0)),
      uv1(std::move(uv1)),
      uv2(std::move(uv2)),
      material(std::move(material)) {}

std::shared_ptr<Polygon> Polygon::parsePolygon(std::string_view line,
                                               const std::vector<std::shared_ptr<Vertex>>& vertices,
                                               const std::vector<std::shared_ptr<UVCoord>>& uvs,
                                               const std::vector<std::shared_ptr<Material>>& materials) {
    using quilmar::core::util::TextTokens;
    std::vector<std::string_view> tokens = TextTokens::split(line, TextTokens::BLANKS);
    if (tokens.size() < 4) {
        throw zun::tools::NumberFormatException("a face needs a material and three vertices: \"" +
                                                std::string(line) + "\"");
    }
    // Tokens are checked in the order material, then the three vertices, so the first bad one of
    // these is the one reported.
    const std::shared_ptr<Material>& material = element(materials, tokens[0], "material");
    const std::shared_ptr<Vertex>& a = element(vertices, tokens[1], "vertex");
    const std::shared_ptr<Vertex>& b = element(vertices, tokens[2], "vertex");
    const std::shared_ptr<Vertex>& c = element(vertices, tokens[3], "vertex");
    // Exactly four tokens make an untextured triangle: "2 0 1 3" is material 2 on vertices 0, 1
    // and 3.
    if (tokens.size() < 5) return std::make_shared<Polygon>(a, b, c, material);
    // Five or six tokens fail; tokens after the seventh are ignored.
    if (tokens.size() < 7) {
        throw zun::tools::NumberFormatException("a face needs three texture coordinates: \"" + std::string(line) +
                                                "\"");
    }
    // The three texture lookups are call arguments, so which bad one throws first is not fixed by
    // the language.
    return std::make_shared<Polygon>(a, b, c, element(uvs, tokens[4], "texture coordinate"),
                                     element(uvs, tokens[5], "texture coordinate"),
                                     element(uvs, tokens[6], "texture coordinate"), material);
}

Polygon::Vertex* Polygon::getVertex(int32_t index) const {
    switch (index) {
        case 0: return v0.get();
        case 1: return v1.get();
        case 2: return v2.get();
        default: return nullptr;
    }
}

// The polygon takes shared ownership of normal; any other index drops it.
void Polygon::setNormal(std::shared_ptr<VertexNormal> normal, int32_t index) {
    switch (index) {
        case 0: n0 = std::move(normal); break;
        case 1: n1 = std::move(normal); break;
        case 2: n2 = std::move(normal); break;
        default: break;
    }
}

Polygon::VertexNormal* Polygon::getNormal(int32_t index) const {
    switch (index) {
        case 0: return n0.get();
        case 1: return n1.get();
        case 2: return n2.get();
        default: return nullptr;
    }
}

Polygon::UVCoord* Polygon::getUVCoord(int32_t index) const {
    switch (index) {
        case 0: return uv0.get();
        case 1: return uv1.get();
        case 2: return uv2.get();
        default: return nullptr;
    }
}

Normal Polygon::getNormal() const {
    // A polygon missing a corner, such as one made by the default constructor, gives the zero
    // normal.
    if (!v0 || !v1 || !v2) return Normal();
    return Normal(*v0, *v1, *v2);
}

}  // namespace zun::kestavel::threedee
