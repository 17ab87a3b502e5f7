// The triangle rasteriser: the phong map, golden pixel sets of small
// triangles through the fillers and through the polygon entry points
// (fan order, clipping, depth test, texture choice, tint, mip levels and
// texel wrap), and the limits that keep every write inside the planes.
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "core/math/Matrix.h"
#include "image/Bitmap.h"
#include "image/NormalMap.h"
#include "kestavel/threedee/Material.h"
#include "kestavel/threedee/Polygon.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"

using quilmar::core::threedee::UVCoord;
using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using zun::image::Bitmap;
using zun::image::NormalMap;
using zun::kestavel::threedee::Material;
using zun::kestavel::threedee::Polygon;
using zun::kestavel::threedee::ThreeDeeFrameBuffer;

namespace {

// The word every depth plane starts from; triangles at every tested depth, 0 to 1023, pass against
// it, and the helpers tell written depth words from untouched ones by it.
constexpr uint32_t CLEARED_DEPTH = 0x84000000u;
constexpr uint32_t OPAQUE_RED = 0xFFFF0000u;
using Pixels = std::set<std::pair<int, int>>;  // (x, y)

// A 32-bit software surface filled with one word.
class Surface {
public:
    // 32-bit words with red, green and blue masks and no alpha mask; every pixel is set to fill.
    Surface(int w, int h, uint32_t fill) : s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = fill;
    }
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    // Rows are addressed through the pitch, which may exceed four bytes per column.
    uint32_t& at(int x, int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x]; }
    // The pixels whose word differs from fill.
    Pixels changed(uint32_t fill) {
        Pixels out;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                if (at(x, y) != fill) out.insert({x, y});
        return out;
    }
    SDL_Surface* s;
};

// Only the screen position and depth are set; the rest keeps Vertex's defaults.
Vertex corner(float sx, float sy, float sz = 1.0f) {
    Vertex v;
    v.sx = sx;
    v.sy = sy;
    v.sz = sz;
    return v;
}

// Points at the viewer, which picks the phong map's centre entry (32, 32).
const VertexNormal FACING(0.0f, 0.0f, 1.0f);

float areaOf(const Vertex& a, const Vertex& b, const Vertex& c) {
    // Twice the signed area; every triangle these tests expect drawn gives a negative value, e.g.
    // (0, 0), (0, 4), (4, 4) gives 0 x 4 - 4 x 4 = -16, while the clockwise case gives +4 and
    // draws nothing.
    return (b.sx - a.sx) * (c.sy - a.sy) - (b.sy - a.sy) * (c.sx - a.sx);
}

// The flat filler on fresh 8 x 8 surfaces; the set of pixels written.
Pixels flat(const Vertex& a, const Vertex& b, const Vertex& c, int w = 8, int h = 8) {
    // Fresh planes for each call, so the result is just this triangle's pixels.
    Surface colour(w, h, 0);
    Surface depth(w, h, CLEARED_DEPTH);
    ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour.s, depth.s, a, b, c, FACING, FACING, FACING, OPAQUE_RED,
                                                               areaOf(a, b, c));
    // Colour and depth must be written at the same pixels: a pixel passing the depth test gets
    // both words.
    EXPECT_EQ(colour.changed(0), depth.changed(CLEARED_DEPTH));
    return colour.changed(0);
}

class ThreeDeeFrameBufferTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(testsupport::startDisplay());
        // Computed once for the suite from the identity matrix; the first test shows later calls
        // leave the table as it is.
        ThreeDeeFrameBuffer::calcPhongMap(quilmar::core::math::Matrix());
    }
};

TEST_F(ThreeDeeFrameBufferTest, PhongMapHoldsViewerFacingNormalsInsideTheDiscAndZeroOutside) {
    const auto& map = ThreeDeeFrameBuffer::PHONG_MAP();
    EXPECT_TRUE(ThreeDeeFrameBuffer::phongMapReady());
    // 64 x 64 entries, row by row; the centre holds the normal pointing straight at the viewer,
    // and the four corners hold 0.
    EXPECT_EQ(map[32 * 64 + 32], NormalMap::packVector(0.0f, 0.0f, 1.0f));
    for (int index : {0, 63, 63 * 64, 63 * 64 + 63}) EXPECT_EQ(map[static_cast<size_t>(index)], 0) << index;
    const float nx = -0.95522386f;
    // Column c gives nx = (2c / 64 - 1) x 0.95522386, so column 0 gives its negative, and z is
    // what makes the vector unit length, about 0.29588.
    EXPECT_EQ(map[32 * 64 + 0], NormalMap::packVector(nx, 0.0f, std::sqrt(1.0f - nx * nx)));
    EXPECT_NEAR(std::sqrt(1.0f - nx * nx), 0.29588f, 1e-5);
    // Row r stands for ny; entry (10, 40) packs (nx(40), ny(10), +z).
    const float qx = (80 * 0.015625f - 1.0f) * 0.95522386f;
    const float ry = (20 * 0.015625f - 1.0f) * 0.95522386f;
    EXPECT_EQ(map[10 * 64 + 40], NormalMap::packVector(qx, ry, std::sqrt(1.0f - qx * qx - ry * ry)));

    // Later calls, whatever their view, keep the table.
    std::vector<uint16_t> before(map.begin(), map.end());
    quilmar::core::math::Matrix other(2, 0, 0, 0, 3, 0, 0, 0, 4, 1, 1, 1);
    ThreeDeeFrameBuffer::calcPhongMap(other);
    EXPECT_EQ(std::vector<uint16_t>(map.begin(), map.end()), before);
}

