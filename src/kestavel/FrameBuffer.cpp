#include "kestavel/FrameBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 forms are built with a target attribute and chosen at run time
// (FrameBufferExt::planeAVX2); everything else stays SSE2.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QUILMAR_PLANE_AVX2 1
#endif

#include "kestavel/FrameBufferExt.h"
#include "kestavel/Kestavel.h"
#include "kestavel/OcclusionData.h"
#include "sdl/SDLWrapper.h"
#include "sdl/SDLWrapperExt.h"
#include "sdl/SurfaceLock.h"
#include "tools/Convert.h"
#include "tools/FunctionName.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"

namespace zun::kestavel {

using quilmar::sdl::SDLWrapper;
using quilmar::sdl::SDLWrapperExt;
using quilmar::sdl::SurfaceLock;
using zun::tools::Convert;
using zun::tools::FunctionName;
using zun::tools::Logger;

namespace {

constexpr const char* FRAME_BUFFER_CLASS = "zun::kestavel::FrameBuffer";

using Area = FrameBufferExt::Area;

// Whether the surface's pixels are 32-bit words (its memory may still be absent
// until it is locked).
bool hasWordPixels(const SDL_Surface* s) { return s != nullptr && s->format->BytesPerPixel == 4; }

// Whether the surface's words can be moved with memmove instead of SDL's blitter.
bool isRawSurface(const SDL_Surface* s) { return hasWordPixels(s) && !SDL_MUSTLOCK(s) && s->pixels != nullptr; }

// Whether a blit from src to dst copies words unchanged.
bool sameWords(const SDL_Surface* src, const SDL_Surface* dst) {
    const SDL_PixelFormat* a = src->format;
    const SDL_PixelFormat* b = dst->format;
    return a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask &&
           (src->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == 0;
}

// Copies rows of words inside or between surfaces; overlapping areas move
// correctly (rows from the far side, memmove within a row).
void moveRows(SDL_Surface* src, int32_t sx, int32_t sy, SDL_Surface* dst, int32_t dx, int32_t dy, int32_t w,
              int32_t h) {
    const size_t bytes = static_cast<size_t>(w) * 4;
    if (src == dst && dy > sy) {
        for (int32_t r = h - 1; r >= 0; --r)
            std::memmove(FrameBufferExt::rowOf(dst, dy + r) + dx, FrameBufferExt::rowOf(src, sy + r) + sx, bytes);
    } else if (src == dst) {
        for (int32_t r = 0; r < h; ++r)
            std::memmove(FrameBufferExt::rowOf(dst, dy + r) + dx, FrameBufferExt::rowOf(src, sy + r) + sx, bytes);
    } else {
        for (int32_t r = 0; r < h; ++r)
            std::memcpy(FrameBufferExt::rowOf(dst, dy + r) + dx, FrameBufferExt::rowOf(src, sy + r) + sx, bytes);
    }
}

// moveRows for surfaces SDL asks to lock: each is locked for the copy (the
// source first, the destination when it is another). False, with nothing
// done, when a lock fails or a surface has no pixels; SDL's blit then reports it.
bool lockedMoveRows(SDL_Surface* src, int32_t sx, int32_t sy, SDL_Surface* dst, int32_t dx, int32_t dy, int32_t w,
                    int32_t h) {
    const bool lockSrc = SDL_MUSTLOCK(src);
    const bool lockDst = dst != src && SDL_MUSTLOCK(dst);
    if (lockSrc && SDL_LockSurface(src) < 0) return false;
    if (lockDst && SDL_LockSurface(dst) < 0) {
        if (lockSrc) SDL_UnlockSurface(src);
        return false;
    }
    const bool done = src->pixels != nullptr && dst->pixels != nullptr;
    if (done) moveRows(src, sx, sy, dst, dx, dy, w, h);
    if (lockDst) SDL_UnlockSurface(dst);
    if (lockSrc) SDL_UnlockSurface(src);
    return done;
}

// Four words in one vector register; the row kernels work on them so that
// each step moves 16 bytes (loads and stores through memcpy, any alignment).
typedef uint32_t Words4 __attribute__((vector_size(16)));

inline Words4 load4(const uint32_t* p) {
    Words4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(uint32_t* p, Words4 v) { std::memcpy(p, &v, sizeof v); }

// Stores color in n words.
inline void fillWords(uint32_t* p, int32_t n, uint32_t color) {
    const Words4 v = {color, color, color, color};
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        store4(p + i, v);
        store4(p + i + 4, v);
    }
    for (; i < n; ++i) p[i] = color;
}

// The alpha fill of one row, plain form: channels (d * (255 - a) + c * a) >> 8
// with red and blue side by side in one word (no lane exceeds 16 bits); the
// top byte is kept.
inline uint32_t blendWord(uint32_t d, uint32_t crb, uint32_t cg, uint32_t ia) {
    const uint32_t rb = (((d & 0xFF00FFu) * ia + crb) >> 8) & 0xFF00FFu;
    const uint32_t g = (((d & 0xFF00u) * ia + cg) >> 8) & 0xFF00u;
    return (d & 0xFF000000u) | rb | g;
}
inline void blendRow(uint32_t* p, int32_t n, uint32_t crb, uint32_t cg, uint32_t ia) {
    int32_t i = 0;
#if defined(__SSE2__)
    // Four pixels a step in 16-bit lanes: each channel d * ia + c * a stays
    // below 2^16 since ia + a = 255, so the sums equal the packed form's.
    {
        const uint32_t cb16 = crb & 0xFFFFu, cr16 = crb >> 16, cg16 = cg >> 8;
        const __m128i c16 = _mm_setr_epi16(static_cast<int16_t>(cb16), static_cast<int16_t>(cg16),
                                           static_cast<int16_t>(cr16), 0, static_cast<int16_t>(cb16),
                                           static_cast<int16_t>(cg16), static_cast<int16_t>(cr16), 0);
        const __m128i ia16 = _mm_set1_epi16(static_cast<int16_t>(ia));
        const __m128i top = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= n; i += 4) {
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ia16), c16), 8);
            __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ia16), c16), 8);
            __m128i mixed = _mm_packus_epi16(lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i),
                             _mm_or_si128(_mm_and_si128(d, top), _mm_andnot_si128(top, mixed)));
        }
    }
#endif
    const Words4 vrb = {crb, crb, crb, crb}, vg = {cg, cg, cg, cg}, via = {ia, ia, ia, ia};
    for (; i + 4 <= n; i += 4) {
        const Words4 d = load4(p + i);
        const Words4 rb = (((d & 0xFF00FFu) * via + vrb) >> 8) & 0xFF00FFu;
        const Words4 g = (((d & 0xFF00u) * via + vg) >> 8) & 0xFF00u;
        store4(p + i, (d & 0xFF000000u) | rb | g);
    }
    for (; i < n; ++i) p[i] = blendWord(p[i], crb, cg, ia);
}

