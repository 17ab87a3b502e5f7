#include "kestavel/threedee/ThreeDeeFrameBuffer.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <typeinfo>

#include "core/math/FastMath.h"
#include "core/math/Matrix.h"
#include "image/Bitmap.h"
#include "image/NormalMap.h"
#include "kestavel/FrameBufferExt.h"
#include "kestavel/Model.h"
#include "kestavel/threedee/ClippedPolygon.h"
#include "kestavel/threedee/Material.h"
#include "tools/Convert.h"

namespace zun::kestavel::threedee {

using zun::image::Bitmap;
using zun::tools::Convert;

namespace {

constexpr const char* CLASS_NAME = "zun::kestavel::threedee::ThreeDeeFrameBuffer";
constexpr uint32_t DEPTH_MASK = zun::kestavel::Model::DEPTH_MASK;
constexpr uint32_t PHONG_INDEX_MASK = ThreeDeeFrameBuffer::PHONG_MAP_WIDTH * ThreeDeeFrameBuffer::PHONG_MAP_HEIGHT - 1;
constexpr uint32_t PHONG_ROW_BITS = static_cast<uint32_t>(ThreeDeeFrameBuffer::PHONG_V_MASK);

struct PhongMap {
    std::array<uint16_t, 64 * 64> table{};
    bool ready = false;
};

PhongMap& phong() {
    static PhongMap map;
    return map;
}

// Pixel memory of a colour and a depth buffer, each with its own row stride
// in words, and the rectangle (right and bottom exclusive) the fill is held to.
struct Target {
    uint32_t* colour = nullptr;
    ptrdiff_t colourStride = 0;
    uint32_t* depth = nullptr;
    ptrdiff_t depthStride = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool empty() const { return colour == nullptr || depth == nullptr || right <= left || bottom <= top; }
};

// Whether the surface's 32-bit pixels can be reached now: its memory is present.
bool hasWordPixelMemory(const SDL_Surface* s) {
    return s != nullptr && s->pixels != nullptr && s->format != nullptr && s->format->BytesPerPixel == 4;
}

// The surfaces' memory, held to the colour surface's clip rectangle and to both surfaces.
Target surfaceTarget(SDL_Surface* colour, SDL_Surface* depth) {
    Target t;
    if (!hasWordPixelMemory(colour) || !hasWordPixelMemory(depth)) return t;
    t.colour = static_cast<uint32_t*>(colour->pixels);
    t.colourStride = colour->pitch / 4;
    t.depth = static_cast<uint32_t*>(depth->pixels);
    t.depthStride = depth->pitch / 4;
    const SDL_Rect& c = colour->clip_rect;
    t.left = std::max<int32_t>(0, c.x);
    t.top = std::max<int32_t>(0, c.y);
    t.right = std::min({static_cast<int32_t>(c.x) + c.w, colour->w, depth->w});
    t.bottom = std::min({static_cast<int32_t>(c.y) + c.h, colour->h, depth->h});
    return t;
}

// Plain word arrays of lineSize words per row.
Target arrayTarget(std::span<uint32_t> colour, std::span<uint32_t> depth, int32_t lineSize) {
    Target t;
    if (lineSize <= 0) return t;
    const size_t rows = std::min(colour.size(), depth.size()) / static_cast<size_t>(lineSize);
    t.colour = colour.data();
    t.depth = depth.data();
    t.colourStride = lineSize;
    t.depthStride = lineSize;
    t.right = lineSize;
    t.bottom = static_cast<int32_t>(std::min<size_t>(rows, INT32_MAX));
    return t;
}

// A plane's memory: its surface, or its pixel buffer, held to its clip fields.
Target planeTarget(FrameBuffer& colour, FrameBuffer& depth) {
    if (colour.sdlSurfacePtr != nullptr || depth.sdlSurfacePtr != nullptr) {
        return surfaceTarget(colour.sdlSurfacePtr, depth.sdlSurfacePtr);
    }
    Target t = arrayTarget(colour.pixelBuffer, depth.pixelBuffer, colour.width);
    if (depth.width != colour.width) return Target();
    t.left = std::max(t.left, colour.clipLeft);
    t.top = std::max(t.top, colour.clipTop);
    t.right = std::min(t.right, colour.clipRight);
    t.bottom = std::min(t.bottom, colour.clipBottom);
    return t;
}

// A bitmap's 32-bit words and their row stride; null when it has none to draw into or read.
struct Words {
    uint32_t* data = nullptr;
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
};

Words wordsOf(const Bitmap& bitmap) {
    Words w;
    if (bitmap.sdlImagePtr != nullptr) {
        SDL_Surface* s = bitmap.sdlImagePtr;
        if (!hasWordPixelMemory(s)) return w;
        w.data = static_cast<uint32_t*>(s->pixels);
        w.stride = s->pitch / 4;
        w.width = s->w;
        w.height = s->h;
        return w;
    }
    if (bitmap.rleImagePtr != nullptr || bitmap.isRLE || !bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0)
        return w;
    if (bitmap.pixels->size() < static_cast<uint64_t>(bitmap.width) * static_cast<uint64_t>(bitmap.height)) return w;
    w.data = bitmap.pixels->data();
    w.stride = bitmap.width;
    w.width = bitmap.width;
    w.height = bitmap.height;
    return w;
}

Target bitmapTarget(const Bitmap& colour, const Bitmap& depth) {
    Target t;
    Words c = wordsOf(colour);
    Words d = wordsOf(depth);
    if (c.data == nullptr || d.data == nullptr) return t;
    t.colour = c.data;
    t.colourStride = c.stride;
    t.depth = d.data;
    t.depthStride = d.stride;
    t.right = std::min(c.width, d.width);
    t.bottom = std::min(c.height, d.height);
    if (colour.sdlImagePtr != nullptr) {
        const SDL_Rect& r = colour.sdlImagePtr->clip_rect;
        t.left = std::max<int32_t>(0, r.x);
        t.top = std::max<int32_t>(0, r.y);
        t.right = std::min<int32_t>(t.right, r.x + r.w);
        t.bottom = std::min<int32_t>(t.bottom, r.y + r.h);
    }
    return t;
}

// One mip level as the textured fillers read it: W x H words, row stride W,
// addressed through masks that keep every index below W x H.
// Plain fields, so that a chain's table of levels costs nothing until a level is used.
struct Texels {
    const uint32_t* data;
    int32_t width;
    int32_t height;
    uint64_t vMask;
    uint64_t uMask;
};

// The level's words when they are W x H packed rows; none otherwise.
Texels texelsOf(const Bitmap& level) {
    Texels t{};
    Words w = wordsOf(level);
    if (w.data == nullptr || level.width <= 0 || level.height <= 0) return t;
    if (w.stride != level.width || w.width < level.width || w.height < level.height) return t;
    t.data = w.data;
    t.width = level.width;
    t.height = level.height;
    t.vMask = (static_cast<uint64_t>(t.width) * static_cast<uint64_t>(t.height - 1)) << ThreeDeeFrameBuffer::FIXEDMATH_SHIFT;
    t.uMask = static_cast<uint64_t>(t.width - 1) << ThreeDeeFrameBuffer::FIXEDMATH_SHIFT;
    return t;
}

// A texture's mip chain as the textured fillers read it: the levels' texel
// views are made on first use and kept while one texture is drawn, so a mesh
// pays for them once per draw, not once per triangle.
class MipChain {
public:
    explicit MipChain(const Bitmap* texture = nullptr) { reset(texture); }