TEST_F(ThreeDeeFrameBufferTest, GoldenPixelSetsOfSmallTriangles) {
    constexpr float HALF_BEFORE_1 = 16383.0f / 16384.0f;
    struct Case {
        const char* name;
        Vertex a, b, c;
        Pixels expected;
    };
    const std::vector<Case> cases = {
        {"right angle below the apex", corner(0, 0), corner(0, 4), corner(4, 4),
         {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}}},
        {"half-pixel rows", corner(0, 0.5f), corner(0, 2.5f), corner(2, 2.5f), {{0, 2}}},
        {"clockwise draws nothing", corner(0, 0.5f), corner(2, 2.5f), corner(0, 2.5f), {}},
        {"flat top", corner(4, 0), corner(0, 0), corner(4, 4),
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {3, 3}}},
        {"middle corner on the right", corner(2, 0), corner(0, 4), corner(4, 2),
         {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {0, 3}, {1, 3}}},
        // An apex half a 13-bit step before a column boundary (x 8191.5 / 8192)
        // starts its edges on the boundary: exact halves round away from zero.
        {"left edge from a half step", corner(HALF_BEFORE_1, 0), corner(HALF_BEFORE_1, 4), corner(HALF_BEFORE_1 + 4, 4),
         {{1, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}, {3, 3}}},
        {"right edge from a half step", corner(HALF_BEFORE_1 + 4, 0), corner(HALF_BEFORE_1, 4),
         corner(HALF_BEFORE_1 + 4, 4), {{4, 1}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}}},
    };
    // Rows follow ceil(top) .. ceil(bottom) - 1: the right-angle case walks rows 0..3, but row 0
    // is only the apex point and holds no pixel; the half-pixel case walks rows 1 and 2, its right
    // edge at x 0.5 and 1.5 there, and only row 2 gets pixel 0.
    for (const Case& c : cases) EXPECT_EQ(flat(c.a, c.b, c.c), c.expected) << c.name;
}

TEST_F(ThreeDeeFrameBufferTest, OnlyPixelCentreRowsCrossedInsideTheClipRowsAreDrawn) {
    // Rows ceil(top) .. ceil(bottom) - 1 are walked; a triangle crossing none
    // of them inside the clip rows draws nothing, and one crossing a single
    // such row draws it. Every triangle here is wider than the 8 x 8 surface
    // on the rows it crosses, so the rows drawn show the rule alone.
    struct Case {
        const char* name;
        Vertex a, b, c;
        int clipTop, clipBottom;  // rows of the colour surface's clip rectangle
        std::set<int> rows;
    };
    // Flat bottom from (-8, top) to the row bottom, wide at the bottom.
    auto below = [](float top, float bottom) { return std::vector{corner(-8, top), corner(-8, bottom), corner(1000, bottom)}; };
    // Flat top from the row top, wide at the top.
    auto above = [](float top, float bottom) { return std::vector{corner(1000, top), corner(-8, top), corner(-8, bottom)}; };
    auto make = [](const char* name, std::vector<Vertex> v, int clipTop, int clipBottom, std::set<int> rows) {
        return Case{name, v[0], v[1], v[2], clipTop, clipBottom, std::move(rows)};
    };
    // E.g. top 1.75 and bottom 2.0 walk rows 2 .. 1, none; bottom 2.0001 walks row 2 alone; top -1
    // and bottom 0.001 walk rows -1 .. 0, of which only row 0 is on the surface.
    const std::vector<Case> cases = {
        make("a top corner on a centre row draws that row", above(2.0f, 3.0f), 0, 8, {2}),
        make("between two centre rows", above(2.25f, 2.75f), 0, 8, {}),
        make("a bottom corner on a centre row leaves it out", below(1.75f, 2.0f), 0, 8, {}),
        make("just past a centre row", below(1.75f, 2.0001f), 0, 8, {2}),
        make("the last row of the surface", below(6.5f, 7.25f), 0, 8, {7}),
        make("below the surface", below(7.5f, 8.25f), 0, 8, {}),
        make("above the surface", below(-1.0f, 0.0f), 0, 8, {}),
        make("the first row of the surface", below(-1.0f, 0.001f), 0, 8, {0}),
        make("rows above the clip only", below(2.0f, 3.0f), 3, 5, {}),
        make("the clip's first row", below(2.0f, 3.0001f), 3, 5, {3}),
        make("the clip's last row", above(4.0f, 5.0f), 3, 5, {4}),
        make("the row under the clip", above(5.0f, 6.0f), 3, 5, {}),
        make("middle corner v1 above the row, v2 below", {corner(0, 1.5f), corner(-100, 1.9f), corner(100, 2.5f)},
             0, 8, {2}),
        make("middle corner v2 above the row, v1 below", {corner(0, 1.5f), corner(-100, 2.5f), corner(100, 1.9f)},
             0, 8, {2}),
    };
    for (const Case& c : cases) {
        Surface colour(8, 8, 0);
        Surface depth(8, 8, CLEARED_DEPTH);
        // SDL_Rect takes a height, so the clip covers rows clipTop .. clipBottom - 1.
        SDL_Rect clip{0, static_cast<Sint16>(c.clipTop), 8, static_cast<Uint16>(c.clipBottom - c.clipTop)};
        SDL_SetClipRect(colour.s, &clip);
        // Every case winds the way the filler draws, checked here so an empty result cannot come
        // from the winding.
        ASSERT_LT(areaOf(c.a, c.b, c.c), 0.0f) << c.name;
        ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour.s, depth.s, c.a, c.b, c.c, FACING, FACING,
                                                                   FACING, OPAQUE_RED, areaOf(c.a, c.b, c.c));
        std::set<int> rows;
        for (auto [x, y] : colour.changed(0)) rows.insert(y);
        EXPECT_EQ(rows, c.rows) << c.name;
        // Columns 0 and 7 both drawn show each crossed row spans the whole surface width.
        for (int y : c.rows) EXPECT_EQ(colour.at(0, y), OPAQUE_RED) << c.name;
        for (int y : c.rows) EXPECT_EQ(colour.at(7, y), OPAQUE_RED) << c.name;
    }
}