// Moves n words from src to dst adding add to each, four at a time; from the
// right end when fromRight. Each block is read before it is written and the
// blocks go from the far side, so overlapping rows move correctly.
inline void addRow(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t add, bool fromRight) {
    const Words4 v = {add, add, add, add};
    if (fromRight) {
        int32_t i = n;
        for (; i >= 4; i -= 4) store4(dst + i - 4, load4(src + i - 4) + v);
        while (i > 0) {
            --i;
            dst[i] = src[i] + add;
        }
    } else {
        int32_t i = 0;
        for (; i + 4 <= n; i += 4) store4(dst + i, load4(src + i) + v);
        for (; i < n; ++i) dst[i] = src[i] + add;
    }
}

// The MMX form: two words per step (two steps per loop turn), one word alone
// first when n is odd.
inline void addRowPairs(uint32_t* dst, const uint32_t* src, int32_t n, uint32_t add, bool fromRight) {
    const Words4 v = {add, add, add, add};
    auto pair = [add](uint32_t* d, const uint32_t* s) {
        const uint32_t a = s[0] + add;
        const uint32_t b = s[1] + add;
        d[0] = a;
        d[1] = b;
    };
    if (fromRight) {
        int32_t i = n;
        if (n & 1) {
            --i;
            dst[i] = src[i] + add;
        }
        for (; i >= 4; i -= 4) store4(dst + i - 4, load4(src + i - 4) + v);
        if (i == 2) pair(dst, src);
    } else {
        int32_t i = 0;
        if (n & 1) {
            dst[0] = src[0] + add;
            i = 1;
        }
        for (; i + 4 <= n; i += 4) store4(dst + i, load4(src + i) + v);
        if (i + 2 == n) pair(dst + i, src + i);
    }
}

// The depth scroll of both forms: moves the clip area's words by (deltaX,
// deltaY), each raised by deltaZ << 21.
template <bool Pairs>
void depthScroll(SDL_Surface* src, int32_t deltaX, int32_t deltaY, int32_t deltaZ) {
    if (!hasWordPixels(src)) return;
    const Area clip = Area::clipOf(src);
    if (clip.empty()) return;
    const int64_t adx = deltaX < 0 ? -static_cast<int64_t>(deltaX) : deltaX;
    const int64_t ady = deltaY < 0 ? -static_cast<int64_t>(deltaY) : deltaY;
    if (adx >= clip.w() || ady >= clip.h()) return;
    const int32_t n = clip.w() - static_cast<int32_t>(adx);
    const int32_t rows = clip.h() - static_cast<int32_t>(ady);
    const int32_t dstX = clip.x0 + (deltaX > 0 ? deltaX : 0);
    const int32_t srcX = clip.x0 + (deltaX < 0 ? static_cast<int32_t>(adx) : 0);
    const int32_t dstY = clip.y0 + (deltaY > 0 ? deltaY : 0);
    const int32_t srcY = clip.y0 + (deltaY < 0 ? static_cast<int32_t>(ady) : 0);
    const uint32_t add = static_cast<uint32_t>(deltaZ) << 21;
    const bool fromRight = deltaX > 0;

    SurfaceLock lock(src, "zun::kestavel::FrameBuffer::nativeScroll lock surface surface failed: %s\n");
    auto moveRow = [&](int32_t r) {
        uint32_t* d = FrameBufferExt::rowOf(src, dstY + r) + dstX;
        const uint32_t* s = FrameBufferExt::rowOf(src, srcY + r) + srcX;
        if constexpr (Pairs)
            addRowPairs(d, s, n, add, fromRight);
        else
            addRow(d, s, n, add, fromRight);
    };
    if (deltaY > 0) {
        for (int32_t r = rows - 1; r >= 0; --r) moveRow(r);
    } else {
        for (int32_t r = 0; r < rows; ++r) moveRow(r);
    }
}

#if defined(__SSE2__)
// The x-ray pair mix in 16-bit lanes with one multiply: each byte
// (d * (256 - w) + x * w) >> 8 = ((d << 8) + (x - d) * w) >> 8; the true sum
// lies in [0, 65280], so the wrapping lane arithmetic gives it exactly.
inline __m128i mixPairLanes(__m128i x16, __m128i d16, __m128i w16) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_slli_epi16(d16, 8), _mm_mullo_epi16(_mm_sub_epi16(x16, d16), w16)), 8);
}

// Pair form from an even column c, four pixels (two mask words) a step; returns where it stopped.
// The screen words are read from s and written to d (the same row when mixing in place).
int32_t blendPairsSSE2(uint32_t* d, const uint32_t* s, const uint32_t* x, const uint32_t* m, int32_t c,
                       int32_t end) {
    const __m128i zero = _mm_setzero_si128();
    for (; c + 4 <= end; c += 4) {
        const __m128i w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + (c >> 1))), zero);
        const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + c));
        const __m128i ds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + c));
        const __m128i lo =
            mixPairLanes(_mm_unpacklo_epi8(xs, zero), _mm_unpacklo_epi8(ds, zero), _mm_unpacklo_epi64(w, w));
        const __m128i hi =
            mixPairLanes(_mm_unpackhi_epi8(xs, zero), _mm_unpackhi_epi8(ds, zero), _mm_unpackhi_epi64(w, w));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + c), _mm_packus_epi16(lo, hi));
    }
    return c;
}

// Byte form, four pixels a step; a weight of 0 keeps the destination word,
// any other leaves the top byte 0. Two multiplies a lane measured faster here
// than the one-multiply form of the AVX2 kernel.
int32_t blendBytesSSE2(uint32_t* d, const uint32_t* x, const uint8_t* m, int32_t c, int32_t end) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i w255 = _mm_set1_epi16(255);
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    for (; c + 4 <= end; c += 4) {
        uint32_t weights;
        std::memcpy(&weights, m + c, 4);
        if (weights == 0) continue;  // outside the ellipse: nothing to mix
        const __m128i w16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(weights)), zero);
        const __m128i wPairs = _mm_unpacklo_epi16(w16, w16);
        const __m128i wLo = _mm_unpacklo_epi32(wPairs, wPairs), wHi = _mm_unpackhi_epi32(wPairs, wPairs);
        const __m128i xs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + c));
        const __m128i ds = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + c));
        const __m128i lo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(xs, zero), wLo),
                          _mm_mullo_epi16(_mm_unpacklo_epi8(ds, zero), _mm_sub_epi16(w255, wLo))),
            8);
        const __m128i hi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(xs, zero), wHi),
                          _mm_mullo_epi16(_mm_unpackhi_epi8(ds, zero), _mm_sub_epi16(w255, wHi))),
            8);
        const __m128i mixed = _mm_and_si128(_mm_packus_epi16(lo, hi), rgb);
        const __m128i keep = _mm_cmpeq_epi32(_mm_unpacklo_epi16(w16, zero), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + c),
                         _mm_or_si128(_mm_and_si128(keep, ds), _mm_andnot_si128(keep, mixed)));
    }
    return c;
}
#endif