    void reset(const Bitmap* t) {
        texture = t;
        known = 0;
        if (t == nullptr) return;
        width = static_cast<float>(t->width);
        height = static_cast<float>(t->height);
        maxLevel = std::min<int32_t>(t->lastMipMapIndex, static_cast<int32_t>(t->mipMaps.size()) - 1);
    }
    const Bitmap* bitmap() const { return texture; }
    // The level's texels (levels up to 0 give the texture itself); null when the level cannot be read.
    const Texels* level(int32_t k) {
        if (k < 0) k = 0;
        const uint64_t bit = uint64_t{1} << k;
        if ((known & bit) == 0) {
            const Bitmap* chosen = k > 0 ? texture->mipMaps[static_cast<size_t>(k)] : texture;
            levels[k] = chosen != nullptr ? texelsOf(*chosen) : Texels{};
            known |= bit;
        }
        return levels[k].data != nullptr ? &levels[k] : nullptr;
    }

    float width = 0;   // level 0's width and height, for the texel step
    float height = 0;
    int32_t maxLevel = 0;

private:
    const Bitmap* texture = nullptr;
    uint64_t known = 0;
    // A level index is at most 31: mipLevelFor of a 32-bit step.
    Texels levels[32];
};

// Round half away from zero on the exact sum; beyond the 32-bit range it saturates, NaN gives 0.
// FastMath::round's rule without branches on the value (the per-triangle set-up
// calls it some twenty times with unpredictable fractions); the rest go to FastMath.
inline int32_t rnd(float a) {
    if (!(a > -2147483648.0f && a < 2147483648.0f)) [[unlikely]]
        return quilmar::core::math::FastMath::round(a);
    const int32_t whole = static_cast<int32_t>(a);                // truncation
    const float fraction = a - static_cast<float>(whole);        // exact: the bits below the point
    return whole + static_cast<int32_t>(fraction >= 0.5f) - static_cast<int32_t>(fraction <= -0.5f);
}

// Four floats of the set-up, lane by lane: four SSE2 lanes, or four floats
// where SSE2 is missing; the same operations in the same order either way.
#if defined(__SSE2__)
struct Quad {
    __m128 v;
    Quad(__m128 lanes) : v(lanes) {}
    Quad(float a, float b, float c, float d) : v(_mm_setr_ps(a, b, c, d)) {}
    static Quad all(float a) { return _mm_set1_ps(a); }
    float first() const { return _mm_cvtss_f32(v); }
    void store(float* out) const { _mm_storeu_ps(out, v); }
    // Lane 0 set to 0.
    Quad withoutFirst() const { return _mm_and_ps(v, _mm_castsi128_ps(_mm_setr_epi32(0, -1, -1, -1))); }
};
inline Quad operator+(Quad a, Quad b) { return _mm_add_ps(a.v, b.v); }
inline Quad operator-(Quad a, Quad b) { return _mm_sub_ps(a.v, b.v); }
inline Quad operator*(Quad a, Quad b) { return _mm_mul_ps(a.v, b.v); }

// Four ints of the set-up.
struct Ints {
    __m128i v;
    Quad toFloat() const { return _mm_cvtepi32_ps(v); }
    void store(int32_t* out) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v); }
};

// rnd of four lanes. Lanes outside the 32-bit range (or NaN) take rnd one by one.
inline Ints rnd4(Quad q) {
    const __m128 a = q.v;
    const __m128 inRange = _mm_and_ps(_mm_cmpgt_ps(a, _mm_set1_ps(-2147483648.0f)),
                                      _mm_cmplt_ps(a, _mm_set1_ps(2147483648.0f)));
    if (_mm_movemask_ps(inRange) != 0xF) [[unlikely]] {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, a);
        return {_mm_setr_epi32(rnd(lanes[0]), rnd(lanes[1]), rnd(lanes[2]), rnd(lanes[3]))};
    }
    const __m128i whole = _mm_cvttps_epi32(a);
    const __m128 fraction = _mm_sub_ps(a, _mm_cvtepi32_ps(whole));
    // The compares give -1 where they hold: whole + (fraction >= 0.5) - (fraction <= -0.5).
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(fraction, _mm_set1_ps(-0.5f)));
    return {_mm_add_epi32(_mm_sub_epi32(whole, up), down)};
}
#else
struct Quad {
    float v[4];
    Quad(float a, float b, float c, float d) : v{a, b, c, d} {}
    static Quad all(float a) { return Quad(a, a, a, a); }
    float first() const { return v[0]; }
    void store(float* out) const { std::copy(v, v + 4, out); }
    Quad withoutFirst() const { return Quad(0.0f, v[1], v[2], v[3]); }
};
inline Quad operator+(Quad a, Quad b) { return Quad(a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]); }
inline Quad operator-(Quad a, Quad b) { return Quad(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]); }
inline Quad operator*(Quad a, Quad b) { return Quad(a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]); }