TEST_F(ThreeDeeFrameBufferTest, DepthWordsHoldTheMaskedDepthAndThePhongNormalAndPassOnlyWhenNearer) {
    Surface colour(8, 8, 0);
    Surface depth(8, 8, CLEARED_DEPTH);
    const uint32_t nearer = 0x00A00000u;  // depth field above the triangle's
    depth.at(1, 3) = nearer | 0x1234u;
    const Vertex a = corner(0, 0, 3.0f), b = corner(0, 4, 3.0f), c = corner(4, 4, 3.0f);
    ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour.s, depth.s, a, b, c, FACING, FACING, FACING, OPAQUE_RED,
                                                               areaOf(a, b, c));
    // Depth 3.0 lands in the bits from 21 up as 3 << 21, and the low 16 bits take the phong entry
    // of the facing normal.
    const uint32_t word = (3u << 21) | ThreeDeeFrameBuffer::PHONG_MAP()[32 * 64 + 32];
    for (auto [x, y] : Pixels{{0, 1}, {0, 2}, {1, 2}, {0, 3}, {2, 3}}) {
        EXPECT_EQ(depth.at(x, y), word) << x << "," << y;
        EXPECT_EQ(colour.at(x, y), OPAQUE_RED);
        // Bit 16 stays clear in every written word.
        EXPECT_EQ(depth.at(x, y) & 0x10000u, 0u);
    }
    // The stored word has 0x00A00000 in the depth bits, more than 3 << 21, so this pixel fails the
    // test and neither plane changes.
    EXPECT_EQ(depth.at(1, 3), nearer | 0x1234u);
    EXPECT_EQ(colour.at(1, 3), 0u);

    // A second draw at the same depth changes nothing, whatever its colour.
    std::vector<uint32_t> before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) before.push_back(colour.at(x, y)), before.push_back(depth.at(x, y));
    // Equal depth does not pass, so the second colour never appears.
    ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour.s, depth.s, a, b, c, FACING, FACING, FACING,
                                                               0xFF00FF00u, areaOf(a, b, c));
    std::vector<uint32_t> after;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) after.push_back(colour.at(x, y)), after.push_back(depth.at(x, y));
    EXPECT_EQ(after, before);
}

TEST_F(ThreeDeeFrameBufferTest, EveryPixelOfATriangleInTheDepthRangeIsWrittenOverAClearedPlane) {
    for (float sz : {0.0f, 1.0f, 511.5f, 1023.0f}) {
        const Vertex a = corner(0, 0, sz), b = corner(0, 8, sz), c = corner(8, 8, sz);
        // On a 9 x 9 plane rows 0..7 hold 0..7 pixels, the same at each depth.
        Pixels written = flat(a, b, c, 9, 9);
        EXPECT_EQ(written.size(), 28u) << sz;  // 0 + 1 + ... + 7
    }
}

TEST_F(ThreeDeeFrameBufferTest, NormalsPickPhongColumnsAndRows) {
    struct Case {
        float nx, ny;
        int column, row;
    };
    // The cases fit entry 32 + 30 x n on both axes, column from nx and row from ny: nx 0.2 gives
    // 38, ny -0.4 gives 20, nx -1 gives 2.
    for (const Case& c : {Case{0, 0, 32, 32}, Case{1, 0, 62, 32}, Case{-1, 0, 2, 32}, Case{0, 0.5f, 32, 47},
                          Case{0.2f, -0.4f, 38, 20}}) {
        Surface colour(4, 4, 0);
        Surface depth(4, 4, CLEARED_DEPTH);
        const VertexNormal n(c.nx, c.ny, 0.0f);
        const Vertex a = corner(0, 0), b = corner(0, 4), d = corner(4, 4);
        ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour.s, depth.s, a, b, d, n, n, n, OPAQUE_RED,
                                                                   areaOf(a, b, d));
        // Pixel (0, 3) lies inside this triangle, as the golden right-angle set shows.
        EXPECT_EQ(depth.at(0, 3) & 0xFFFFu, ThreeDeeFrameBuffer::PHONG_MAP()[static_cast<size_t>(c.row * 64 + c.column)])
            << c.nx << "," << c.ny;
    }
}

TEST_F(ThreeDeeFrameBufferTest, RowsAndColumnsAreHeldToTheClipRectangleWhateverTheCornersSay) {
    // A corner one float step below row 18 on a plane 18 rows high: row 18 would lie outside it.
    Surface colour(20, 18, 0);
    Surface depth(20, 18, CLEARED_DEPTH);
    const Vertex a = corner(2, 10), b = corner(2, std::nextafter(18.0f, 19.0f)), c = corner(19.5f, 18.0f);
    ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour.s, depth.s, a, b, c, FACING, FACING, FACING, OPAQUE_RED,
                                                               areaOf(a, b, c));
    Pixels written = colour.changed(0);
    EXPECT_FALSE(written.empty());
    for (auto [x, y] : written) EXPECT_LT(y, 18);

    // The surface's clip rectangle bounds rows and columns.
    Surface clipped(16, 16, 0);
    Surface clippedDepth(16, 16, CLEARED_DEPTH);
    // Clip x 3..8, y 2..6; the huge triangle covers it all, so exactly those 6 x 5 pixels are
    // written.
    SDL_Rect r{3, 2, 6, 5};
    SDL_SetClipRect(clipped.s, &r);
    const Vertex big0 = corner(-30, -30), big1 = corner(-30, 100), big2 = corner(100, -30);
    ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(clipped.s, clippedDepth.s, big0, big1, big2, FACING,
                                                               FACING, FACING, OPAQUE_RED, areaOf(big0, big1, big2));
    Pixels expected;
    for (int y = 2; y < 7; ++y)
        for (int x = 3; x < 9; ++x) expected.insert({x, y});
    EXPECT_EQ(clipped.changed(0), expected);

    // A depth surface smaller than the colour surface bounds both.
    Surface wide(16, 16, 0);
    Surface small(8, 6, CLEARED_DEPTH);
    // The depth plane is 8 x 6 with no clip set, and it limits writes to its own size even on the
    // 16 x 16 colour plane.
    ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(wide.s, small.s, big0, big1, big2, FACING, FACING,
                                                               FACING, OPAQUE_RED, areaOf(big0, big1, big2));
    Pixels inside;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) inside.insert({x, y});
    EXPECT_EQ(wide.changed(0), inside);
}