#if defined(QUILMAR_PLANE_AVX2)
__attribute__((target("avx2"))) inline __m256i mixPairLanes8(__m256i x16, __m256i d16, __m256i w16) {
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(d16, 8), _mm256_mullo_epi16(_mm256_sub_epi16(x16, d16), w16)), 8);
}
// Byte form: (x * w + d * (255 - w)) >> 8 = ((d << 8) - d + (x - d) * w) >> 8, sum in [0, 65025].
__attribute__((target("avx2"))) inline __m256i mixByteLanes8(__m256i x16, __m256i d16, __m256i w16) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(d16, 8), d16),
                                              _mm256_mullo_epi16(_mm256_sub_epi16(x16, d16), w16)),
                             8);
}

// The pair form eight pixels (four mask words) a step, the rest as in SSE2.
__attribute__((target("avx2"))) int32_t blendPairsAVX2(uint32_t* d, const uint32_t* s, const uint32_t* x,
                                                       const uint32_t* m, int32_t c, int32_t end) {
    const __m256i zero = _mm256_setzero_si256();
    for (; c + 8 <= end; c += 8) {
        // Lanes: words 0, 1 in the low half, 2, 3 in the high half, four 16-bit weights each.
        const __m256i w = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + (c >> 1))));
        const __m256i xs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + c));
        const __m256i ds = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + c));
        const __m256i lo = mixPairLanes8(_mm256_unpacklo_epi8(xs, zero), _mm256_unpacklo_epi8(ds, zero),
                                         _mm256_unpacklo_epi64(w, w));
        const __m256i hi = mixPairLanes8(_mm256_unpackhi_epi8(xs, zero), _mm256_unpackhi_epi8(ds, zero),
                                         _mm256_unpackhi_epi64(w, w));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + c), _mm256_packus_epi16(lo, hi));
    }
    // The SSE2 tail runs with the upper halves cleared: left dirty, they slow down
    // every SSE instruction that follows, here and in the callers, until the next clear.
    _mm256_zeroupper();
    return blendPairsSSE2(d, s, x, m, c, end);
}

// The byte form eight pixels a step, the rest as in SSE2.
__attribute__((target("avx2"))) int32_t blendBytesAVX2(uint32_t* d, const uint32_t* x, const uint8_t* m, int32_t c,
                                                       int32_t end) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    for (; c + 8 <= end; c += 8) {
        int64_t bytes;
        std::memcpy(&bytes, m + c, 8);
        if (bytes == 0) continue;  // outside the ellipse: nothing to mix
        const __m256i w32 = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + c)));
        const __m256i w = _mm256_or_si256(w32, _mm256_slli_epi32(w32, 16));
        const __m256i xs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + c));
        const __m256i ds = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + c));
        const __m256i lo = mixByteLanes8(_mm256_unpacklo_epi8(xs, zero), _mm256_unpacklo_epi8(ds, zero),
                                         _mm256_unpacklo_epi32(w, w));
        const __m256i hi = mixByteLanes8(_mm256_unpackhi_epi8(xs, zero), _mm256_unpackhi_epi8(ds, zero),
                                         _mm256_unpackhi_epi32(w, w));
        const __m256i mixed = _mm256_and_si256(_mm256_packus_epi16(lo, hi), rgb);
        const __m256i keep = _mm256_cmpeq_epi32(w32, zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + c), _mm256_blendv_epi8(mixed, ds, keep));
    }
    // The SSE2 tail runs with the upper halves cleared: left dirty, they slow down
    // every SSE instruction that follows, here and in the callers, until the next clear.
    _mm256_zeroupper();
    return blendBytesSSE2(d, x, m, c, end);
}
#endif

// One pixel of the pair form: each byte d + floor((x - d) * m / 256) = (d * (256 - m) + x * m) >> 8,
// with the weight of its own byte. The engine's words weight the three colour
// bytes alike and the top byte 0: then red and blue go side by side in one
// word (no lane exceeds 16 bits) and the top byte stays.
inline uint32_t mixPair(uint32_t xs, uint32_t ds, uint32_t weights) {
    const uint32_t m = weights & 0xFFu;
    if (weights == (m | m << 8 | m << 16)) {
        const uint32_t im = 256u - m;
        const uint32_t rb = (((ds & 0xFF00FFu) * im + (xs & 0xFF00FFu) * m) >> 8) & 0xFF00FFu;
        const uint32_t g = (((ds & 0xFF00u) * im + (xs & 0xFF00u) * m) >> 8) & 0xFF00u;
        return (ds & 0xFF000000u) | rb | g;
    }
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t xb = (xs >> shift) & 0xFFu;
        const uint32_t db = (ds >> shift) & 0xFFu;
        const uint32_t w = (weights >> shift) & 0xFFu;
        out |= ((db * (256u - w) + xb * w) >> 8) << shift;
    }
    return out;
}

// The pair form over the mask columns [c, end) of one row: d[i] = mix of x[i] over s[i]
// with the weights m[i / 2]. Each pixel's word depends on its own inputs only, so a row
// may be mixed in pieces.
inline void blendPairSpan(uint32_t* d, const uint32_t* s, const uint32_t* x, const uint32_t* m, int32_t c,
                          int32_t end, [[maybe_unused]] bool avx2) {
    if (c >= end) return;
    if (c & 1) {
        d[c] = mixPair(x[c], s[c], m[c >> 1]);
        ++c;
    }
#if defined(QUILMAR_PLANE_AVX2)
    if (avx2)
        c = blendPairsAVX2(d, s, x, m, c, end);
    else
#endif
#if defined(__SSE2__)
        c = blendPairsSSE2(d, s, x, m, c, end);
#endif
    for (; c + 2 <= end; c += 2) {
        const uint32_t weights = m[c >> 1];
        d[c] = mixPair(x[c], s[c], weights);
        d[c + 1] = mixPair(x[c + 1], s[c + 1], weights);
    }
    if (c < end) d[c] = mixPair(x[c], s[c], m[c >> 1]);
}

// The area of the x-ray blend that can be drawn, in mask coordinates, or an
// empty area; mw and mh receive the size of the mask area.
Area blendArea(SDL_Surface* dst, SDL_Surface* xRay, int32_t xSrc, int32_t ySrc, int32_t xDst, int32_t yDst,
               int32_t& mw, int32_t& mh) {
    mw = 0;
    mh = 0;
    if (!hasWordPixels(dst) || !hasWordPixels(xRay)) return {};
    mw = xRay->w - 2 * FrameBuffer::BORDER_SIZE;
    mh = xRay->h - 2 * FrameBuffer::BORDER_SIZE;
    if (mw <= 0 || mh <= 0) return {};
    if (xDst < 0 || yDst < 0 || static_cast<int64_t>(xDst) + mw >= dst->w ||
        static_cast<int64_t>(yDst) + mh >= dst->h)
        return {};
    // Pixels whose source lies outside the x-ray plane are left.
    const int64_t sx = static_cast<int64_t>(xSrc) + FrameBuffer::BORDER_SIZE;
    const int64_t sy = static_cast<int64_t>(ySrc) + FrameBuffer::BORDER_SIZE;
    return Area{0, 0, mw, mh}.cut(-sx, -sy, xRay->w, xRay->h);
}

}  // namespace

