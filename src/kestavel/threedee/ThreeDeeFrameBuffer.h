#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kestavel/FrameBuffer.h"
#include "kestavel/threedee/Plane.h"
#include "kestavel/threedee/Polygon.h"

struct SDL_Surface;

namespace quilmar::core::math {
class Matrix;
}

namespace zun::kestavel::threedee {

// The frame buffer plane that meshes are drawn into: it clips a polygon to its
// clip rectangle with four screen-edge planes when asked, cuts it into a fan of
// triangles from its topmost corner and hands each to a span filler, which
// writes the colour and, where the triangle is nearer, a depth word of the
// depth and the packed normal that the class-wide phong map gives for the
// interpolated vertex normal. Fillers never write outside the colour
// surface's clip rectangle or either surface, whatever the corners say.
class ThreeDeeFrameBuffer : public FrameBuffer {
public:
    using Vertex = quilmar::core::threedee::Vertex;
    using VertexNormal = quilmar::core::threedee::VertexNormal;
    using UVCoord = quilmar::core::threedee::UVCoord;

    // Indexes of clippingPlanes.
    static constexpr int32_t LEFT_PLANE = 0;
    static constexpr int32_t RIGHT_PLANE = 1;
    static constexpr int32_t TOP_PLANE = 2;
    static constexpr int32_t BOTTOM_PLANE = 3;
    static constexpr int32_t CLIPPING_PLANES = 4;

    // 13-bit fixed point of the fillers.
    static constexpr int32_t FIXEDMATH_SHIFT = 13;
    static constexpr int32_t FIXEDMATH_INTFACTOR = 8192;
    static constexpr int32_t FIXEDMATH_INTROUND = 4096;
    static constexpr int32_t FIXEDMATH_MASK = 8191;
    static constexpr float FIXEDMATH_FACTOR = 8192.0f;
    static constexpr float FIXEDMATH_INVFACTOR = 1.0f / 8192.0f;
    static constexpr int32_t FIXEDMATH_SHIFT_PRE_BITS = 7;
    static constexpr int32_t FIXEDMATH_SHIFT_GRD_BITS = 11;

    // The phong map: 64 x 64 packed normals facing the viewer, row-major.
    static constexpr int32_t PHONG_MAP_WIDTH = 64;
    static constexpr int32_t PHONG_MAP_HEIGHT = 64;
    static constexpr int32_t PHONG_MAP_CX = 0x40000;
    static constexpr int32_t PHONG_MAP_CY = 0x40000;
    static constexpr int32_t PHONG_MAP_HALF_WIDTH = 0x3C000;
    static constexpr int32_t PHONG_MAP_HALF_HEIGHT = 0x3C000;
    static constexpr int32_t PHONG_V_MASK = 0x1F80000;
    // The packed normal (0, 0, 0) written by the fillers without normals.
    static constexpr int32_t CONSTANT_Z = 0;

    // Tint argument meaning "no tint".
    static constexpr uint32_t NO_MASK = 0xFFFFFFFFu;

    ThreeDeeFrameBuffer(int32_t width, int32_t height, int32_t depth);

    // Draws a front-facing polygon into this colour plane and fbDepth: clipped
    // to this plane's clip rectangle first when clipping is set; mask tints
    // textured pixels (NO_MASK for none); texture0, when not null, replaces the
    // material's texture.
    virtual void drawTriangle(FrameBuffer& fbDepth, const Polygon& polygon, bool clipping, uint32_t mask,
                              const zun::image::Bitmap* texture0);
    // The same for a back face: the fan runs the other way round.
    virtual void drawBackFacingTriangle(FrameBuffer& fbDepth, const Polygon& polygon, bool clipping,
                                        uint32_t mask, const zun::image::Bitmap* texture0);

    // The same into a colour bitmap and a depth bitmap of equal size, without
    // clipping to anything but the bitmaps. Always textured; a polygon with
    // no texture from texture0 or its material is drawn in its flat colour.
    static void drawTriangleToBitmap(zun::image::Bitmap& bitmap, zun::image::Bitmap& depth, const Polygon& polygon,
                                     uint32_t mask, const zun::image::Bitmap* texture0);
    static void drawBackFacingTriangleToBitmap(zun::image::Bitmap& bitmap, zun::image::Bitmap& depth,
                                               const Polygon& polygon, uint32_t mask,
                                               const zun::image::Bitmap* texture0);