TEST_F(ThreeDeeFrameBufferTest, EdgeStepsBeyondThe32BitRangeSaturateInsteadOfOverflowing) {
    // Split points one float step apart make steps far beyond 2^31; nothing is written outside.
    const float y = 5.0f;
    // b and c sit one float step below a while 1000 columns away, so each edge from a needs a huge
    // x step per row.
    const Vertex a = corner(0, y), b = corner(-1000, std::nextafter(y, 10.0f)), c = corner(1000, std::nextafter(y, 10.0f));
    Pixels written = flat(a, b, c);
    for (auto [px, py] : written) EXPECT_EQ(py, 6);
    // Corners at plus or minus 1e30 and a NaN corner: these checks pass if the fillers return, and
    // flat still checks that colour and depth pixels agree.
    const Vertex d = corner(1e30f, -1e30f), e = corner(-1e30f, 1e30f), f = corner(1e30f, 1e30f);
    flat(d, e, f);
    const Vertex nan = corner(std::nanf(""), 1), g = corner(0, 5), h = corner(5, 5);
    flat(nan, g, h);
}

// A texture whose every pixel names its own position: 0xFF000000 | y << 12 | x.
std::shared_ptr<Bitmap> positionTexture(int w, int h) {
    auto pixels = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) (*pixels)[static_cast<size_t>(y) * w + x] = 0xFF000000u | (y << 12) | x;
    return std::make_shared<Bitmap>("texture", w, h, pixels, Bitmap::TRANS_OPAQUE);
}

// The word the textured filler writes at (0, 3) of a small triangle whose corners all map to (u, v).
uint32_t texelAt(const Bitmap& texture, float u, float v, uint32_t mask = ThreeDeeFrameBuffer::NO_MASK) {
    Surface colour(4, 4, 0);
    Surface depth(4, 4, CLEARED_DEPTH);
    const UVCoord uv(u, v);
    // All three corners share (u, v), so every pixel reads the same texel.
    const Vertex a = corner(0, 0), b = corner(0, 4), c = corner(4, 4);
    // The overload without a mask is called for NO_MASK, so its default path is the one tested.
    if (mask == ThreeDeeFrameBuffer::NO_MASK) {
        ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(colour.s, depth.s, a, b, c, FACING, FACING,
                                                                            FACING, uv, uv, uv, texture, areaOf(a, b, c));
    } else {
        ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(
            colour.s, depth.s, a, b, c, FACING, FACING, FACING, uv, uv, uv, texture, areaOf(a, b, c), mask);
    }
    return colour.at(0, 3);
}

TEST_F(ThreeDeeFrameBufferTest, TexelAddressesRepeatTheTextureAndStayInsideLargeOnes) {
    auto texture = positionTexture(64, 32);
    struct Case {
        float u, v;
        uint32_t column, row;
    };
    for (const Case& c : {Case{-0.25f, 0, 48, 0}, Case{1.25f, 0, 16, 0}, Case{0.5f, 0.5f, 32, 16},
                          Case{0, -0.5f, 0, 16}, Case{3.0f, 2.75f, 0, 24}}) {
        // Coordinates wrap into [0, 1): u -0.25 gives 0.75 x 64 = 48, u 1.25 gives 16, v -0.5
        // gives 0.5 x 32 = 16, and (3.0, 2.75) gives (0, 24).
        EXPECT_EQ(texelAt(*texture, c.u, c.v), 0xFF000000u | (c.row << 12) | c.column) << c.u << "," << c.v;
    }

    // 1024 x 512 reaches its last row and column; 2048 x 1024 stays inside whatever the coordinates.
    auto wide = positionTexture(1024, 512);
    // 0.9995 x 1024 is about 1023.49 and 0.999 x 512 about 511.49, the last column and row.
    EXPECT_EQ(texelAt(*wide, 0.9995f, 0.999f), 0xFF000000u | (511u << 12) | 1023u);
    auto large = positionTexture(2048, 1024);
    for (float u : {0.0f, 0.9999f, -123.4f, 1e6f}) {
        // For this size only containment is checked, not which texel is read.
        const uint32_t texel = texelAt(*large, u, u);
        EXPECT_LT(texel & 0xFFFu, 2048u);
        EXPECT_LT((texel >> 12) & 0xFFFu, 1024u);
    }
}