// ---- Construction ---------------------------------------------------------

FrameBuffer::FrameBuffer(int32_t width, int32_t height, int32_t depth)
    : FrameBuffer(FRAME_BUFFER_CLASS, width, height, depth) {}

FrameBuffer::FrameBuffer(int32_t width, int32_t height, int32_t depth, SDL_Surface* sdlSurfacePtr)
    : FrameBuffer(FRAME_BUFFER_CLASS, width, height, depth, sdlSurfacePtr) {}

FrameBuffer::FrameBuffer(const char* className, int32_t width, int32_t height, int32_t depth)
    : FrameBuffer(className, width, height, depth,
                  SDLWrapper::createScreenSurface(std::max(width, 0), std::max(height, 0), SDLWrapper::VRAM_ALLOWED)) {
    ownsSurface = sdlSurfacePtr != nullptr;
}

FrameBuffer::FrameBuffer(const char* className, int32_t width, int32_t height, int32_t depth,
                         SDL_Surface* sdlSurfacePtr)
    : bgColor(0xFF000000u),
      width(std::max(width, 0)),
      height(std::max(height, 0)),
      depth(depth),
      sdlSurfacePtr(sdlSurfacePtr) {
    if (sdlSurfacePtr == nullptr) pixelBuffer.assign(static_cast<size_t>(this->width) * this->height, 0u);
    clipLeft = 0;
    clipTop = 0;
    clipRight = this->width;
    clipBottom = this->height;
    initDirtyRegions(className);
}

FrameBuffer::~FrameBuffer() {
    if (ownsSurface) SDLWrapper::freeImage(sdlSurfacePtr);
}

void FrameBuffer::initDirtyRegions(const char* className) {
    const int32_t cellsPerRow = OcclusionData::calcWidth(width);
    dirtyRegionsWidth = (cellsPerRow + 31) >> 5;
    dirtyRegionsHeight = OcclusionData::calcHeight(height);
    dirtyRegions.assign(static_cast<size_t>(dirtyRegionsWidth) * dirtyRegionsHeight, 0u);
    Logger::println(std::string(className) + ".initDirtyRegions(): " + std::to_string(dirtyRegionsWidth) + " x " +
                    std::to_string(dirtyRegionsHeight));
    occWidth = OcclusionData::calcWidth(width);
    occHeight = OcclusionData::calcHeight(height);
    occData.assign(static_cast<size_t>(occWidth) * occHeight * OCC_DATA_SIZE, 0);
    occTouchedFrom = 0;
    occTouchedTo = occData.size();
}

// ---- Dirty-region and occlusion grids --------------------------------------

void FrameBuffer::clearDirtyRegions() { std::fill(dirtyRegions.begin(), dirtyRegions.end(), 0u); }

void FrameBuffer::clearOcclusionData() {
    const size_t end = std::min(occTouchedTo, occData.size());
    for (size_t i = occTouchedFrom; i < end; i += OCC_DATA_SIZE) {
        occData[i] = 0x7FFF;
        occData[i + 1] = -32768;
        std::fill(occData.begin() + static_cast<ptrdiff_t>(i) + 2,
                  occData.begin() + static_cast<ptrdiff_t>(i) + OCC_DATA_SIZE, 0);
    }
    occTouchedFrom = occData.size();
    occTouchedTo = 0;
}

void FrameBuffer::updateOccData_MaxZ(int32_t x0, int32_t y0, int32_t w, int32_t h, int16_t maxZ) {
    // Only the blocks inside the grid: the walk is bounded whatever the rectangle.
    const int64_t bx0 = std::max<int64_t>(0, x0 >> GRID_BASE);
    const int64_t by0 = std::max<int64_t>(0, y0 >> GRID_BASE);
    const int64_t bx1 = std::min<int64_t>(occWidth - 1, (static_cast<int64_t>(x0) + w - 1) >> GRID_BASE);
    const int64_t by1 = std::min<int64_t>(occHeight - 1, (static_cast<int64_t>(y0) + h - 1) >> GRID_BASE);
    if (bx0 > bx1 || by0 > by1) return;
    touchOccData(static_cast<size_t>((bx0 + by0 * occWidth) * OCC_DATA_SIZE),
                 static_cast<size_t>((bx1 + by1 * occWidth + 1) * OCC_DATA_SIZE));
    for (int64_t by = by0; by <= by1; ++by)
        for (int64_t bx = bx0; bx <= bx1; ++bx) {
            int16_t& value = occData[static_cast<size_t>((bx + by * occWidth) * OCC_DATA_SIZE + 1)];
            if (value < maxZ) value = maxZ;
        }
}

void FrameBuffer::markDirtyRegion(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    const int64_t right = static_cast<int64_t>(x0) + w;
    const int64_t bottom = static_cast<int64_t>(y0) + h;
    if (x0 >= width || y0 >= height || right < 0 || bottom < 0) return;
    // The sample points x0 + 16 i fall in consecutive cells from the cell of x0
    // on, and a point is inside the grid exactly when its cell is; so the marked
    // cells are those of the rectangle that lie in the grid (spare cells of the
    // last word of a row included).
    const int64_t cx0 = std::max<int64_t>(0, x0 >> GRID_BASE);
    const int64_t cy0 = std::max<int64_t>(0, y0 >> GRID_BASE);
    const int64_t cx1 = std::min<int64_t>(static_cast<int64_t>(dirtyRegionsWidth) * 32 - 1, (right - 1) >> GRID_BASE);
    const int64_t cy1 = std::min<int64_t>(dirtyRegionsHeight - 1, (bottom - 1) >> GRID_BASE);
    for (int64_t cy = cy0; cy <= cy1; ++cy) {
        uint32_t* row = dirtyRegions.data() + cy * dirtyRegionsWidth;
        for (int64_t cx = cx0; cx <= cx1; ++cx) row[cx >> 5] |= 0x80000000u >> (cx & 31);
    }
}

void FrameBuffer::drawDirtyRegions(const FrameBuffer& fb) {
    for (int32_t y = 0; y < height; y += GRID_SIZE)
        for (int32_t x = 0; x < width; x += GRID_SIZE)
            if (fb.isRegionDirty(x, y)) drawRect(x, y, GRID_SIZE, GRID_SIZE, 0xFFFF0000u);
}

void FrameBuffer::dumpDirtyRegions() const {
    const int32_t cellsPerRow = OcclusionData::calcWidth(width);
    auto& out = zun::tools::PrintStream::standardOutput();
    for (int32_t cy = 0; cy < dirtyRegionsHeight; ++cy) {
        std::string line;
        line.reserve(static_cast<size_t>(cellsPerRow));
        for (int32_t cx = 0; cx < cellsPerRow; ++cx) line += isRegionDirty(cx << GRID_BASE, cy << GRID_BASE) ? '#' : '-';
        out.println(line);
    }
}

// ---- Clip rectangle ---------------------------------------------------------

void FrameBuffer::resetClipRect() { setClipRect(0, 0, width, height); }