    // A mesh's polygon list as Mesh::draw hands it over face by face: front
    // faces (winding product above 0.1) as drawTriangle draws them, and back
    // faces of a two-sided list as drawBackFacingTriangle does; the target, the
    // clip planes and the texture's levels are looked up once for the list.
    void drawFaces(FrameBuffer& fbDepth, const std::vector<std::shared_ptr<Polygon>>& polygons, bool twoSided,
                   bool clipping, uint32_t mask, const zun::image::Bitmap* texture0);
    // The same into bitmaps, with the front-face threshold 0.
    static void drawFacesToBitmap(zun::image::Bitmap& bitmap, zun::image::Bitmap& depth,
                                  const std::vector<std::shared_ptr<Polygon>>& polygons, bool twoSided,
                                  uint32_t mask, const zun::image::Bitmap* texture0);

    // Builds the phong map on the first call; later calls return at once.
    // The view does not influence the table.
    static void calcPhongMap(const quilmar::core::math::Matrix& view);
    // Computes the phong map.
    static void nativeCalcPhongMap();
    static const std::array<uint16_t, 64 * 64>& PHONG_MAP();
    static bool phongMapReady();

    // Span fillers on 32-bit surfaces. v0 is the topmost corner; only sx, sy,
    // sz of the corners and x, y of the normals are read; pixelArea is
    // (v1.sx - v0.sx)(v2.sy - v0.sy) - (v1.sy - v0.sy)(v2.sx - v0.sx), and only
    // negative areas fill. Rows and columns are held to the colour surface's
    // clip rectangle and to both surfaces.
    static void nativeDrawShadedTriangleDepthBuffered(SDL_Surface* diffuseBuffer, SDL_Surface* depthBuffer,
                                                      const Vertex& v0, const Vertex& v1, const Vertex& v2,
                                                      const VertexNormal& n0, const VertexNormal& n1,
                                                      const VertexNormal& n2, uint32_t color, float pixelArea);
    // Textured: each pixel takes the texel of one mip level chosen per triangle.
    static void nativeDrawShadedAndMappedTriangleDepthBuffered(
        SDL_Surface* diffuseBuffer, SDL_Surface* depthBuffer, const Vertex& v0, const Vertex& v1, const Vertex& v2,
        const VertexNormal& n0, const VertexNormal& n1, const VertexNormal& n2, const UVCoord& uv0,
        const UVCoord& uv1, const UVCoord& uv2, const zun::image::Bitmap& texture, float pixelArea);
    // Textured and tinted: each texel is mixed 50 % with mask (FrameBufferExt::blendRGBs).
    static void nativeDrawShadedAndMappedTriangleDepthBuffered(
        SDL_Surface* diffuseBuffer, SDL_Surface* depthBuffer, const Vertex& v0, const Vertex& v1, const Vertex& v2,
        const VertexNormal& n0, const VertexNormal& n1, const VertexNormal& n2, const UVCoord& uv0,
        const UVCoord& uv1, const UVCoord& uv2, const zun::image::Bitmap& texture, float pixelArea, uint32_t mask);

    // The same fillers over plain word arrays of lineSize words per row and
    // `rows` rows, for planes held without a surface; the forms without
    // normals write CONSTANT_Z as the packed normal. The system draws through
    // the surface fillers.
    static void drawShadedTriangleDepthBuffered(std::span<uint32_t> diffuse, std::span<uint32_t> depth,
                                                int32_t lineSize, const Vertex& v0, const Vertex& v1,
                                                const Vertex& v2, const VertexNormal& n0, const VertexNormal& n1,
                                                const VertexNormal& n2, uint32_t color, float pixelArea);
    static void drawShadedAndMappedTriangleDepthBuffered(std::span<uint32_t> diffuse, std::span<uint32_t> depth,
                                                         int32_t lineSize, const Vertex& v0, const Vertex& v1,
                                                         const Vertex& v2, const VertexNormal& n0,
                                                         const VertexNormal& n1, const VertexNormal& n2,
                                                         const UVCoord& uv0, const UVCoord& uv1,
                                                         const UVCoord& uv2, const zun::image::Bitmap& texture,
                                                         float pixelArea);
    static void drawTriangleDepthBuffered(std::span<uint32_t> diffuse, std::span<uint32_t> depth, int32_t lineSize,
                                          const Vertex& v0, const Vertex& v1, const Vertex& v2, uint32_t color,
                                          float pixelArea);
    static void drawMappedTriangleDepthBuffered(std::span<uint32_t> diffuse, std::span<uint32_t> depth,
                                                int32_t lineSize, const Vertex& v0, const Vertex& v1,
                                                const Vertex& v2, const UVCoord& uv0, const UVCoord& uv1,
                                                const UVCoord& uv2, const zun::image::Bitmap& texture,
                                                float pixelArea);

    // The screen-edge planes, with the distances of the last clipped draw.
    std::array<Plane, CLIPPING_PLANES> clippingPlanes;
};

}  // namespace zun::kestavel::threedee