struct Ints {
    int32_t v[4];
    Quad toFloat() const {
        return Quad(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]));
    }
    void store(int32_t* out) const { std::copy(v, v + 4, out); }
};

inline Ints rnd4(Quad q) { return {{rnd(q.v[0]), rnd(q.v[1]), rnd(q.v[2]), rnd(q.v[3])}}; }
#endif

// ceil(a) as an int; saturating, NaN gives 0.
inline int32_t ceilInt(float a) {
    if (!(a > -2147483648.0f && a < 2147483648.0f)) [[unlikely]]
        return Convert::toInt(std::ceil(a));
    const int32_t whole = static_cast<int32_t>(a);
    return whole + static_cast<int32_t>(a > static_cast<float>(whole));
}

inline uint32_t u32(int32_t v) { return static_cast<uint32_t>(v); }

// The mip level for a texel step S per pixel: the nearest power of two, splitting at 1.5 x 2^k.
int32_t mipLevelFor(int32_t s) {
    if (s <= 1) return 0;
    int32_t k = 31 - __builtin_clz(static_cast<uint32_t>(s));
    return (s >> (k - 1)) & 1 ? k + 1 : k;
}

enum class Fill { FLAT, TEXTURED, TINTED };

// What every pixel of a triangle steps by along x, the start corrections of a
// span (1/32 of the gradient per 1/64 pixel), and what the pixels read: the
// texture level chosen for the triangle and the phong map.
struct SpanSteps {
    uint32_t dzdx = 0, dnudx = 0, dnvdx = 0, dudx = 0, dvdx = 0;
    uint32_t dnv6dx = 0, dvWdx = 0;
    uint32_t dzdxPre = 0, dnudxPre = 0, dnvdxPre = 0, dudxPre = 0, dvdxPre = 0;
    uint32_t texW = 0;
    const uint32_t* texels = nullptr;
    uint64_t vMask = 0, uMask = 0;
    const uint16_t* phongTable = nullptr;
};

// What the edge walk carries from row to row: the left edge's x, depth,
// normal and texture coordinates, the right edge's x, and their steps per row.
struct Edges {
    uint32_t lx = 0, lz = 0, lnu = 0, lnv = 0, lu = 0, lv = 0, rx = 0;
    uint32_t lxStep = 0, lzStep = 0, lnuStep = 0, lnvStep = 0, luStep = 0, lvStep = 0, rxStep = 0;

    // Starts the left edge on its first row: x, depth and normal from q and
    // their steps per row from step, the texture coordinates from uv and uvStep.
    void startLeft(const int32_t* q, const int32_t* step, const int32_t* uv, const int32_t* uvStep) {
        lx = u32(q[0]);
        lz = u32(q[1]);
        lnu = u32(q[2]);
        lnv = u32(q[3]);
        lu = u32(uv[0]);
        lv = u32(uv[1]);
        lxStep = u32(step[0]);
        lzStep = u32(step[1]);
        lnuStep = u32(step[2]);
        lnvStep = u32(step[3]);
        luStep = u32(uvStep[0]);
        lvStep = u32(uvStep[1]);
    }

    // Moves both edges k rows down; every quantity wraps.
    __attribute__((always_inline)) void advance(uint32_t k) {
        lx += k * lxStep;
        rx += k * rxStep;
        lz += k * lzStep;
        lnu += k * lnuStep;
        lnv += k * lnvStep;
        lu += k * luStep;
        lv += k * lvStep;
    }
};

// Row y from the left edge to the right one, held to the target's columns:
// each pixel nearer than the depth plane takes the colour (flat, texel or
// tinted texel) and the depth word of its depth and packed normal.
template <Fill F, bool PHONG>
__attribute__((always_inline)) inline void fillSpan(const Target& t, const SpanSteps& g, const Edges& e, int32_t y,
                                                    uint32_t color, uint32_t mask) {
    constexpr bool MAPPED = F != Fill::FLAT;
    constexpr int32_t SHIFT = ThreeDeeFrameBuffer::FIXEDMATH_SHIFT;
    int32_t xs = static_cast<int32_t>(e.lx) >> SHIFT;
    int32_t xe = static_cast<int32_t>(e.rx) >> SHIFT;
    if (xs >= xe) return;
    // From the left edge to the first pixel centre.
    const uint32_t pre = u32(static_cast<int32_t>((e.lx & ~u32(ThreeDeeFrameBuffer::FIXEDMATH_MASK)) - e.lx) >>
                             ThreeDeeFrameBuffer::FIXEDMATH_SHIFT_PRE_BITS);
    uint32_t z = e.lz + pre * g.dzdxPre;
    uint32_t nu = e.lnu + pre * g.dnudxPre;
    uint32_t nv6 = (e.lnv + pre * g.dnvdxPre) << 6;
    uint32_t u = 0, vW = 0;
    if constexpr (MAPPED) {
        u = e.lu + pre * g.dudxPre;
        vW = g.texW * (e.lv + pre * g.dvdxPre);
    }
    if (xs < t.left) {
        const uint32_t k = static_cast<uint32_t>(static_cast<int64_t>(t.left) - xs);
        z += k * g.dzdx;
        nu += k * g.dnudx;
        nv6 += k * g.dnv6dx;
        if constexpr (MAPPED) {
            u += k * g.dudx;
            vW += k * g.dvWdx;
        }
        xs = t.left;
    }
    xe = std::min(xe, t.right);
    uint32_t* colourRow = t.colour + static_cast<ptrdiff_t>(y) * t.colourStride;
    uint32_t* depthRow = t.depth + static_cast<ptrdiff_t>(y) * t.depthStride;
    for (int32_t x = xs; x < xe; ++x) {
        const uint32_t newDepth = z & DEPTH_MASK;
        if (static_cast<int32_t>(depthRow[x] & DEPTH_MASK) < static_cast<int32_t>(newDepth)) {
            if constexpr (F == Fill::FLAT) {
                colourRow[x] = color;
            } else {
                const uint32_t texel =
                    g.texels[((static_cast<uint64_t>(vW) & g.vMask) + (static_cast<uint64_t>(u) & g.uMask)) >> SHIFT];
                if constexpr (F == Fill::TINTED) {
                    colourRow[x] = FrameBufferExt::blendRGBs(texel, mask);
                } else {
                    colourRow[x] = texel;
                }
            }
            if constexpr (PHONG) {
                // The row wraps through the mask; the column is kept inside the table.
                const uint32_t entry = (((nv6 & PHONG_ROW_BITS) + nu) >> SHIFT) & PHONG_INDEX_MASK;
                depthRow[x] = newDepth | g.phongTable[entry];
            } else {
                depthRow[x] = newDepth | static_cast<uint32_t>(ThreeDeeFrameBuffer::CONSTANT_Z);
            }
        }
        z += g.dzdx;
        nu += g.dnudx;
        nv6 += g.dnv6dx;
        if constexpr (MAPPED) {
            u += g.dudx;
            vW += g.dvWdx;
        }
    }
}

