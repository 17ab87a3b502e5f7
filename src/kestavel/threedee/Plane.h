#pragma once

#include <array>
#include <cstdint>

#include "core/threedee/UVCoord.h"
#include "core/threedee/Vertex.h"
#include "core/threedee/VertexNormal.h"
#include "kestavel/threedee/ClippedPolygon.h"
#include "kestavel/threedee/Normal.h"

namespace zun::kestavel::threedee {

class Polygon;

// A plane in screen space (points p with x*p.sx + y*p.sy + z*p.sz = d) whose
// normal points to the side a clip removes. Clipping is Sutherland-Hodgman
// over class-wide scratch pools: a clip returns the one CLIPPED_POLYGON, whose
// kept corners refer to the input's own objects and whose new corners come
// from the split pools; nothing is allocated per polygon. To clip against
// several planes call initClipping once, then clipPolygon of each plane on the
// previous result, stopping at the first null.
class Plane : public Normal {
public:
    using Vertex = quilmar::core::threedee::Vertex;
    using VertexNormal = quilmar::core::threedee::VertexNormal;
    using UVCoord = quilmar::core::threedee::UVCoord;

    static constexpr int32_t ON_PLANE = 0;
    static constexpr int32_t IN_FRONT_OF = 1;
    static constexpr int32_t IN_BACK_OF = 2;
    static constexpr int32_t SPLITTING = 3;
    static constexpr int32_t MAX_VERTICES = 12;

    Plane() = default;
    // The normal is kept as given, not normalised.
    Plane(float x, float y, float z, float d);
    // Through the three corners' model positions, with the normalised Normal(v0, v1, v2).
    Plane(const Vertex& v0, const Vertex& v1, const Vertex& v2);

    // IN_FRONT_OF when the signed distance exceeds epsilon, IN_BACK_OF when it
    // is below -epsilon, else ON_PLANE.
    virtual int32_t checkPoint(const Vertex& vertex, float epsilon) const;
    // The part of polygon behind the plane as CLIPPED_POLYGON, or null when
    // fewer than three corners remain. polygon may be CLIPPED_POLYGON itself.
    virtual ClippedPolygon* clipPolygon(const Polygon& polygon, float epsilon) const;
    // The plane's depth at screen point (x, y).
    virtual float calcZ(float x, float y) const;
    // Writes where the edge start -> end crosses the plane, with the normal and
    // texture coordinate at the same fraction along it.
    void splitLine(const Vertex& start, const Vertex& end, const VertexNormal& nStart, const VertexNormal& nEnd,
                   const UVCoord& uvStart, const UVCoord& uvEnd, Vertex& splitPoint, VertexNormal& splitNormal,
                   UVCoord& splitUV) const;

    // SPLIT_CNT = 0: the split pools are free again.
    static void initClipping();

    // The class-wide scratch state, made on first use.
    static ClippedPolygon& CLIPPED_POLYGON();
    static std::array<Vertex, MAX_VERTICES>& SPLIT_VERTICES();
    static std::array<VertexNormal, MAX_VERTICES>& SPLIT_NORMALS();
    static std::array<UVCoord, MAX_VERTICES>& SPLIT_UVS();
    // Index of the next free entry of the split pools.
    static int32_t SPLIT_CNT();

    float d = 0;
};

}  // namespace zun::kestavel::threedee