void FrameBuffer::setClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    left = std::max(left, 0);
    top = std::max(top, 0);
    const int64_t w = static_cast<int64_t>(right) - left;
    const int64_t h = static_cast<int64_t>(bottom) - top;
    SDLWrapper::setClipRect(sdlSurfacePtr, left, top, w > 0 ? static_cast<int32_t>(w) : 0,
                            h > 0 ? static_cast<int32_t>(h) : 0);
    clipLeft = left;
    clipTop = top;
    clipRight = right;
    clipBottom = bottom;
}

// ---- Scrolling and the x-ray blend ------------------------------------------

void FrameBuffer::scroll(int32_t deltaX, int32_t deltaY) {
    ++outsideWrites;
    nativeScroll(sdlSurfacePtr, deltaX, deltaY);
}

void FrameBuffer::scroll(int32_t deltaX, int32_t deltaY, int32_t deltaZ) {
    if (deltaZ == 0) {
        scroll(deltaX, deltaY);
        return;
    }
    ++outsideWrites;
    if (SDLWrapper::HAS_MMX())
        nativeScroll_MMX(sdlSurfacePtr, deltaX, deltaY, deltaZ);
    else
        nativeScroll(sdlSurfacePtr, deltaX, deltaY, deltaZ);
}

namespace {

// The engine mask's row runs when the blend area has the engine's shape, else none.
std::span<const FrameBuffer::MaskRun> engineMaskRuns(int32_t mw, int32_t mh) {
    // The engine mask never changes: its rows' runs are found once.
    static const std::vector<FrameBuffer::MaskRun> runs =
        FrameBuffer::maskWordRuns(Kestavel::XRAY_MASK_MMX(), Kestavel::XRAY_WIDTH / 2);
    const bool engineShape = mw / 2 == Kestavel::XRAY_WIDTH / 2 && mh <= Kestavel::XRAY_HEIGHT;
    return engineShape ? std::span<const FrameBuffer::MaskRun>(runs) : std::span<const FrameBuffer::MaskRun>();
}

}  // namespace

void FrameBuffer::blend(const FrameBuffer& xRay, int32_t xSrc, int32_t ySrc, int32_t xDst, int32_t yDst) {
    const int32_t mw = xRay.width - 2 * BORDER_SIZE;
    const int32_t mh = xRay.height - 2 * BORDER_SIZE;
    if (mw <= 0 || mh <= 0) return;
    if (xDst < 0 || yDst < 0 || static_cast<int64_t>(xDst) + mw >= width || static_cast<int64_t>(yDst) + mh >= height)
        return;
    if (SDLWrapper::HAS_MMX())
        nativeBlend_MMX(sdlSurfacePtr, xRay.sdlSurfacePtr, Kestavel::XRAY_MASK_MMX(), xSrc, ySrc, xDst, yDst,
                        engineMaskRuns(mw, mh));
    else
        nativeBlend(sdlSurfacePtr, xRay.sdlSurfacePtr, Kestavel::XRAY_MASK(), xSrc, ySrc, xDst, yDst);
}

// ---- Background and clearing --------------------------------------------------

void FrameBuffer::setBGColor(uint32_t color) { bgColor = (color & 0xFFFFFFu) | 0xFF000000u; }

uint32_t FrameBuffer::getBGColor() const { return bgColor; }

void FrameBuffer::clear() { clear(bgColor); }

void FrameBuffer::clear(uint32_t color) {
    ++outsideWrites;
    nativeFillRect(sdlSurfacePtr, 0, 0, width, height, color);
}

void FrameBuffer::clear(int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t color) {
    const Area a = Area{clipLeft, clipTop, clipRight, clipBottom}.cut(x0, y0, w, h);
    if (a.empty()) return;
    nativeFillRect(sdlSurfacePtr, a.x0, a.y0, a.w(), a.h(), color);
}

// ---- Fills, outlines, lines and pixels ----------------------------------------

void FrameBuffer::fillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    const int32_t alpha = static_cast<int32_t>(color >> 24);
    if (alpha == 0) return;
    const Area a = Area{clipLeft, clipTop, clipRight, clipBottom}.cut(x, y, width, height);
    if (a.empty()) return;
    if (alpha == 255)
        nativeFillRect(sdlSurfacePtr, a.x0, a.y0, a.w(), a.h(), color);
    else
        fillRect_AlphaBlend(a.x0, a.y0, a.w(), a.h(), color, alpha);
}

void FrameBuffer::fillRect_AlphaBlend(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color,
                                      int32_t alpha) {
    if (SDLWrapper::HAS_MMX())
        nativeFillRect_AlphaBlend_MMX(sdlSurfacePtr, x, y, width, height, color, alpha);
    else
        nativeFillRect_AlphaBlend(sdlSurfacePtr, x, y, width, height, color, alpha);
}

void FrameBuffer::maskRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t mask) {
    const Area a = Area{clipLeft, clipTop, clipRight, clipBottom}.cut(x, y, width, height);
    if (a.empty()) return;
    nativeMaskRect(sdlSurfacePtr, a.x0, a.y0, a.w(), a.h(), mask);
}

void FrameBuffer::drawRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color) {
    const int32_t right = Convert::clampToInt(static_cast<int64_t>(x) + width - 1);
    const int32_t bottom = Convert::clampToInt(static_cast<int64_t>(y) + height - 1);
    drawVerticalLine(x, y, height, color);
    drawVerticalLine(right, y, height, color);
    const int32_t inner = Convert::clampToInt(static_cast<int64_t>(width) - 2);
    const int32_t innerX = Convert::clampToInt(static_cast<int64_t>(x) + 1);
    drawHorizontalLine(innerX, y, inner, color);
    drawHorizontalLine(innerX, bottom, inner, color);
}

void FrameBuffer::drawVerticalLine(int32_t x, int32_t y, int32_t height, uint32_t color) {
    if (x < clipLeft || x >= clipRight) return;
    const Area a = Area{clipLeft, clipTop, clipRight, clipBottom}.cut(x, y, 1, height);
    if (a.empty()) return;
    nativeDrawVerticalLine(sdlSurfacePtr, a.x0, a.y0, a.h(), color);
}

void FrameBuffer::drawHorizontalLine(int32_t x, int32_t y, int32_t width, uint32_t color) {
    if (y < clipTop || y >= clipBottom) return;
    const Area a = Area{clipLeft, clipTop, clipRight, clipBottom}.cut(x, y, width, 1);
    if (a.empty()) return;
    nativeDrawHorizontalLine(sdlSurfacePtr, a.x0, a.y0, a.w(), color);
}

void FrameBuffer::setPixel(int32_t x, int32_t y, uint32_t color) {
    if (x < clipLeft || x >= clipRight || y < clipTop || y >= clipBottom) return;
    nativeSetPixel(sdlSurfacePtr, x, y, color);
}

uint32_t FrameBuffer::getPixel(int32_t x, int32_t y) const {
    if (sdlSurfacePtr != nullptr) return SDLWrapper::getImagePixel(sdlSurfacePtr, x, y);
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixelBuffer[static_cast<size_t>(y) * width + x];
}