// Fills rows y .. yEnd - 1 with the current edges; rows above the target are
// stepped over in one go. False once a row at or past the target's bottom is
// reached: nothing further can draw.
template <Fill F, bool PHONG>
__attribute__((always_inline)) inline bool walkRows(const Target& t, const SpanSteps& g, Edges& e, int32_t& y,
                                                    int32_t yEnd, uint32_t color, uint32_t mask) {
    while (y < yEnd) {
        if (y < t.top) {
            const int32_t target = std::min(yEnd, t.top);
            e.advance(static_cast<uint32_t>(static_cast<int64_t>(target) - y));
            y = target;
            continue;
        }
        if (y >= t.bottom) return false;
        fillSpan<F, PHONG>(t, g, e, y, color, mask);
        e.advance(1);
        ++y;
    }
    return true;
}

// The per-triangle texture set-up: one mip level chosen by the texel step
// along the dominant axis, the texture coordinates' gradients along x, their
// steps per row along the edges (v0, v1) and (v1, v2) as (ludy, lvdy, lrudy,
// lrvdy), and their starts on the first rows of those edges. False when the
// chosen level cannot be read.
struct TextureSetup {
    Texels tex{};
    uint32_t dudx = 0, dvdx = 0;
    alignas(16) int32_t steps[4] = {0, 0, 0, 0};
    alignas(16) int32_t starts[4] = {0, 0, 0, 0};
};

template <class Gradient>
bool setUpTexture(MipChain& texture, const Polygon::UVCoord& uv0, const Polygon::UVCoord& uv1,
                  const Polygon::UVCoord& uv2, const Gradient& gradient, float inv01, float inv12, float castError0,
                  float castError1, TextureSetup& out) {
    float plain[4];
    const Quad plainGradient =
        gradient(Quad(uv0.u, uv0.v, 0.0f, 0.0f), Quad(uv1.u, uv1.v, 0.0f, 0.0f), Quad(uv2.u, uv2.v, 0.0f, 0.0f));
    plainGradient.store(plain);
    const float au = std::fabs(plain[0]);
    const float av = std::fabs(plain[1]);
    const float side = au > av ? texture.width : texture.height;
    const float step = std::max(au, av) * side;
    const int32_t s = Convert::toInt(static_cast<double>(step) + 0.5);
    const Texels* chosen = texture.level(std::min(mipLevelFor(s), texture.maxLevel));
    if (chosen == nullptr) return false;
    out.tex = *chosen;
    const float fw = static_cast<float>(out.tex.width);
    const float fh = static_cast<float>(out.tex.height);
    // u = uv.u * W * 8192 and w = uv.v * H * 8192, for the edge pairs (v0, v1) and (v1, v2).
    const Quad size(fw, fh, fw, fh);
    const Quad fixed = Quad::all(ThreeDeeFrameBuffer::FIXEDMATH_FACTOR);
    const Quad first = Quad(uv0.u, uv0.v, uv1.u, uv1.v) * size * fixed;
    const Quad second = Quad(uv1.u, uv1.v, uv2.u, uv2.v) * size * fixed;
    int32_t uvGrad[4];
    rnd4(plainGradient * size * fixed).store(uvGrad);
    out.dudx = u32(uvGrad[0]);
    out.dvdx = u32(uvGrad[1]);
    const Ints steps = rnd4((second - first) * Quad(inv01, inv01, inv12, inv12));
    steps.store(out.steps);
    const Quad errors(castError0, castError0, castError1, castError1);
    rnd4(first + errors * steps.toFloat()).store(out.starts);
    return true;
}

// The gradients along x of the triangle's quantities, and the texture's, with
// the span start corrections.
SpanSteps spanSteps(uint32_t dzdx, uint32_t dnudx, uint32_t dnvdx, const TextureSetup& texture) {
    constexpr int32_t GRD = ThreeDeeFrameBuffer::FIXEDMATH_SHIFT_GRD_BITS;
    SpanSteps g;
    g.dzdx = dzdx;
    g.dnudx = dnudx;
    g.dnvdx = dnvdx;
    g.dudx = texture.dudx;
    g.dvdx = texture.dvdx;
    g.texW = static_cast<uint32_t>(texture.tex.width);
    g.dzdxPre = u32(static_cast<int32_t>(dzdx) >> GRD);
    g.dnudxPre = u32(static_cast<int32_t>(dnudx) >> GRD);
    g.dnvdxPre = u32(static_cast<int32_t>(dnvdx) >> GRD);
    g.dudxPre = u32(static_cast<int32_t>(g.dudx) >> GRD);
    g.dvdxPre = u32(static_cast<int32_t>(g.dvdx) >> GRD);
    g.dnv6dx = dnvdx << 6;
    g.dvWdx = g.texW * g.dvdx;
    g.phongTable = phong().table.data();
    g.texels = texture.tex.data;
    g.vMask = texture.tex.vMask;
    g.uMask = texture.tex.uMask;
    return g;
}