// Spans cut at the clip rectangle's left edge start where the whole spans
// pass it: depth, normal and texture coordinates are stepped to the edge, so
// every pixel right of it is the one an unclipped draw writes. The corners
// differ in depth, normal and texture row, each of which changes along x.
TEST_F(ThreeDeeFrameBufferTest, SpansCutAtTheLeftClipEdgeGoOnAsTheWholeSpans) {
    constexpr int W = 40, H = 16, LEFT = 13;
    auto texture = positionTexture(64, 32);
    const Vertex a = corner(2.25f, 1.5f, 2.0f), b = corner(5.125f, 14.75f, 9.0f), c = corner(37.5f, 4.25f, 5.5f);
    const VertexNormal na(0.1f, -0.6f, 0.0f), nb(0.3f, 0.7f, 0.0f), nc(-0.2f, 0.15f, 0.0f);
    const UVCoord ua(0.1f, 0.05f), ub(0.35f, 0.9f), uc(0.2f, 0.3f);
    Surface wholeColour(W, H, 0), wholeDepth(W, H, CLEARED_DEPTH);
    Surface cutColour(W, H, 0), cutDepth(W, H, CLEARED_DEPTH);
    // Only the cut colour plane gets a clip, starting at column 13.
    SDL_Rect clip{LEFT, 0, W - LEFT, H};
    SDL_SetClipRect(cutColour.s, &clip);
    for (Surface* colour : {&wholeColour, &cutColour}) {
        Surface& depth = colour == &wholeColour ? wholeDepth : cutDepth;
        ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(colour->s, depth.s, a, b, c, na, nb, nc,
                                                                            ua, ub, uc, *texture, areaOf(a, b, c));
    }
    int cutRows = 0;
    for (int y = 0; y < H; ++y) {
        // Counts rows where the whole draw wrote both column LEFT - 1 and LEFT, that is rows whose
        // span the clip edge really cuts.
        cutRows += wholeColour.at(LEFT - 1, y) != 0 && wholeColour.at(LEFT, y) != 0;
        for (int x = LEFT; x < W; ++x) {
            EXPECT_EQ(cutColour.at(x, y), wholeColour.at(x, y)) << "texel at " << x << "," << y;
            // Depth bits and normal bits are compared apart, leaving bit 16 out.
            EXPECT_EQ(cutDepth.at(x, y) & 0xFFFE0000u, wholeDepth.at(x, y) & 0xFFFE0000u) << "depth at " << x << "," << y;
            EXPECT_EQ(cutDepth.at(x, y) & 0xFFFFu, wholeDepth.at(x, y) & 0xFFFFu) << "normal at " << x << "," << y;
        }
        for (int x = 0; x < LEFT; ++x) EXPECT_EQ(cutColour.at(x, y), 0u) << x << "," << y;
    }
    EXPECT_GE(cutRows, 8) << "spans crossing the edge";
}

TEST_F(ThreeDeeFrameBufferTest, TintHalvesTheTexelTowardsTheMaskAndKeepsItsAlpha) {
    auto pixels = std::make_shared<std::vector<uint32_t>>(4, 0x80FF7F03u);
    Bitmap texture("t", 2, 2, pixels, Bitmap::TRANS_ALPHA);
    // Without a mask the texel is written unchanged, its alpha byte 80 included.
    EXPECT_EQ(texelAt(texture, 0, 0), 0x80FF7F03u);
    // With a black mask each colour channel is halved and rounded down, FF to 7F, 7F to 3F, 03 to
    // 01, while the alpha byte 80 stays.
    EXPECT_EQ(texelAt(texture, 0, 0, 0xFF000000u), 0x807F3F01u);
}

TEST_F(ThreeDeeFrameBufferTest, MipLevelFollowsTheTexelStepPerPixel) {
    // 256 x 256 with levels 0..7, each filled with its own index.
    auto texture = std::make_shared<Bitmap>(256, 256, Bitmap::TRANS_OPAQUE);
    texture->buildMipMaps();
    ASSERT_EQ(texture->lastMipMapIndex, 7);
    for (size_t level = 0; level < texture->mipMaps.size(); ++level) {
        Bitmap* b = texture->mipMaps[level];
        std::fill(b->pixels->begin(), b->pixels->end(), 0xFF000000u | static_cast<uint32_t>(level));
    }
    auto levelFor = [&](int s) {
        // v0 (0, 0), v1 (0, 16), v2 (16, 16): du/dx = s / 256 exactly.
        Surface colour(17, 17, 0);
        Surface depth(17, 17, CLEARED_DEPTH);
        const Vertex a = corner(0, 0), b = corner(0, 16), c = corner(16, 16);
        const UVCoord uv0(0, 0), uv1(0, 0), uv2(static_cast<float>(s) / 16.0f, 0);
        ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(
            colour.s, depth.s, a, b, c, FACING, FACING, FACING, uv0, uv1, uv2, *texture, areaOf(a, b, c));
        // The low byte of a level's fill is its index; (0, 15) is on the triangle's last row.
        return static_cast<int>(colour.at(0, 15) & 0xFF);
    };
    // The cases fit log2 of the texel step s rounded to nearest, capped at lastMipMapIndex: 3
    // gives 1.58 and level 2, 6 gives 2.58 and level 3, 1000 gives the cap 7; a step of 0 gives
    // level 0.
    for (auto [s, level] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {100, 7}, {1000, 7}})
        EXPECT_EQ(levelFor(s), level) << s;
    texture->lastMipMapIndex = 4;
    // Lowering lastMipMapIndex lowers the cap.
    EXPECT_EQ(levelFor(100), 4);
}

