/*
 * Provides plane tests, edge splitting and polygon clipping, all on screen-space sx, sy, sz except
 * the three-corner constructor, which uses model positions. The clipper's scratch lives in one
 * ClipState built on first use. clipPolygon refills its ClippedPolygon's slots with pointers to
 * the input's own objects or to split-pool entries. splitCnt only grows across clips until
 * initClipping resets it, so split corners stay untouched until then, while CLIPPED_POLYGON is
 * rewritten by every clip.
 */
#include "kestavel/threedee/Plane.h"

#include <vector>

#include "kestavel/threedee/Polygon.h"

namespace zun::kestavel::threedee {

namespace {

// The pools behind CLIPPED_POLYGON and the split entries.
struct ClipState {
    std::array<Plane::Vertex, Plane::MAX_VERTICES> initialVertices{};
    std::array<Plane::UVCoord, Plane::MAX_VERTICES> initialUVs{};
    std::array<Plane::Vertex, Plane::MAX_VERTICES> splitVertices{};
    std::array<Plane::VertexNormal, Plane::MAX_VERTICES> splitNormals{};
    std::array<Plane::UVCoord, Plane::MAX_VERTICES> splitUVs{};
    int32_t splitCnt = 0;
    ClippedPolygon clipped;

    // The initial pools only give the ClippedPolygon MAX_VERTICES pointers to start from.
    ClipState() : clipped(slots(initialVertices), slots(initialUVs)) {
        for (auto& n : splitNormals) n = Plane::VertexNormal(0.0f, 0.0f, 1.0f);
    }