// The per-triangle set-up and the edge walk of every filler. Quantities are
// 13-bit fixed point carried in unsigned words, so their wrap is defined.
template <Fill F, bool PHONG>
void rasterise(const Target& t, const Polygon::Vertex& v0, const Polygon::Vertex& v1, const Polygon::Vertex& v2,
               const Polygon::VertexNormal& n0, const Polygon::VertexNormal& n1, const Polygon::VertexNormal& n2,
               const Polygon::UVCoord* uv0, const Polygon::UVCoord* uv1, const Polygon::UVCoord* uv2,
               MipChain* texture, uint32_t color, uint32_t mask, float pixelArea) {
    if (t.empty()) return;

    const float y0 = v0.sy;
    const float y1 = v1.sy;
    const float y2 = v2.sy;
    const int32_t yi0 = ceilInt(y0);
    const int32_t yi1 = ceilInt(y1);
    const int32_t yi2 = ceilInt(y2);
    // The rows walked are yi0 .. max(yi1, yi2) - 1; none of them inside the
    // target (a triangle between two pixel-centre rows, or above or below the
    // target) writes nothing, so the set-up is skipped.
    if (std::max(yi0, t.top) >= std::min(std::max(yi1, yi2), t.bottom)) return;
    const float castError0 = static_cast<float>(yi0) - y0;
    const float castError1 = static_cast<float>(yi1) - y1;
    const float castError2 = static_cast<float>(yi2) - y2;

    // The set-up works on four quantities at once, lane by lane with the
    // scalar operations' order, so every rounding is the one a scalar set-up
    // would make: A = (x, z, nu, nv) per corner, and for textures
    // (u, w) of an edge pair in one vector.
    const Quad invArea = Quad::all(1.0f / pixelArea);
    const Quad dy12 = Quad::all(y1 - y2);
    const Quad dy02 = Quad::all(y0 - y2);
    auto gradient = [&](Quad q0, Quad q1, Quad q2) { return (dy12 * (q0 - q2) - dy02 * (q1 - q2)) * invArea; };

    // x = sx * 8192, z = sz * DEPTH_FACTOR * FIXED_Z_FACTOR, nu and nv = n * 245760 + 262144;
    // the lanes without a second factor or a term take 1 and 0, which change no value.
    constexpr float Z_FACTOR = zun::kestavel::Model::DEPTH_FACTOR;
    constexpr float Z_STEPS = static_cast<float>(zun::kestavel::Model::FIXED_Z_FACTOR);
    constexpr float PHONG_SCALE = 245760.0f;
    constexpr float PHONG_CENTRE = 262144.0f;
    const Quad factor(ThreeDeeFrameBuffer::FIXEDMATH_FACTOR, Z_FACTOR, PHONG_SCALE, PHONG_SCALE);
    const Quad factor2(1.0f, Z_STEPS, 1.0f, 1.0f);
    const Quad term(0.0f, 0.0f, PHONG_CENTRE, PHONG_CENTRE);
    auto corner = [&](const Polygon::Vertex& v, const Polygon::VertexNormal& n) {
        return Quad(v.sx, v.sz, n.x, n.y) * factor * factor2 + term;
    };
    const Quad a0 = corner(v0, n0);
    const Quad a1 = corner(v1, n1);
    const Quad a2 = corner(v2, n2);
    const float x0 = a0.first();
    const float x2 = a2.first();

    // Gradients along x of z, nu and nv (the x lane is dropped).
    int32_t grad[4];
    rnd4(gradient(a0, a1, a2).withoutFirst()).store(grad);

    // Steps per row along the edges v0->v1 (left), v0->v2 (right) and v1->v2.
    // An edge without a step multiplies by 0, which rounds to the step 0 it has.
    const float inv01 = y0 != y1 ? 1.0f / (y1 - y0) : 0.0f;
    const float inv12x = y2 > y1 || y2 < y1 ? 1.0f / (y2 - y1) : 0.0f;
    const float inv12 = y2 > y1 ? inv12x : 0.0f;
    int32_t e01[4];
    int32_t e12[4];
    const Ints step01 = rnd4((a1 - a0) * Quad::all(inv01));
    const Ints step12 = rnd4((a2 - a1) * Quad(inv12x, inv12, inv12, inv12));
    step01.store(e01);
    step12.store(e12);
    const uint32_t rxdy = y0 != y2 ? u32(rnd((x2 - x0) * (1.0f / (y2 - y0)))) : 0;
    const uint32_t lrxdy = u32(e12[0]);

    // Edge starts on the first pixel-centre row: q + castError * step.
    int32_t s0[4];
    rnd4(a0 + Quad::all(castError0) * step01.toFloat()).store(s0);
    auto start = [](float q, float castError, uint32_t step) {
        return u32(rnd(q + castError * static_cast<float>(static_cast<int32_t>(step))));
    };

    TextureSetup uv;
    if constexpr (F != Fill::FLAT) {
        if (!setUpTexture(*texture, *uv0, *uv1, *uv2, gradient, inv01, inv12, castError0, castError1, uv)) return;
    }
    const SpanSteps g = spanSteps(u32(grad[1]), u32(grad[2]), u32(grad[3]), uv);

    Edges e;
    e.startLeft(s0, e01, uv.starts, uv.steps);
    e.rx = start(x0, castError0, rxdy);
    e.rxStep = rxdy;
    int32_t y = yi0;

    if (!walkRows<F, PHONG>(t, g, e, y, std::min(yi1, yi2), color, mask)) return;
    if (yi1 < yi2) {
        // v1 is the middle corner, on the left: the left edge restarts on v1 -> v2.
        int32_t s1[4];
        rnd4(a1 + Quad::all(castError1) * step12.toFloat()).store(s1);
        e.startLeft(s1, e12, uv.starts + 2, uv.steps + 2);
        walkRows<F, PHONG>(t, g, e, y, yi2, color, mask);
    } else if (yi1 > yi2) {
        // v2 is the middle corner, on the right.
        e.rx = start(x2, castError2, lrxdy);
        e.rxStep = lrxdy;
        walkRows<F, PHONG>(t, g, e, y, yi1, color, mask);
    }
}

const Polygon::VertexNormal& facing() {
    static const Polygon::VertexNormal normal(0.0f, 0.0f, 1.0f);
    return normal;
}

// What one draw call keeps for all its faces: the target, the clip planes (or
// none), the fan's direction, the tint, the replacing texture, and the mip
// chain of the texture drawn last.
struct Faces {
    Target target;
    std::array<Plane, 4>* planes = nullptr;
    bool reversed = false;
    uint32_t mask = ThreeDeeFrameBuffer::NO_MASK;
    const Bitmap* texture0 = nullptr;
    MipChain chain;