TEST_F(ThreeDeeFrameBufferTest, WordArrayFormsMatchTheSurfaceFormsAndTheFormsWithoutNormalsWriteConstantZ) {
    const Vertex a = corner(1, 0.5f, 2.0f), b = corner(0, 6, 2.5f), c = corner(7, 5, 3.0f);
    const VertexNormal n0(0.3f, -0.2f, 0.9f), n1(-0.5f, 0.1f, 0.8f), n2(0.0f, 0.6f, 0.7f);
    const UVCoord uv0(0, 0), uv1(0.5f, 1), uv2(1, 0.25f);
    auto texture = positionTexture(8, 8);
    const float area = areaOf(a, b, c);
    // Once with the flat colour and once with a texture, each drawn through both forms.
    for (bool mapped : {false, true}) {
        Surface colour(8, 7, 0);
        Surface depth(8, 7, CLEARED_DEPTH);
        // Word arrays of the same 8 x 7 size, filled like the surfaces.
        std::vector<uint32_t> words(8 * 7, 0), depths(8 * 7, CLEARED_DEPTH);
        if (mapped) {
            ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(colour.s, depth.s, a, b, c, n0, n1, n2,
                                                                                uv0, uv1, uv2, *texture, area);
            // The word-array forms take the plane width, 8, as the row stride.
            ThreeDeeFrameBuffer::drawShadedAndMappedTriangleDepthBuffered(words, depths, 8, a, b, c, n0, n1, n2, uv0,
                                                                          uv1, uv2, *texture, area);
        } else {
            ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(colour.s, depth.s, a, b, c, n0, n1, n2, OPAQUE_RED,
                                                                       area);
            ThreeDeeFrameBuffer::drawShadedTriangleDepthBuffered(words, depths, 8, a, b, c, n0, n1, n2, OPAQUE_RED, area);
        }
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 8; ++x) {
                EXPECT_EQ(words[static_cast<size_t>(y * 8 + x)], colour.at(x, y)) << mapped << " " << x << "," << y;
                EXPECT_EQ(depths[static_cast<size_t>(y * 8 + x)], depth.at(x, y)) << mapped << " " << x << "," << y;
            }
        // More than 10 pixels written, so the comparison is not between two untouched planes.
        EXPECT_GT(colour.changed(0).size(), 10u);

        std::vector<uint32_t> plainWords(8 * 7, 0), plainDepths(8 * 7, CLEARED_DEPTH);
        if (mapped) {
            ThreeDeeFrameBuffer::drawMappedTriangleDepthBuffered(plainWords, plainDepths, 8, a, b, c, uv0, uv1, uv2,
                                                                 *texture, area);
        } else {
            ThreeDeeFrameBuffer::drawTriangleDepthBuffered(plainWords, plainDepths, 8, a, b, c, OPAQUE_RED, area);
        }
        EXPECT_EQ(plainWords, words) << mapped;
        for (size_t i = 0; i < depths.size(); ++i) {
            // The forms without normals write the same colour and depth bits, but with bit 16
            // clear and CONSTANT_Z in the low bits, and leave cleared words as they are.
            const uint32_t expected = depths[i] == CLEARED_DEPTH ? CLEARED_DEPTH : (depths[i] & 0xFFFE0000u) |
                                                                           static_cast<uint32_t>(ThreeDeeFrameBuffer::CONSTANT_Z);
            EXPECT_EQ(plainDepths[i], expected) << i;
        }
    }
}

TEST_F(ThreeDeeFrameBufferTest, ATextureReadFromAFileIsSampledThroughItsSurface) {
    testsupport::TempDir dir;
    std::vector<uint32_t> argb(16 * 8);
    // Each pixel carries its row from bit 12 and its column from bit 4.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) argb[static_cast<size_t>(y * 16 + x)] = 0xFF000000u | (y << 12) | (x << 4);
    // The cache is cleared before and after, so this file is read now and its texture does not
    // reach other tests.
    Material::resetTextureCacheForTests();
    Material material(0xFF000000u, dir.write("t.png", testsupport::PngWriter::rgb(16, 8, argb, false)));
    std::shared_ptr<Bitmap> texture = material.getTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->sdlImagePtr, nullptr);
    // u 0.75 of 16 columns is column 12 and v 0.5 of 8 rows is row 4; only the low 24 bits are
    // compared.
    EXPECT_EQ(texelAt(*texture, 0.75f, 0.5f) & 0xFFFFFFu, (4u << 12) | (12u << 4));
    Material::resetTextureCacheForTests();
}

// A polygon of any corner count, as a clipped polygon would be.
class Fan : public Polygon {
public:
    // Every corner gets depth 1 and texture coordinate (0, 0), so textured draws read texel (0,
    // 0).
    explicit Fan(std::vector<std::pair<float, float>> points, std::shared_ptr<Material> m) {
        for (auto [x, y] : points) {
            auto v = std::make_shared<Vertex>();
            v->sx = x;
            v->sy = y;
            v->sz = 1.0f;
            corners.push_back(v);
            uvs.push_back(std::make_shared<UVCoord>(0.0f, 0.0f));
        }
        material = std::move(m);
    }
    int32_t getNumberOfVertices() const override { return static_cast<int32_t>(corners.size()); }
    Vertex* getVertex(int32_t i) const override { return i >= 0 && i < getNumberOfVertices() ? corners[i].get() : nullptr; }
    VertexNormal* getNormal(int32_t) const override { return nullptr; }
    // Clearing withUVs makes every texture coordinate null; the texture test shows the material's
    // flat colour is then drawn.
    UVCoord* getUVCoord(int32_t i) const override { return withUVs && i >= 0 && i < getNumberOfVertices() ? uvs[i].get() : nullptr; }

    std::vector<std::shared_ptr<Vertex>> corners;
    std::vector<std::shared_ptr<UVCoord>> uvs;
    bool withUVs = true;
};

class PlaneDrawTest : public ThreeDeeFrameBufferTest {
protected:
    // Cases call SetUp again to clear both planes between draws.
    void SetUp() override { depth.clear(CLEARED_DEPTH), colour.clear(0u); }
    Pixels drawn() {
        Pixels out;
        for (int y = 0; y < colour.height; ++y)
            for (int x = 0; x < colour.width; ++x)
                if (colour.getPixel(x, y) != 0u) out.insert({x, y});
        return out;
    }
    ThreeDeeFrameBuffer colour{16, 16, 32};
    ThreeDeeFrameBuffer depth{16, 16, 32};
    std::shared_ptr<Material> grey = std::make_shared<Material>(0xFF808080u);
};