    template <typename T>
    static std::vector<T*> slots(std::array<T, Plane::MAX_VERTICES>& objects) {
        std::vector<T*> out;
        for (T& object : objects) out.push_back(&object);
        return out;
    }
};

ClipState& planeState() {
    static ClipState clipState;
    return clipState;
}

// Stands in for a corner without a normal, so that every corner carries one.
Plane::VertexNormal* facingNormal() {
    static Plane::VertexNormal normal(0.0f, 0.0f, 1.0f);
    return &normal;
}

}  // namespace

Plane::Plane(float x, float y, float z, float d) : Normal(x, y, z), d(d) {}

Plane::Plane(const Vertex& v0, const Vertex& v1, const Vertex& v2) : Normal(v0, v1, v2) {
    normalize();
    d = x * v0.x + y * v0.y + z * v0.z;
}

int32_t Plane::checkPoint(const Vertex& vertex, float epsilon) const {
    // The distance is scaled by the normal's length when the normal is not unit. For (0, 0, 1, 5),
    // a vertex at sz = 7 gives 2 and is IN_FRONT_OF for any epsilon below 2.
    const float dist = x * vertex.sx + y * vertex.sy + z * vertex.sz - d;
    if (dist > epsilon) return IN_FRONT_OF;
    if (dist < -epsilon) return IN_BACK_OF;
    return ON_PLANE;
}

// For (0, 0, 1, 5) every point gives 5; a plane with z = 0 yields a non-finite depth.
float Plane::calcZ(float px, float py) const { return (d - px * x - py * y) / z; }

void Plane::splitLine(const Vertex& start, const Vertex& end, const VertexNormal& nStart, const VertexNormal& nEnd,
                      const UVCoord& uvStart, const UVCoord& uvEnd, Vertex& splitPoint, VertexNormal& splitNormal,
                      UVCoord& splitUV) const {
    const float ds = x * start.sx + y * start.sy + z * start.sz - d;
    const float ex = end.sx - start.sx;
    const float ey = end.sy - start.sy;
    const float ez = end.sz - start.sz;
    // The divisor is the change in signed distance along the edge; with a non-negative epsilon,
    // clipPolygon only calls this for ends on opposite sides, so it is nonzero. Start sz = 7 and
    // end sz = 3 against (0, 0, 1, 5) give t = -0.5 and split sz = 5, halfway along.
    const float t = ds / (x * ex + y * ey + z * ez);
    splitPoint.sx = start.sx - ex * t;
    splitPoint.sy = start.sy - ey * t;
    splitPoint.sz = start.sz - ez * t;
    // The interpolated normal is not renormalised.
    splitNormal.x = nStart.x - (nEnd.x - nStart.x) * t;
    splitNormal.y = nStart.y - (nEnd.y - nStart.y) * t;
    splitNormal.z = nStart.z - (nEnd.z - nStart.z) * t;
    splitUV.u = uvStart.u - (uvEnd.u - uvStart.u) * t;
    splitUV.v = uvStart.v - (uvEnd.v - uvStart.v) * t;
}

ClippedPolygon* Plane::clipPolygon(const Polygon& polygon, float epsilon) const {
    ClipState& s = planeState();
    const int32_t n = polygon.getNumberOfVertices();
    if (n < 3 || n > MAX_VERTICES) return nullptr;

    // The input's references and classes, taken before any output slot is written:
    // the input may be CLIPPED_POLYGON itself.
    Vertex* inVertices[MAX_VERTICES];
    VertexNormal* inNormals[MAX_VERTICES];
    UVCoord* inUVs[MAX_VERTICES];
    int32_t classes[MAX_VERTICES];
    for (int32_t k = 0; k < n; ++k) {
        inVertices[k] = polygon.getVertex(k);
        if (inVertices[k] == nullptr) return nullptr;
        VertexNormal* normal = polygon.getNormal(k);
        inNormals[k] = normal != nullptr ? normal : facingNormal();
        inUVs[k] = polygon.getUVCoord(k);
        classes[k] = checkPoint(*inVertices[k], epsilon);
    }

    ClippedPolygon& out = s.clipped;
    int32_t count = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t next = k + 1 == n ? 0 : k + 1;
        // Corners ON_PLANE or IN_BACK_OF are kept, so a corner exactly on the plane is never
        // duplicated by a split.
        if (classes[k] != IN_FRONT_OF) {
            if (count == MAX_VERTICES) return nullptr;
            out.vertices[count] = inVertices[k];
            out.normals[count] = inNormals[k];
            out.uvs[count] = inUVs[k];
            ++count;
        }
        // Only IN_FRONT_OF | IN_BACK_OF gives 3, so an edge with an ON_PLANE end is never split.
        if ((classes[k] | classes[next]) == SPLITTING) {
            // The split pools are shared by all clips since initClipping; once MAX_VERTICES
            // entries are used, every further split fails the clip.
            if (count == MAX_VERTICES || s.splitCnt >= MAX_VERTICES) return nullptr;
            const size_t entry = static_cast<size_t>(s.splitCnt++);
            static const UVCoord noUV;
            const bool mapped = inUVs[k] != nullptr && inUVs[next] != nullptr;
            splitLine(*inVertices[k], *inVertices[next], *inNormals[k], *inNormals[next],
                      mapped ? *inUVs[k] : noUV, mapped ? *inUVs[next] : noUV, s.splitVertices[entry],
                      s.splitNormals[entry], s.splitUVs[entry]);
            out.vertices[count] = &s.splitVertices[entry];
            out.normals[count] = &s.splitNormals[entry];
            // A corner without texture coordinates passes none on.
            out.uvs[count] = mapped ? &s.splitUVs[entry] : nullptr;
            ++count;
        }
    }
    // A polygon wholly in front leaves no corners and yields null.
    if (count < 3) return nullptr;
    out.setNumberOfVertices(count);
    return &out;
}

void Plane::initClipping() { planeState().splitCnt = 0; }

ClippedPolygon& Plane::CLIPPED_POLYGON() { return planeState().clipped; }
std::array<Plane::Vertex, Plane::MAX_VERTICES>& Plane::SPLIT_VERTICES() { return planeState().splitVertices; }
std::array<Plane::VertexNormal, Plane::MAX_VERTICES>& Plane::SPLIT_NORMALS() { return planeState().splitNormals; }
std::array<Plane::UVCoord, Plane::MAX_VERTICES>& Plane::SPLIT_UVS() { return planeState().splitUVs; }
int32_t Plane::SPLIT_CNT() { return planeState().splitCnt; }

}  // namespace zun::kestavel::threedee