    // The polygon's texture (texture0, else its material's) when the textured
    // fillers can read its level 0; null otherwise.
    MipChain* textureOf(const Material* material) {
        const Bitmap* texture = texture0 != nullptr ? texture0 : material != nullptr ? material->textureRef() : nullptr;
        if (texture == nullptr) return nullptr;
        if (chain.bitmap() != texture) chain.reset(texture);
        return chain.level(0) != nullptr ? &chain : nullptr;
    }
};

// Fills one fan triangle: textured when there is a texture and every corner
// has texture coordinates, else flat in the material's colour (nothing without
// a material). Corners without a normal face the viewer.
inline void fillTriangle(Faces& f, const Material* material, MipChain* texture, const Polygon::Vertex& a,
                         const Polygon::Vertex& b, const Polygon::Vertex& c, const Polygon::VertexNormal* na,
                         const Polygon::VertexNormal* nb, const Polygon::VertexNormal* nc,
                         const Polygon::UVCoord* uva, const Polygon::UVCoord* uvb, const Polygon::UVCoord* uvc,
                         float pixelArea) {
    const Polygon::VertexNormal& n0 = na != nullptr ? *na : facing();
    const Polygon::VertexNormal& n1 = nb != nullptr ? *nb : facing();
    const Polygon::VertexNormal& n2 = nc != nullptr ? *nc : facing();
    if (texture != nullptr && uva != nullptr && uvb != nullptr && uvc != nullptr) {
        if (f.mask == ThreeDeeFrameBuffer::NO_MASK) {
            rasterise<Fill::TEXTURED, true>(f.target, a, b, c, n0, n1, n2, uva, uvb, uvc, texture, 0, 0, pixelArea);
        } else {
            rasterise<Fill::TINTED, true>(f.target, a, b, c, n0, n1, n2, uva, uvb, uvc, texture, 0, f.mask,
                                          pixelArea);
        }
    } else if (material != nullptr) {
        rasterise<Fill::FLAT, true>(f.target, a, b, c, n0, n1, n2, nullptr, nullptr, nullptr, nullptr,
                                    material->getDiffuse(), 0, pixelArea);
    }
}

// Clips (when planes are given), fans from the topmost corner (the lowest
// index of equals) and fills one polygon of any corner count. The fan stops at
// its first triangle without area.
void drawPolygon(Faces& f, const Polygon& polygon) {
    const Material* material = polygon.material.get();
    const Polygon* shape = &polygon;
    if (f.planes != nullptr) {
        Plane::initClipping();
        for (Plane& plane : *f.planes) {
            shape = plane.clipPolygon(*shape, 0.0f);
            if (shape == nullptr) return;
        }
    }
    if (f.target.empty()) return;
    const int32_t count = shape->getNumberOfVertices();
    if (count < 3) return;
    int32_t apex = 0;
    const Polygon::Vertex* top = shape->getVertex(0);
    if (top == nullptr) return;
    for (int32_t k = 1; k < count; ++k) {
        const Polygon::Vertex* v = shape->getVertex(k);
        if (v == nullptr) return;
        if (v->sy < top->sy) {
            top = v;
            apex = k;
        }
    }

    bool textureLooked = false;
    MipChain* texture = nullptr;
    for (int32_t j = 1; j <= count - 2; ++j) {
        const int32_t i1 = f.reversed ? (apex - j + count) % count : (apex + j) % count;
        const int32_t i2 = f.reversed ? (apex - j - 1 + count) % count : (apex + j + 1) % count;
        const Polygon::Vertex* a = shape->getVertex(apex);
        const Polygon::Vertex* b = shape->getVertex(i1);
        const Polygon::Vertex* c = shape->getVertex(i2);
        if (a == nullptr || b == nullptr || c == nullptr) return;
        const float pixelArea = (b->sx - a->sx) * (c->sy - a->sy) - (b->sy - a->sy) * (c->sx - a->sx);
        if (pixelArea == 0.0f) return;
        if (!textureLooked) {
            textureLooked = true;
            texture = f.textureOf(material);
        }
        fillTriangle(f, material, texture, *a, *b, *c, shape->getNormal(apex), shape->getNormal(i1),
                     shape->getNormal(i2), shape->getUVCoord(apex), shape->getUVCoord(i1), shape->getUVCoord(i2),
                     pixelArea);
    }
}

// Whether corner v is kept by every clip plane (no plane has it in front), so
// that clipping would hand back the triangle as it is.
inline bool insidePlanes(const std::array<Plane, 4>& planes, const Polygon::Vertex& v) {
    for (const Plane& p : planes)
        if (p.x * v.sx + p.y * v.sy + p.z * v.sz - p.d > 0.0f) return false;
    return true;
}

// drawPolygon for a mesh triangle, read straight from its fields: the same fan
// triangle, without the virtual corner accessors. A triangle that a clip would
// cut, and any polygon of another class, takes drawPolygon.
void drawFace(Faces& f, const Polygon& polygon) {
    if (typeid(polygon) != typeid(Polygon)) {
        drawPolygon(f, polygon);
        return;
    }
    const Polygon::Vertex* v[3] = {polygon.v0.get(), polygon.v1.get(), polygon.v2.get()};
    if (v[0] == nullptr || v[1] == nullptr || v[2] == nullptr) return;
    if (f.planes != nullptr &&
        !(insidePlanes(*f.planes, *v[0]) && insidePlanes(*f.planes, *v[1]) && insidePlanes(*f.planes, *v[2]))) {
        drawPolygon(f, polygon);
        return;
    }
    if (f.target.empty()) return;
    int32_t apex = v[1]->sy < v[0]->sy ? 1 : 0;
    if (v[2]->sy < v[apex]->sy) apex = 2;
    static constexpr int32_t NEXT[3] = {1, 2, 0};
    static constexpr int32_t PREVIOUS[3] = {2, 0, 1};
    const int32_t i1 = f.reversed ? PREVIOUS[apex] : NEXT[apex];
    const int32_t i2 = f.reversed ? NEXT[apex] : PREVIOUS[apex];
    const Polygon::Vertex& a = *v[apex];
    const Polygon::Vertex& b = *v[i1];
    const Polygon::Vertex& c = *v[i2];
    const float pixelArea = (b.sx - a.sx) * (c.sy - a.sy) - (b.sy - a.sy) * (c.sx - a.sx);
    if (pixelArea == 0.0f) return;
    const Material* material = polygon.material.get();
    const Polygon::VertexNormal* n[3] = {polygon.n0.get(), polygon.n1.get(), polygon.n2.get()};
    const Polygon::UVCoord* uv[3] = {polygon.uv0.get(), polygon.uv1.get(), polygon.uv2.get()};
    fillTriangle(f, material, f.textureOf(material), a, b, c, n[apex], n[i1], n[i2], uv[apex], uv[i1], uv[i2],
                 pixelArea);
}