bool FrameBuffer::isRegionCompletelyOutside(int32_t x, int32_t y, int32_t w, int32_t h) const {
    return !(x < width && static_cast<int64_t>(x) + w >= 0 && y < height && static_cast<int64_t>(y) + h >= 0);
}

// ---- Class-wide operations ------------------------------------------------------

void FrameBuffer::copy(const FrameBuffer& src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                       FrameBuffer& dst, int32_t x1, int32_t y1) {
    nativeCopy(src.sdlSurfacePtr, x0, y0, width, height, dst.sdlSurfacePtr, x1, y1);
}

void FrameBuffer::copyBlend(const FrameBuffer& src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                            FrameBuffer& dst, int32_t x1, int32_t y1, const FrameBuffer& xRay, int32_t xSrc,
                            int32_t ySrc, int32_t xDst, int32_t yDst) {
    const int32_t mw = xRay.width - 2 * BORDER_SIZE;
    const int32_t mh = xRay.height - 2 * BORDER_SIZE;
    const bool drawn = mw > 0 && mh > 0 && xDst >= 0 && yDst >= 0 &&
                       static_cast<int64_t>(xDst) + mw < dst.width && static_cast<int64_t>(yDst) + mh < dst.height;
    if (!drawn || !SDLWrapper::HAS_MMX() || !FrameBufferExt::foldedBlend()) {
        copy(src, x0, y0, width, height, dst, x1, y1);
        dst.blend(xRay, xSrc, ySrc, xDst, yDst);
        return;
    }
    nativeCopyBlend_MMX(src.sdlSurfacePtr, x0, y0, width, height, dst.sdlSurfacePtr, x1, y1, xRay.sdlSurfacePtr,
                        Kestavel::XRAY_MASK_MMX(), xSrc, ySrc, xDst, yDst, engineMaskRuns(mw, mh));
}

// ---- Surface-level routines ------------------------------------------------------

namespace {

// The part of a copy that is drawn: the source rectangle cut to the source
// surface, then the destination to the destination's clip rectangle.
struct CopyRect {
    int64_t sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

CopyRect copyRect(const SDL_Surface* src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                  const SDL_Surface* dst, int32_t x1, int32_t y1) {
    if (src == nullptr || dst == nullptr || width <= 0 || height <= 0) return {};
    int64_t sx = x0, sy = y0, dx = x1, dy = y1, w = width, h = height;
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    w = std::min<int64_t>(w, src->w - sx);
    h = std::min<int64_t>(h, src->h - sy);
    const Area clip = Area::clipOf(dst);
    if (dx < clip.x0) {
        w -= clip.x0 - dx;
        sx += clip.x0 - dx;
        dx = clip.x0;
    }
    if (dy < clip.y0) {
        h -= clip.y0 - dy;
        sy += clip.y0 - dy;
        dy = clip.y0;
    }
    w = std::min<int64_t>(w, clip.x1 - dx);
    h = std::min<int64_t>(h, clip.y1 - dy);
    return {sx, sy, dx, dy, w, h};
}

}  // namespace

void FrameBuffer::nativeCopy(SDL_Surface* src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                             SDL_Surface* dst, int32_t x1, int32_t y1) {
    const CopyRect r = copyRect(src, x0, y0, width, height, dst, x1, y1);
    if (r.empty()) return;
    const int64_t sx = r.sx, sy = r.sy, dx = r.dx, dy = r.dy, w = r.w, h = r.h;
    if (hasWordPixels(src) && hasWordPixels(dst) && sameWords(src, dst)) {
        // Row copies for every surface of one layout, locked or not; SDL only converts.
        if (isRawSurface(src) && isRawSurface(dst)) {
            moveRows(src, static_cast<int32_t>(sx), static_cast<int32_t>(sy), dst, static_cast<int32_t>(dx),
                     static_cast<int32_t>(dy), static_cast<int32_t>(w), static_cast<int32_t>(h));
            return;
        }
        if (lockedMoveRows(src, static_cast<int32_t>(sx), static_cast<int32_t>(sy), dst, static_cast<int32_t>(dx),
                           static_cast<int32_t>(dy), static_cast<int32_t>(w), static_cast<int32_t>(h)))
            return;
    }
    SDL_Rect s{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_Rect d{static_cast<Sint16>(dx), static_cast<Sint16>(dy), 0, 0};
    if (SDL_UpperBlit(src, &s, dst, &d) < 0)
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::FrameBuffer::nativeCopy() failed: %s", SDL_GetError());
}

void FrameBuffer::nativeScroll(SDL_Surface* src, int32_t dx, int32_t dy) {
    if (src == nullptr) return;
    // The whole surface blitted onto itself at (dx, dy), cut to the clip rectangle.
    const Area clip = Area::clipOf(src);
    const Area d = clip.cut(dx, dy, src->w, src->h);
    if (d.empty()) return;
    const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(d.x0) - dx);
    const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(d.y0) - dy);
    if (isRawSurface(src)) {
        moveRows(src, sx, sy, src, d.x0, d.y0, d.w(), d.h());
        return;
    }
    if (hasWordPixels(src) && lockedMoveRows(src, sx, sy, src, d.x0, d.y0, d.w(), d.h())) return;
    SDL_Rect s{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(d.w()),
               static_cast<Uint16>(d.h())};
    SDL_Rect t{static_cast<Sint16>(d.x0), static_cast<Sint16>(d.y0), 0, 0};
    if (SDL_UpperBlit(src, &s, src, &t) < 0)
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::FrameBuffer::nativeScroll() failed: %s",
                               SDL_GetError());
}

void FrameBuffer::nativeScroll(SDL_Surface* src, int32_t deltaX, int32_t deltaY, int32_t deltaZ) {
    depthScroll<false>(src, deltaX, deltaY, deltaZ);
}

void FrameBuffer::nativeScroll_MMX(SDL_Surface* src, int32_t deltaX, int32_t deltaY, int32_t deltaZ) {
    depthScroll<true>(src, deltaX, deltaY, deltaZ);
}

void FrameBuffer::nativeFillRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint32_t color) {
    if (dst == nullptr) return;
    const Area a = Area::clipOf(dst).cut(x, y, width, height);
    if (a.empty()) return;
    if (isRawSurface(dst)) {
        for (int32_t r = a.y0; r < a.y1; ++r) fillWords(FrameBufferExt::rowOf(dst, r) + a.x0, a.w(), color);
        return;
    }
    SDL_Rect rect{static_cast<Sint16>(a.x0), static_cast<Sint16>(a.y0), static_cast<Uint16>(a.w()),
                  static_cast<Uint16>(a.h())};
    if (SDL_FillRect(dst, &rect, color) < 0)
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::FrameBuffer::nativeFillRect failed: %s\n",
                               SDL_GetError());
}