TEST_F(PlaneDrawTest, TheFanStartsAtTheTopmostLowestIndexCornerAndStopsAtAZeroArea) {
    // Each polygon has one fan triangle of zero area, so what is drawn shows the fan's order:
    // forward (a, a+1, a+2), (a, a+2, a+3); reversed (a, a-1, a-2), (a, a-2, a-3).
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> corners;
        bool reversed;
        std::vector<std::pair<float, float>> drawnTriangle;  // empty: nothing
    };
    const std::vector<Case> cases = {
        {"forward draws (2,3,0), then (2,0,1) is flat", {{8, 8}, {4, 4}, {0, 0}, {0, 8}}, false,
         {{0, 0}, {0, 8}, {8, 8}}},
        {"reversed, (2,1,0) is flat first", {{8, 8}, {4, 4}, {0, 0}, {0, 8}}, true, {}},
        {"reversed draws (2,1,0), then (2,0,3) is flat", {{8, 8}, {0, 8}, {0, 0}, {4, 4}}, true,
         {{0, 0}, {0, 8}, {8, 8}}},
        {"a flat first triangle ends the polygon", {{0, 8}, {8, 8}, {0, 0}, {0, 4}}, false, {}},
        {"of two top corners the lower index is the apex", {{0, 8}, {4, 4}, {0, 0}, {8, 0}}, false,
         {{0, 0}, {0, 8}, {4, 4}}},
    };
    // In "a flat first triangle ends the polygon", (2, 3, 0) = (0, 0), (0, 4), (0, 8) is flat, so
    // (2, 0, 1), which would draw, is never reached.
    for (const Case& c : cases) {
        SetUp();
        // In the last case apex 2 gives (2, 3, 0) = (0, 0), (8, 0), (0, 8), wound the other way
        // and not drawn but not flat, then (2, 0, 1) is drawn; apex 3 would make (3, 0, 1) flat
        // first and draw nothing.
        Fan polygon(c.corners, grey);
        if (c.reversed) {
            colour.drawBackFacingTriangle(depth, polygon, false, ThreeDeeFrameBuffer::NO_MASK, nullptr);
        } else {
            colour.drawTriangle(depth, polygon, false, ThreeDeeFrameBuffer::NO_MASK, nullptr);
        }
        Pixels expected;
        if (!c.drawnTriangle.empty()) {
            const auto& t = c.drawnTriangle;
            // Expected pixels come from the filler drawing the named triangle alone on a 16 x 16
            // plane.
            expected = flat(corner(t[0].first, t[0].second), corner(t[1].first, t[1].second),
                            corner(t[2].first, t[2].second), 16, 16);
            ASSERT_FALSE(expected.empty()) << c.name;
        }
        EXPECT_EQ(drawn(), expected) << c.name;
    }
}

TEST_F(PlaneDrawTest, ClippingKeepsEveryPixelInsideTheClipRectangle) {
    Fan tri({{2, -6}, {-6, 14}, {30, 30}}, grey);
    // setClipRect takes left, top, right and bottom, right and bottom exclusive, as the bounds
    // checked below show.
    colour.setClipRect(3, 2, 11, 9);
    colour.drawTriangle(depth, tri, true, ThreeDeeFrameBuffer::NO_MASK, nullptr);
    Pixels clipped = drawn();
    EXPECT_FALSE(clipped.empty());
    // (10, 8) shows the last column and row inside are still drawn.
    EXPECT_TRUE(clipped.count({10, 8}));  // up to clipRight - 1 and clipBottom - 1
    for (auto [x, y] : clipped) {
        EXPECT_TRUE(x >= 3 && x < 11 && y >= 2 && y < 9) << x << "," << y;
    }

    // Wholly left of the clip rectangle: nothing.
    Fan left({{1, 0}, {0, 8}, {2, 8}}, grey);
    SetUp();
    colour.drawTriangle(depth, left, true, ThreeDeeFrameBuffer::NO_MASK, nullptr);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(PlaneDrawTest, TextureChoiceTintAndFlatFallbacks) {
    auto materialTexture = positionTexture(4, 4);
    // The material's texture holds its own positions, so pixel (0, 7) reading texel (0, 0) gives
    // 0xFF000000; this passed-in texture is solid blue.
    auto own = std::make_shared<Bitmap>("own", 4, 4, std::make_shared<std::vector<uint32_t>>(16, 0xFF0000FFu),
                                        Bitmap::TRANS_OPAQUE);
    auto textured = std::make_shared<Material>(0xFF808080u);
    textured->textureName = "in memory";
    textured->setTexture(materialTexture);
    Fan tri({{0, 0}, {0, 8}, {8, 8}}, textured);
    auto colourAt = [&](uint32_t mask, const Bitmap* texture0) {
        SetUp();
        colour.drawTriangle(depth, tri, false, mask, texture0);
        return colour.getPixel(0, 7);
    };
    EXPECT_EQ(colourAt(ThreeDeeFrameBuffer::NO_MASK, nullptr), 0xFF000000u);  // texel (0, 0)
    // A texture passed to the draw is used instead of the material's.
    EXPECT_EQ(colourAt(ThreeDeeFrameBuffer::NO_MASK, own.get()), 0xFF0000FFu);
    // The tint halves the blue FF to 7F.
    EXPECT_EQ(colourAt(0xFF000000u, own.get()), 0xFF00007Fu);

    // Without texture coordinates, or without any texture, the material's colour whatever the tint.
    tri.withUVs = false;
    EXPECT_EQ(colourAt(ThreeDeeFrameBuffer::NO_MASK, own.get()), 0xFF808080u);
    tri.withUVs = true;
    tri.material = grey;
    EXPECT_EQ(colourAt(ThreeDeeFrameBuffer::NO_MASK, nullptr), 0xFF808080u);
    EXPECT_EQ(colourAt(0xFF00FF00u, nullptr), 0xFF808080u);
}

TEST_F(PlaneDrawTest, BitmapFormsDrawLikeThePlanesAndFallBackToFlatWithoutTexture) {
    Fan tri({{0, 0}, {0, 8}, {8, 8}}, grey);
    colour.drawTriangle(depth, tri, false, ThreeDeeFrameBuffer::NO_MASK, nullptr);
    Bitmap picture(16, 16, Bitmap::TRANS_OPAQUE);
    Bitmap pictureDepth(16, 16, Bitmap::TRANS_OPAQUE);
    // The bitmap depth starts at CLEARED_DEPTH like the plane, so both draws meet the same depth
    // test.
    pictureDepth.fill(16, 16, CLEARED_DEPTH);
    ThreeDeeFrameBuffer::drawTriangleToBitmap(picture, pictureDepth, tri, ThreeDeeFrameBuffer::NO_MASK, nullptr);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Where the plane has a pixel the bitmap holds the material colour, and depth words
            // must match exactly.
            EXPECT_EQ(picture.getPixel(x, y), colour.getPixel(x, y) == 0 ? 0u : 0xFF808080u) << x << "," << y;
            EXPECT_EQ((*pictureDepth.pixels)[static_cast<size_t>(y * 16 + x)], depth.getPixel(x, y));
        }

    // Reversed corners: only the back-facing form fills.
    Fan back({{0, 0}, {8, 8}, {0, 8}}, grey);
    Bitmap second(16, 16, Bitmap::TRANS_OPAQUE);
    Bitmap secondDepth(16, 16, Bitmap::TRANS_OPAQUE);
    secondDepth.fill(16, 16, CLEARED_DEPTH);
    auto own = positionTexture(4, 4);
    ThreeDeeFrameBuffer::drawTriangleToBitmap(second, secondDepth, back, ThreeDeeFrameBuffer::NO_MASK, own.get());
    // The reversed winding draws nothing through the forward form, even with a texture.
    EXPECT_EQ(second.getPixel(0, 7), 0u);
    ThreeDeeFrameBuffer::drawBackFacingTriangleToBitmap(second, secondDepth, back, ThreeDeeFrameBuffer::NO_MASK,
                                                        own.get());
    // The back-facing form fills, reading texel (0, 0), which is 0xFF000000.
    EXPECT_EQ(second.getPixel(0, 7), 0xFF000000u);
}