// The winding product of a projected mesh triangle: positive for the faces
// that the fillers fill as they come.
inline float windingOf(const Polygon::Vertex& v0, const Polygon::Vertex& v1, const Polygon::Vertex& v2) {
    return (v2.sx - v0.sx) * (v1.sy - v0.sy) - (v2.sy - v0.sy) * (v1.sx - v0.sx);
}

// A mesh's polygon list: front faces (winding product above threshold) as
// they come, back faces of a two-sided list reversed.
void drawList(Faces& front, Faces& back, const std::vector<std::shared_ptr<Polygon>>& polygons, bool twoSided,
              float threshold) {
    for (const auto& polygon : polygons) {
        const Polygon& p = *polygon;
        if (p.v0 == nullptr || p.v1 == nullptr || p.v2 == nullptr) continue;
        if (windingOf(*p.v0, *p.v1, *p.v2) > threshold) {
            drawFace(front, p);
        } else if (twoSided) {
            drawFace(back, p);
        }
    }
}

}  // namespace

ThreeDeeFrameBuffer::ThreeDeeFrameBuffer(int32_t width, int32_t height, int32_t depth)
    : FrameBuffer(CLASS_NAME, width, height, depth),
      clippingPlanes{Plane(-1.0f, 0.0f, 0.0f, 0.0f), Plane(1.0f, 0.0f, 0.0f, 0.0f), Plane(0.0f, -1.0f, 0.0f, 0.0f),
                     Plane(0.0f, 1.0f, 0.0f, 0.0f)} {}

namespace {

Faces planeFaces(ThreeDeeFrameBuffer& colour, FrameBuffer& fbDepth, bool clipping, bool reversed, uint32_t mask,
                 const Bitmap* texture0) {
    Faces f;
    if (clipping) {
        auto& planes = colour.clippingPlanes;
        planes[ThreeDeeFrameBuffer::LEFT_PLANE].d = static_cast<float>(-colour.clipLeft);
        planes[ThreeDeeFrameBuffer::RIGHT_PLANE].d = static_cast<float>(colour.clipRight);
        planes[ThreeDeeFrameBuffer::TOP_PLANE].d = static_cast<float>(-colour.clipTop);
        planes[ThreeDeeFrameBuffer::BOTTOM_PLANE].d = static_cast<float>(colour.clipBottom);
        f.planes = &planes;
    }
    f.target = planeTarget(colour, fbDepth);
    f.reversed = reversed;
    f.mask = mask;
    f.texture0 = texture0;
    return f;
}

Faces bitmapFaces(const Bitmap& bitmap, const Bitmap& depth, bool reversed, uint32_t mask, const Bitmap* texture0) {
    Faces f;
    f.target = bitmapTarget(bitmap, depth);
    f.reversed = reversed;
    f.mask = mask;
    f.texture0 = texture0;
    return f;
}

}  // namespace

void ThreeDeeFrameBuffer::drawTriangle(FrameBuffer& fbDepth, const Polygon& polygon, bool clipping, uint32_t mask,
                                       const Bitmap* texture0) {
    Faces f = planeFaces(*this, fbDepth, clipping, false, mask, texture0);
    drawFace(f, polygon);
}

void ThreeDeeFrameBuffer::drawBackFacingTriangle(FrameBuffer& fbDepth, const Polygon& polygon, bool clipping,
                                                 uint32_t mask, const Bitmap* texture0) {
    Faces f = planeFaces(*this, fbDepth, clipping, true, mask, texture0);
    drawFace(f, polygon);
}

void ThreeDeeFrameBuffer::drawTriangleToBitmap(Bitmap& bitmap, Bitmap& depth, const Polygon& polygon, uint32_t mask,
                                               const Bitmap* texture0) {
    Faces f = bitmapFaces(bitmap, depth, false, mask, texture0);
    drawFace(f, polygon);
}

void ThreeDeeFrameBuffer::drawBackFacingTriangleToBitmap(Bitmap& bitmap, Bitmap& depth, const Polygon& polygon,
                                                         uint32_t mask, const Bitmap* texture0) {
    Faces f = bitmapFaces(bitmap, depth, true, mask, texture0);
    drawFace(f, polygon);
}

void ThreeDeeFrameBuffer::drawFaces(FrameBuffer& fbDepth, const std::vector<std::shared_ptr<Polygon>>& polygons,
                                    bool twoSided, bool clipping, uint32_t mask, const Bitmap* texture0) {
    Faces front = planeFaces(*this, fbDepth, clipping, false, mask, texture0);
    Faces back = planeFaces(*this, fbDepth, clipping, true, mask, texture0);
    drawList(front, back, polygons, twoSided, 0.1f);
}

void ThreeDeeFrameBuffer::drawFacesToBitmap(Bitmap& bitmap, Bitmap& depth,
                                            const std::vector<std::shared_ptr<Polygon>>& polygons, bool twoSided,
                                            uint32_t mask, const Bitmap* texture0) {
    Faces front = bitmapFaces(bitmap, depth, false, mask, texture0);
    Faces back = bitmapFaces(bitmap, depth, true, mask, texture0);
    drawList(front, back, polygons, twoSided, 0.0f);
}