void FrameBuffer::nativeFillRect_AlphaBlend(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                                            uint32_t color, int32_t alpha) {
    if (!hasWordPixels(dst)) return;
    const Area a = Area::clipOf(dst).cut(x, y, width, height);
    if (a.empty()) return;
    const uint32_t al = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    const uint32_t ia = 255u - al;
    const uint32_t crb = (color & 0xFF00FFu) * al;
    const uint32_t cg = (color & 0xFF00u) * al;
    SurfaceLock lock(dst, "zun::kestavel::FrameBuffer::nativeFillRect_AlphaBlend lock screen surface failed: %s\n");
    for (int32_t r = a.y0; r < a.y1; ++r) blendRow(FrameBufferExt::rowOf(dst, r) + a.x0, a.w(), crb, cg, ia);
}

void FrameBuffer::nativeFillRect_AlphaBlend_MMX(SDL_Surface* dst, int32_t x, int32_t y, int32_t width,
                                                int32_t height, uint32_t color, int32_t alpha) {
    if (!hasWordPixels(dst)) return;
    const Area a = Area::clipOf(dst).cut(x, y, width, height);
    if (a.empty()) return;
    // Two pixels per step as four 16-bit lanes (blue and red, then green with
    // the top byte's lane 0): no lane exceeds 16 bits. The top byte becomes 0.
    const uint64_t al = static_cast<uint64_t>(std::clamp(alpha, 0, 255));
    const uint64_t ia = 255u - al;
    constexpr uint64_t RB = 0x00FF00FF00FF00FFull;
    constexpr uint64_t G = 0x000000FF000000FFull;
    const uint64_t c2 = static_cast<uint64_t>(color) | static_cast<uint64_t>(color) << 32;
    const uint64_t crb = (c2 & RB) * al;
    const uint64_t cg = ((c2 >> 8) & G) * al;
    auto mix2 = [&](uint64_t d) {
        const uint64_t rb = (((d & RB) * ia + crb) >> 8) & RB;
        const uint64_t g = ((((d >> 8) & G) * ia + cg) >> 8) & G;
        return rb | g << 8;
    };
    SurfaceLock lock(dst, "zun::kestavel::FrameBuffer::nativeFillRect_AlphaBlend lock screen surface failed: %s\n");
    const int32_t n = a.w();
    for (int32_t r = a.y0; r < a.y1; ++r) {
        uint32_t* p = FrameBufferExt::rowOf(dst, r) + a.x0;
        int32_t i = 0;
        if (n & 1) {
            p[0] = static_cast<uint32_t>(mix2(p[0]));
            i = 1;
        }
        for (; i < n; i += 2) {
            uint64_t d;
            std::memcpy(&d, p + i, 8);
            d = mix2(d);
            std::memcpy(p + i, &d, 8);
        }
    }
}

void FrameBuffer::nativeMaskRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                                 uint32_t mask) {
    if (!hasWordPixels(dst)) return;
    const Area a = Area::clipOf(dst).cut(x, y, width, height);
    if (a.empty()) return;
    SurfaceLock lock(dst, "zun::kestavel::FrameBuffer::nativeMaskRect lock screen surface failed: %s\n");
    for (int32_t r = a.y0; r < a.y1; ++r) {
        uint32_t* p = FrameBufferExt::rowOf(dst, r) + a.x0;
        for (int32_t i = 0; i < a.w(); ++i) p[i] &= mask;
    }
}

void FrameBuffer::nativeDrawHorizontalLine(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, uint32_t color) {
    if (!hasWordPixels(dst)) return;
    const Area a = Area::clipOf(dst).cut(x, y, width, 1);
    if (a.empty()) return;
    SurfaceLock lock(dst, "zun::kestavel::FrameBuffer::nativeDrawHorizontalLine lock screen surface failed: %s\n");
    fillWords(FrameBufferExt::rowOf(dst, a.y0) + a.x0, a.w(), color);
}

void FrameBuffer::nativeDrawVerticalLine(SDL_Surface* dst, int32_t x, int32_t y, int32_t height, uint32_t color) {
    if (!hasWordPixels(dst)) return;
    const Area a = Area::clipOf(dst).cut(x, y, 1, height);
    if (a.empty()) return;
    SurfaceLock lock(dst, "zun::kestavel::FrameBuffer::nativeDrawVerticalLine lock screen surface failed: %s\n");
    for (int32_t r = a.y0; r < a.y1; ++r) FrameBufferExt::rowOf(dst, r)[a.x0] = color;
}

void FrameBuffer::nativeSetPixel(SDL_Surface* surface, int32_t x, int32_t y, uint32_t color) {
    if (!hasWordPixels(surface)) return;
    const Area a = Area::clipOf(surface).cut(x, y, 1, 1);
    if (a.empty()) return;
    SurfaceLock lock(surface, "zun::kestavel::FrameBuffer::nativeSetPixel lock sdlSurface surface failed: %s\n");
    FrameBufferExt::rowOf(surface, y)[x] = color;
}