TEST_F(PlaneDrawTest, MeshTrianglesDrawAsTheSameCornersThroughTheVirtualAccessors) {
    // A mesh triangle is read from its own fields and, when no clip plane has a
    // corner in front, drawn without clipping; a Fan of the same corners takes
    // the accessors and the clipper. Both must give the same words, also with
    // corners on and just across the clip rectangle's edges.
    auto textured = std::make_shared<Material>(0xFF808080u);
    textured->textureName = "in memory";
    textured->setTexture(positionTexture(8, 8));
    ThreeDeeFrameBuffer fanColour{16, 16, 32};
    ThreeDeeFrameBuffer fanDepth{16, 16, 32};
    // A fixed seed keeps the rounds repeatable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-6.0f, 22.0f);
    const float edges[] = {2.0f, 3.0f, 13.0f, 12.0f, 1.999f, 13.001f};
    for (int round = 0; round < 400; ++round) {
        // One coordinate in three is taken from values on or just across the clip edges 2, 3, 13
        // and 12.
        auto pick = [&] { return rng() % 3 == 0 ? edges[rng() % 6] : coord(rng); };
        Fan fan({{pick(), pick()}, {pick(), pick()}, {pick(), pick()}}, round % 2 ? textured : grey);
        for (auto& v : fan.corners) v->sz = std::uniform_real_distribution<float>(-50.0f, 50.0f)(rng);
        // The mesh triangle shares the fan's corner, texture coordinate and material objects.
        Polygon mesh(fan.corners[0], fan.corners[1], fan.corners[2], fan.uvs[0], fan.uvs[1], fan.uvs[2], fan.material);
        // Clipping is on for rounds 0 and 1 of every four, so each material is tried with and
        // without it.
        const bool clipping = round % 4 < 2;
        for (bool back : {false, true}) {
            SetUp();
            // The fixture planes take the mesh draw, these two the fan draw.
            fanColour.clear(0u), fanDepth.clear(CLEARED_DEPTH);
            colour.setClipRect(2, 3, 13, 12), fanColour.setClipRect(2, 3, 13, 12);
            if (back) {
                colour.drawBackFacingTriangle(depth, mesh, clipping, ThreeDeeFrameBuffer::NO_MASK, nullptr);
                fanColour.drawBackFacingTriangle(fanDepth, fan, clipping, ThreeDeeFrameBuffer::NO_MASK, nullptr);
            } else {
                colour.drawTriangle(depth, mesh, clipping, 0xFF00FF00u, nullptr);
                fanColour.drawTriangle(fanDepth, fan, clipping, 0xFF00FF00u, nullptr);
            }
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    ASSERT_EQ(colour.getPixel(x, y), fanColour.getPixel(x, y)) << round << " " << x << "," << y;
                    ASSERT_EQ(depth.getPixel(x, y), fanDepth.getPixel(x, y)) << round << " " << x << "," << y;
                }
        }
    }
}

TEST_F(PlaneDrawTest, RandomPolygonsNeverWriteOutsideTheClipRectangle) {
    std::mt19937 rng(99);
    // Corners range well beyond the 16 x 16 planes on every side.
    std::uniform_real_distribution<float> coord(-20.0f, 36.0f);
    for (int round = 0; round < 300; ++round) {
        SetUp();
        colour.setClipRect(2, 3, 13, 12);
        Fan tri({{coord(rng), coord(rng)}, {coord(rng), coord(rng)}, {coord(rng), coord(rng)}}, grey);
        // Half the rounds draw with clipping off, and even then no pixel may land outside x 2..12,
        // y 3..11.
        colour.drawTriangle(depth, tri, round % 2 == 0, ThreeDeeFrameBuffer::NO_MASK, nullptr);
        // Both windings are drawn into one plane, so whichever one fills is checked.
        colour.drawBackFacingTriangle(depth, tri, round % 2 == 0, ThreeDeeFrameBuffer::NO_MASK, nullptr);
        for (auto [x, y] : drawn()) EXPECT_TRUE(x >= 2 && x < 13 && y >= 3 && y < 12) << round;
    }
}

}  // namespace