void ThreeDeeFrameBuffer::calcPhongMap(const quilmar::core::math::Matrix& /*view*/) {
    if (phong().ready) return;
    nativeCalcPhongMap();
    phong().ready = true;
}

void ThreeDeeFrameBuffer::nativeCalcPhongMap() {
    // 64/67 as the nearest float: the map is built at 33.5 entries per unit
    // normal while the fillers read it at 30, so rims stay inside the disc.
    constexpr float SCALE = 0.95522386f;
    std::array<uint16_t, 64 * 64>& table = phong().table;
    for (int32_t r = 0; r < PHONG_MAP_HEIGHT; ++r) {
        const float ny = (static_cast<float>(2 * r) * 0.015625f - 1.0f) * SCALE;
        for (int32_t q = 0; q < PHONG_MAP_WIDTH; ++q) {
            const float nx = (static_cast<float>(2 * q) * 0.015625f - 1.0f) * SCALE;
            const float e = 1.0f - nx * nx - ny * ny;
            table[static_cast<size_t>(r * PHONG_MAP_WIDTH + q)] =
                e < 0.0f ? 0 : static_cast<uint16_t>(zun::image::NormalMap::packVector(nx, ny, std::sqrt(e)) & 0xFFFF);
        }
    }
}

const std::array<uint16_t, 64 * 64>& ThreeDeeFrameBuffer::PHONG_MAP() { return phong().table; }

bool ThreeDeeFrameBuffer::phongMapReady() { return phong().ready; }

void ThreeDeeFrameBuffer::nativeDrawShadedTriangleDepthBuffered(SDL_Surface* diffuseBuffer, SDL_Surface* depthBuffer,
                                                                const Vertex& v0, const Vertex& v1, const Vertex& v2,
                                                                const VertexNormal& n0, const VertexNormal& n1,
                                                                const VertexNormal& n2, uint32_t color,
                                                                float pixelArea) {
    rasterise<Fill::FLAT, true>(surfaceTarget(diffuseBuffer, depthBuffer), v0, v1, v2, n0, n1, n2, nullptr, nullptr,
                                nullptr, nullptr, color, 0, pixelArea);
}

void ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(
    SDL_Surface* diffuseBuffer, SDL_Surface* depthBuffer, const Vertex& v0, const Vertex& v1, const Vertex& v2,
    const VertexNormal& n0, const VertexNormal& n1, const VertexNormal& n2, const UVCoord& uv0, const UVCoord& uv1,
    const UVCoord& uv2, const Bitmap& texture, float pixelArea) {
    MipChain chain(&texture);
    rasterise<Fill::TEXTURED, true>(surfaceTarget(diffuseBuffer, depthBuffer), v0, v1, v2, n0, n1, n2, &uv0, &uv1,
                                    &uv2, &chain, 0, 0, pixelArea);
}

void ThreeDeeFrameBuffer::nativeDrawShadedAndMappedTriangleDepthBuffered(
    SDL_Surface* diffuseBuffer, SDL_Surface* depthBuffer, const Vertex& v0, const Vertex& v1, const Vertex& v2,
    const VertexNormal& n0, const VertexNormal& n1, const VertexNormal& n2, const UVCoord& uv0, const UVCoord& uv1,
    const UVCoord& uv2, const Bitmap& texture, float pixelArea, uint32_t mask) {
    MipChain chain(&texture);
    rasterise<Fill::TINTED, true>(surfaceTarget(diffuseBuffer, depthBuffer), v0, v1, v2, n0, n1, n2, &uv0, &uv1,
                                  &uv2, &chain, 0, mask, pixelArea);
}

void ThreeDeeFrameBuffer::drawShadedTriangleDepthBuffered(std::span<uint32_t> diffuse, std::span<uint32_t> depth,
                                                          int32_t lineSize, const Vertex& v0, const Vertex& v1,
                                                          const Vertex& v2, const VertexNormal& n0,
                                                          const VertexNormal& n1, const VertexNormal& n2,
                                                          uint32_t color, float pixelArea) {
    rasterise<Fill::FLAT, true>(arrayTarget(diffuse, depth, lineSize), v0, v1, v2, n0, n1, n2, nullptr, nullptr,
                                nullptr, nullptr, color, 0, pixelArea);
}

void ThreeDeeFrameBuffer::drawShadedAndMappedTriangleDepthBuffered(
    std::span<uint32_t> diffuse, std::span<uint32_t> depth, int32_t lineSize, const Vertex& v0, const Vertex& v1,
    const Vertex& v2, const VertexNormal& n0, const VertexNormal& n1, const VertexNormal& n2, const UVCoord& uv0,
    const UVCoord& uv1, const UVCoord& uv2, const Bitmap& texture, float pixelArea) {
    MipChain chain(&texture);
    rasterise<Fill::TEXTURED, true>(arrayTarget(diffuse, depth, lineSize), v0, v1, v2, n0, n1, n2, &uv0, &uv1, &uv2,
                                    &chain, 0, 0, pixelArea);
}

void ThreeDeeFrameBuffer::drawTriangleDepthBuffered(std::span<uint32_t> diffuse, std::span<uint32_t> depth,
                                                    int32_t lineSize, const Vertex& v0, const Vertex& v1,
                                                    const Vertex& v2, uint32_t color, float pixelArea) {
    rasterise<Fill::FLAT, false>(arrayTarget(diffuse, depth, lineSize), v0, v1, v2, facing(), facing(), facing(),
                                 nullptr, nullptr, nullptr, nullptr, color, 0, pixelArea);
}

void ThreeDeeFrameBuffer::drawMappedTriangleDepthBuffered(std::span<uint32_t> diffuse, std::span<uint32_t> depth,
                                                          int32_t lineSize, const Vertex& v0, const Vertex& v1,
                                                          const Vertex& v2, const UVCoord& uv0, const UVCoord& uv1,
                                                          const UVCoord& uv2, const Bitmap& texture,
                                                          float pixelArea) {
    MipChain chain(&texture);
    rasterise<Fill::TEXTURED, false>(arrayTarget(diffuse, depth, lineSize), v0, v1, v2, facing(), facing(),
                                     facing(), &uv0, &uv1, &uv2, &chain, 0, 0, pixelArea);
}

}  // namespace zun::kestavel::threedee