void FrameBuffer::nativeBlend(SDL_Surface* dst, SDL_Surface* xRay, std::span<const uint8_t> mask, int32_t xSrc,
                              int32_t ySrc, int32_t xDst, int32_t yDst) {
    int32_t mw = 0, mh = 0;
    const Area a = blendArea(dst, xRay, xSrc, ySrc, xDst, yDst, mw, mh);
    if (a.empty()) return;
    if (mask.size() < static_cast<size_t>(mw) * mh) {
        Logger::println(FunctionName::of() + ": the mask does not cover the x-ray area", Logger::ERROR);
        return;
    }
    const int32_t sx = xSrc + BORDER_SIZE;
    const int32_t sy = ySrc + BORDER_SIZE;
    SurfaceLock xRayLock(xRay, "zun::kestavel::FrameBuffer::blend lock xRay surface failed: %s\n");
    SurfaceLock dstLock(dst, "zun::kestavel::FrameBuffer::blend lock dst surface failed: %s\n");
    [[maybe_unused]] const bool avx2 = FrameBufferExt::planeAVX2();
    for (int32_t r = a.y0; r < a.y1; ++r) {
        const uint8_t* m = mask.data() + static_cast<size_t>(r) * mw;
        const uint32_t* x = FrameBufferExt::rowOf(xRay, sy + r) + sx;
        uint32_t* d = FrameBufferExt::rowOf(dst, yDst + r) + xDst;
        int32_t c = a.x0;
#if defined(QUILMAR_PLANE_AVX2)
        if (avx2)
            c = blendBytesAVX2(d, x, m, c, a.x1);
        else
#endif
#if defined(__SSE2__)
            c = blendBytesSSE2(d, x, m, c, a.x1);
#endif
        for (; c < a.x1; ++c) {
            const uint32_t w = m[c];
            if (w == 0) continue;
            const uint32_t iw = 255u - w;
            const uint32_t xs = x[c];
            const uint32_t ds = d[c];
            const uint32_t rb = (((xs & 0xFF00FFu) * w + (ds & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
            const uint32_t g = (((xs & 0xFF00u) * w + (ds & 0xFF00u) * iw) >> 8) & 0xFF00u;
            d[c] = rb | g;
        }
    }
    xRayLock.unlock();
    dstLock.unlock();
}

std::vector<FrameBuffer::MaskRun> FrameBuffer::maskWordRuns(std::span<const uint32_t> mask, int32_t words) {
    std::vector<MaskRun> runs;
    if (words <= 0) return runs;
    const size_t w = static_cast<size_t>(words);
    runs.reserve(mask.size() / w);
    for (size_t row = 0; row + w <= mask.size(); row += w) {
        MaskRun run;
        for (int32_t c = 0; c < words; ++c)
            if (mask[row + static_cast<size_t>(c)] != 0) {
                if (run.end == 0) run.first = c;
                run.end = c + 1;
            }
        runs.push_back(run);
    }
    return runs;
}

void FrameBuffer::nativeBlend_MMX(SDL_Surface* dst, SDL_Surface* xRay, std::span<const uint32_t> mask, int32_t xSrc,
                                  int32_t ySrc, int32_t xDst, int32_t yDst, std::span<const MaskRun> runs) {
    int32_t mw = 0, mh = 0;
    Area a = blendArea(dst, xRay, xSrc, ySrc, xDst, yDst, mw, mh);
    const int32_t words = mw / 2;
    // An odd last column has no word of its own and is left.
    a.x1 = std::min(a.x1, words * 2);
    if (a.empty()) return;
    if (mask.size() < static_cast<size_t>(words) * mh) {
        Logger::println(FunctionName::of() + ": the mask does not cover the x-ray area", Logger::ERROR);
        return;
    }
    const int32_t sx = xSrc + BORDER_SIZE;
    const int32_t sy = ySrc + BORDER_SIZE;
    SurfaceLock xRayLock(xRay, "zun::kestavel::FrameBuffer::blend lock xRay surface failed: %s\n");
    SurfaceLock dstLock(dst, "zun::kestavel::FrameBuffer::blend lock dst surface failed: %s\n");
    const bool avx2 = FrameBufferExt::planeAVX2();
    for (int32_t r = a.y0; r < a.y1; ++r) {
        const uint32_t* m = mask.data() + static_cast<size_t>(r) * words;
        const uint32_t* x = FrameBufferExt::rowOf(xRay, sy + r) + sx;
        uint32_t* d = FrameBufferExt::rowOf(dst, yDst + r) + xDst;
        int32_t c = a.x0;
        int32_t end = a.x1;
        // A zero word mixes to the screen word itself: the row's zero ends are left as they are.
        if (static_cast<size_t>(r) < runs.size()) {
            c = std::max(c, 2 * runs[static_cast<size_t>(r)].first);
            end = std::min(end, 2 * runs[static_cast<size_t>(r)].end);
        }
        blendPairSpan(d, d, x, m, c, end, avx2);
    }
    xRayLock.unlock();
    dstLock.unlock();
}

void FrameBuffer::nativeCopyBlend_MMX(SDL_Surface* src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                                      SDL_Surface* dst, int32_t x1, int32_t y1, SDL_Surface* xRay,
                                      std::span<const uint32_t> mask, int32_t xSrc, int32_t ySrc, int32_t xDst,
                                      int32_t yDst, std::span<const MaskRun> runs) {
    const CopyRect cr = copyRect(src, x0, y0, width, height, dst, x1, y1);
    int32_t mw = 0, mh = 0;
    Area a = blendArea(dst, xRay, xSrc, ySrc, xDst, yDst, mw, mh);
    const int32_t words = mw / 2;
    a.x1 = std::min(a.x1, words * 2);
    // Anything but two plain word surfaces of one layout and a separate x-ray plane goes the two-step way.
    const bool fused = !cr.empty() && !a.empty() && src != dst && xRay != dst && isRawSurface(src) &&
                       isRawSurface(dst) && isRawSurface(xRay) && sameWords(src, dst) &&
                       mask.size() >= static_cast<size_t>(words) * mh;
    if (!fused) {
        nativeCopy(src, x0, y0, width, height, dst, x1, y1);
        nativeBlend_MMX(dst, xRay, mask, xSrc, ySrc, xDst, yDst, runs);
        return;
    }
    // Screen columns and rows of the copy; src's word for screen column X is at X + shift in its row.
    const int32_t cx0 = static_cast<int32_t>(cr.dx), cx1 = static_cast<int32_t>(cr.dx + cr.w);
    const int32_t cy0 = static_cast<int32_t>(cr.dy), cy1 = static_cast<int32_t>(cr.dy + cr.h);
    const int32_t shift = static_cast<int32_t>(cr.sx - cr.dx);
    const int32_t by0 = yDst + a.y0, by1 = yDst + a.y1;
    const int32_t sx = xSrc + BORDER_SIZE;
    const int32_t sy = ySrc + BORDER_SIZE;
    const bool avx2 = FrameBufferExt::planeAVX2();
    auto copyWords = [](uint32_t* dRow, const uint32_t* sRow, int32_t shift, int32_t from, int32_t to) {
        if (from < to) std::memcpy(dRow + from, sRow + from + shift, static_cast<size_t>(to - from) * 4);
    };
    for (int32_t y = std::min(cy0, by0); y < std::max(cy1, by1); ++y) {
        const bool copied = y >= cy0 && y < cy1;
        const bool blended = y >= by0 && y < by1;
        if (!copied && !blended) continue;
        uint32_t* dRow = FrameBufferExt::rowOf(dst, y);
        const uint32_t* sRow = copied ? FrameBufferExt::rowOf(src, static_cast<int32_t>(cr.sy) + (y - cy0)) : nullptr;
        int32_t c = 0, end = 0;
        if (blended) {
            const int32_t r = y - yDst;
            c = a.x0;
            end = a.x1;
            // A zero word mixes to the screen word itself: outside the row's run the copy alone decides.
            if (static_cast<size_t>(r) < runs.size()) {
                c = std::max(c, 2 * runs[static_cast<size_t>(r)].first);
                end = std::min(end, 2 * runs[static_cast<size_t>(r)].end);
            }
        }
        if (c >= end) {
            if (copied) copyWords(dRow, sRow, shift, cx0, cx1);
            continue;
        }
        const uint32_t* m = mask.data() + static_cast<size_t>(y - yDst) * words;
        const uint32_t* x = FrameBufferExt::rowOf(xRay, sy + (y - yDst)) + sx;
        uint32_t* d = dRow + xDst;
        if (!copied) {
            blendPairSpan(d, d, x, m, c, end, avx2);
            continue;
        }
        // Copied words left and right of the mix, then the mix: from the lit words where the
        // copy reaches, over the screen's own words elsewhere.
        const int32_t bx0 = xDst + c, bx1 = xDst + end;
        copyWords(dRow, sRow, shift, cx0, std::min(cx1, bx0));
        copyWords(dRow, sRow, shift, std::max(cx0, bx1), cx1);
        const int32_t o0 = std::max(bx0, cx0) - xDst, o1 = std::min(bx1, cx1) - xDst;
        if (o0 < o1) {
            blendPairSpan(d, d, x, m, c, o0, avx2);
            blendPairSpan(d, sRow + xDst + shift, x, m, o0, o1, avx2);
            blendPairSpan(d, d, x, m, o1, end, avx2);
        } else {
            blendPairSpan(d, d, x, m, c, end, avx2);
        }
    }
}

}  // namespace zun::kestavel
