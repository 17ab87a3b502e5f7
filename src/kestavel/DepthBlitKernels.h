#pragma once

// Row kernels of the depth-buffered sprite blits. Each blit member is one
// PixelRule instantiation run by one source walk (run-length rows, plain rows),
// so the variant is fixed at compile time and nothing is tested per pixel
// beyond what the member's own rule asks. Internal to the frame buffer.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The AVX2 kernels are built with a target attribute and chosen at run time
// (FrameBufferExt::depthBlitAVX2), so the rest stays plain SSE2 code.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define QUILMAR_HAS_AVX2_KERNELS 1
#define QUILMAR_AVX2 inline __attribute__((always_inline, target("avx2")))
#endif

#include "image/RLEImage.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/FrameBufferExt.h"
#include "kestavel/Model.h"

#define QUILMAR_INLINE inline __attribute__((always_inline))

namespace zun::kestavel::depthblit {

constexpr uint32_t DEPTH_FIELD = Model::DEPTH_MASK;
constexpr uint32_t SHADOW_BIT = Model::SHADOW_MASK;
// The in-shadow bit and the normal, kept from the sprite's depth word.
constexpr uint32_t LOW_FIELDS = Model::SHADOW_MASK | Model::NORMAL_MASK;
constexpr int32_t SHADOW_DELTA = FrameBuffer::MAX_Z_SHADOW_DELTA;
constexpr int32_t Z_SHIFT = Model::FIXED_Z_SHIFT;
// The depth field and the low fields fill the word, and a depth offset moves
// whole depth steps: the vector kernels add it to the unmasked word.
static_assert(LOW_FIELDS == 0x1FFFFu && DEPTH_FIELD == ~LOW_FIELDS && Z_SHIFT >= 17);

// A sprite's screen depth as the amount added to its depth field; wraps.
QUILMAR_INLINE uint32_t zOffset(int32_t z0) { return static_cast<uint32_t>(z0) << Z_SHIFT; }

// The 50 % tint of every tinted blit; the pixel keeps its alpha byte.
QUILMAR_INLINE uint32_t tint(uint32_t pixel, uint32_t mask) { return FrameBufferExt::blendRGBs(pixel, mask); }

// Blue, green and red become (s * a + d * (255 - a)) >> 8; the top byte is 0.
// The packed sums stay below 2^32, so every channel is exact.
QUILMAR_INLINE uint32_t mixRGB(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t ia = 255 - a;
    uint32_t rb = (((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia) >> 8) & 0xFF00FFu;
    uint32_t g = (((s & 0xFF00u) * a + (d & 0xFF00u) * ia) >> 8) & 0xFF00u;
    return rb | g;
}

// Every byte becomes d + floor((s - d) * w / 256), which equals
// (s * w + d * (256 - w)) >> 8: the destination weighted by 256 - w, top byte
// included (the two-pixel form of the particle blit). w is at most 255.
QUILMAR_INLINE uint32_t mixBytesMMX(uint32_t s, uint32_t d, uint32_t w) {
    uint32_t iw = 256 - w;
    uint32_t rb = (((s & 0xFF00FFu) * w + (d & 0xFF00FFu) * iw) >> 8) & 0xFF00FFu;
    uint32_t ag = (((s >> 8) & 0xFF00FFu) * w + ((d >> 8) & 0xFF00FFu) * iw) & 0xFF00FF00u;
    return rb | ag;
}

// Which source pixels a member considers.
enum class Accept {
    OPAQUE,   // alpha byte exactly 0xFF
    VISIBLE,  // alpha byte not 0
};

// How the new depth field is tested against the plane's.
enum class DepthTest {
    GREATER,        // new > old, signed
    GREATER_EQUAL,  // new >= old, signed
    DIFFERENCE,     // new - old >= 0 as a wrapping 32-bit difference
    NONE,           // no test, the plane's depth is not read
};

// What is written into the colour plane.
enum class Paint {
    COPY,               // the (tinted) source word unchanged
    COPY_TOP_FF,        // the source with its top byte set to 0xFF
    MIX_SOURCE_TOP_0,   // mixed by the source's alpha, top byte 0
    MIX_SOURCE_TOP_FF,  // mixed by the source's alpha, top byte 0xFF
    MIX_GLOBAL_TOP_FF,  // mixed by the global alpha, top byte 0xFF
};

// One sprite pixel: colour word c and depth word d against the plane words
// *dc and *dd. Rejected pixels that carry the in-shadow bit mark the plane when
// SHADOW_MARK is set and the wrapping difference is within the tolerance.
template <Accept ACCEPT, DepthTest TEST, Paint PAINT, bool TINT, bool WRITE_DEPTH, bool SHADOW_MARK>
struct PixelRule {
    uint32_t zShift = 0;
    uint32_t mask = 0;
    uint32_t alpha = 255;
#if defined(__SSE2__)
    // zShift and mask in every lane, set by prepare().
    __m128i zShiftLanes = _mm_setzero_si128();
    __m128i maskLanes = _mm_setzero_si128();
#endif

    // Sets the lane copies after zShift and mask are given.
    void prepare() {
#if defined(__SSE2__)
        zShiftLanes = _mm_set1_epi32(static_cast<int32_t>(zShift));
        maskLanes = _mm_set1_epi32(static_cast<int32_t>(mask));
#endif
    }

    static constexpr bool READS_DEPTH = TEST != DepthTest::NONE || SHADOW_MARK;
    // Four pixels at a time with SSE2 where the paint is a plain word.
    static constexpr bool HAS_SIMD = PAINT == Paint::COPY || PAINT == Paint::COPY_TOP_FF;
    // Whether a pixel applied twice leaves what one application left: true for
    // the plain-word paints (a drawn pixel fails or repeats its own test and
    // write, a shadow mark is set again), so a stretch may end on an
    // overlapping group of four.
    static constexpr bool REPEATABLE = HAS_SIMD;

    QUILMAR_INLINE static bool accepted(uint32_t c) {
        if constexpr (ACCEPT == Accept::OPAQUE)
            return (c >> 24) == 0xFFu;
        else
            return (c >> 24) != 0u;
    }

    QUILMAR_INLINE static bool passes(uint32_t nw, uint32_t old) {
        if constexpr (TEST == DepthTest::GREATER)
            return static_cast<int32_t>(nw) > static_cast<int32_t>(old);
        else if constexpr (TEST == DepthTest::GREATER_EQUAL)
            return static_cast<int32_t>(nw) >= static_cast<int32_t>(old);
        else if constexpr (TEST == DepthTest::DIFFERENCE)
            return static_cast<int32_t>(nw - old) >= 0;
        else
            return true;
    }

    QUILMAR_INLINE void operator()(uint32_t c, uint32_t d, uint32_t* dc, uint32_t* dd) const {
        uint32_t nw = (d & DEPTH_FIELD) + zShift;
        if (!accepted(c)) {
            if constexpr (SHADOW_MARK) {
                if (d & SHADOW_BIT) {
                    int32_t diff = static_cast<int32_t>(nw - (*dd & DEPTH_FIELD));
                    if (diff >= -SHADOW_DELTA && diff <= SHADOW_DELTA) *dd |= SHADOW_BIT;
                }
            }
            return;
        }
        if constexpr (TEST != DepthTest::NONE) {
            if (!passes(nw, *dd & DEPTH_FIELD)) return;
        }
        uint32_t s = TINT ? tint(c, mask) : c;
        if constexpr (PAINT == Paint::COPY)
            *dc = s;
        else if constexpr (PAINT == Paint::COPY_TOP_FF)
            *dc = s | 0xFF000000u;
        else if constexpr (PAINT == Paint::MIX_SOURCE_TOP_0)
            *dc = mixRGB(s, *dc, s >> 24);
        else if constexpr (PAINT == Paint::MIX_SOURCE_TOP_FF)
            *dc = mixRGB(s, *dc, s >> 24) | 0xFF000000u;
        else
            *dc = mixRGB(s, *dc, alpha) | 0xFF000000u;
        if constexpr (WRITE_DEPTH) *dd = nw | (d & LOW_FIELDS);
    }

#if defined(__SSE2__)
    // Four consecutive drawn pixels; the same result as four calls of operator().
    QUILMAR_INLINE void simd4(const uint32_t* c, const uint32_t* d, uint32_t* dc, uint32_t* dd) const {
        const __m128i depthField = _mm_set1_epi32(static_cast<int32_t>(DEPTH_FIELD));
        __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        __m128i nw = _mm_add_epi32(_mm_and_si128(D, depthField), zShiftLanes);
        __m128i alphaByte = _mm_srli_epi32(C, 24);
        __m128i ok;
        if constexpr (ACCEPT == Accept::OPAQUE)
            ok = _mm_cmpeq_epi32(alphaByte, _mm_set1_epi32(0xFF));
        else
            ok = _mm_xor_si128(_mm_cmpeq_epi32(alphaByte, _mm_setzero_si128()), _mm_set1_epi32(-1));
        __m128i O = _mm_setzero_si128();
        __m128i draw = ok;
        if constexpr (READS_DEPTH) O = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dd));
        if constexpr (TEST != DepthTest::NONE) {
            __m128i old = _mm_and_si128(O, depthField);
            __m128i pass;
            if constexpr (TEST == DepthTest::GREATER)
                pass = _mm_cmpgt_epi32(nw, old);
            else if constexpr (TEST == DepthTest::GREATER_EQUAL)
                pass = _mm_xor_si128(_mm_cmpgt_epi32(old, nw), _mm_set1_epi32(-1));
            else
                pass = _mm_xor_si128(_mm_srai_epi32(_mm_sub_epi32(nw, old), 31), _mm_set1_epi32(-1));
            draw = _mm_and_si128(ok, pass);
        }
        __m128i S = C;
        if constexpr (TINT) {
            const __m128i low = _mm_set1_epi32(0xFEFEFF);
            S = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(C, low), _mm_and_si128(maskLanes, low)), 1);
            S = _mm_or_si128(S, _mm_and_si128(C, _mm_set1_epi32(static_cast<int32_t>(0xFF000000u))));
        }
        if constexpr (PAINT == Paint::COPY_TOP_FF)
            S = _mm_or_si128(S, _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)));
        __m128i ND = _mm_or_si128(nw, _mm_and_si128(D, _mm_set1_epi32(static_cast<int32_t>(LOW_FIELDS))));
        int drawn = _mm_movemask_epi8(draw);
        if constexpr (SHADOW_MARK) {
            __m128i shadowed = _mm_cmpeq_epi32(_mm_and_si128(D, _mm_set1_epi32(static_cast<int32_t>(SHADOW_BIT))),
                                               _mm_set1_epi32(static_cast<int32_t>(SHADOW_BIT)));
            __m128i diff = _mm_sub_epi32(nw, _mm_and_si128(O, depthField));
            __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(diff, _mm_set1_epi32(SHADOW_DELTA)),
                                           _mm_cmpgt_epi32(_mm_set1_epi32(-SHADOW_DELTA), diff));
            __m128i mark = _mm_andnot_si128(ok, _mm_andnot_si128(outside, shadowed));
            if (_mm_movemask_epi8(mark) != 0) {
                O = _mm_or_si128(O, _mm_and_si128(mark, _mm_set1_epi32(static_cast<int32_t>(SHADOW_BIT))));
                if constexpr (!WRITE_DEPTH) _mm_storeu_si128(reinterpret_cast<__m128i*>(dd), O);
                if (drawn == 0) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dd), O);
                    return;
                }
            }
        }
        if (drawn == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dc), S);
            if constexpr (WRITE_DEPTH) _mm_storeu_si128(reinterpret_cast<__m128i*>(dd), ND);
            return;
        }
        if (drawn == 0) return;
        __m128i OC = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dc));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dc),
                         _mm_or_si128(_mm_and_si128(draw, S), _mm_andnot_si128(draw, OC)));
        if constexpr (WRITE_DEPTH) {
            if constexpr (!READS_DEPTH) O = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dd));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dd),
                             _mm_or_si128(_mm_and_si128(draw, ND), _mm_andnot_si128(draw, O)));
        }
    }
#endif

#if defined(QUILMAR_HAS_AVX2_KERNELS)
    // The eight words at p, or only the lanes set in lanes (the others read as
    // 0 and touch no memory) when PARTIAL.
    template <bool PARTIAL>
    QUILMAR_AVX2 static __m256i load8(const uint32_t* p, __m256i lanes) {
        if constexpr (PARTIAL)
            return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), lanes);
        else
            return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }

    // Eight consecutive drawn pixels, or when PARTIAL those of the lanes set
    // in lanes; the same result as operator() on each. Only lanes that change
    // are stored, so nothing past a partial group is read or written.
    // zLanes and maskLanes8 hold zShift and mask in every lane, made once per
    // sprite so that no store to the planes makes them read again.
    // WORD_TEST tests the whole written word: fewer instructions, the cell
    // kernel's form (it measured faster there, not in long stretches).
    template <bool PARTIAL, bool WORD_TEST = false>
    QUILMAR_AVX2 static void simd8(const uint32_t* c, const uint32_t* d, uint32_t* dc, uint32_t* dd, __m256i lanes,
                                   __m256i zLanes, __m256i maskLanes8) {
        const __m256i ones = _mm256_set1_epi32(-1);
        const __m256i depthField = _mm256_set1_epi32(static_cast<int32_t>(DEPTH_FIELD));
        __m256i C = load8<PARTIAL>(c, lanes);
        __m256i D = load8<PARTIAL>(d, lanes);
        __m256i ND, nw;
        if constexpr (WORD_TEST) {
            // zShift moves whole depth steps (its low 17 bits are clear), so the
            // written word nw | (D & LOW_FIELDS) is D + zShift, and a test of nw
            // against the old field can take that word unmasked: with the low
            // fields below one step, ND > old | low-ones, ND >= old and
            // ND - old >= 0 hold exactly when they hold for nw.
            ND = _mm256_add_epi32(D, zLanes);
            nw = _mm256_and_si256(ND, depthField);
        } else {
            nw = _mm256_add_epi32(_mm256_and_si256(D, depthField), zLanes);
            ND = _mm256_or_si256(nw, _mm256_and_si256(D, _mm256_set1_epi32(static_cast<int32_t>(LOW_FIELDS))));
        }
        __m256i alphaByte = _mm256_srli_epi32(C, 24);
        __m256i ok;
        if constexpr (ACCEPT == Accept::OPAQUE)
            ok = _mm256_cmpeq_epi32(alphaByte, _mm256_set1_epi32(0xFF));
        else
            ok = _mm256_xor_si256(_mm256_cmpeq_epi32(alphaByte, _mm256_setzero_si256()), ones);
        if constexpr (PARTIAL) ok = _mm256_and_si256(ok, lanes);
        __m256i O = _mm256_setzero_si256();
        if constexpr (READS_DEPTH) O = load8<PARTIAL>(dd, lanes);
        __m256i draw = ok;
        if constexpr (WORD_TEST && TEST == DepthTest::GREATER) {
            draw = _mm256_and_si256(
                ok, _mm256_cmpgt_epi32(ND, _mm256_or_si256(O, _mm256_set1_epi32(static_cast<int32_t>(~DEPTH_FIELD)))));
        } else if constexpr (WORD_TEST && TEST == DepthTest::GREATER_EQUAL) {
            draw = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_and_si256(O, depthField), ND), ok);
        } else if constexpr (WORD_TEST && TEST == DepthTest::DIFFERENCE) {
            draw = _mm256_andnot_si256(_mm256_srai_epi32(_mm256_sub_epi32(ND, _mm256_and_si256(O, depthField)), 31),
                                       ok);
        } else if constexpr (TEST != DepthTest::NONE) {
            __m256i old = _mm256_and_si256(O, depthField);
            __m256i pass;
            if constexpr (TEST == DepthTest::GREATER)
                pass = _mm256_cmpgt_epi32(nw, old);
            else if constexpr (TEST == DepthTest::GREATER_EQUAL)
                pass = _mm256_xor_si256(_mm256_cmpgt_epi32(old, nw), ones);
            else
                pass = _mm256_xor_si256(_mm256_srai_epi32(_mm256_sub_epi32(nw, old), 31), ones);
            draw = _mm256_and_si256(ok, pass);
        }
        __m256i S = C;
        if constexpr (TINT) {
            const __m256i low = _mm256_set1_epi32(0xFEFEFF);
            S = _mm256_srli_epi32(
                _mm256_add_epi32(_mm256_and_si256(C, low), _mm256_and_si256(maskLanes8, low)),
                1);
            S = _mm256_or_si256(S, _mm256_and_si256(C, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u))));
        }
        if constexpr (PAINT == Paint::COPY_TOP_FF)
            S = _mm256_or_si256(S, _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u)));
        __m256i mark = _mm256_setzero_si256();
        if constexpr (SHADOW_MARK) {
            const __m256i shadowBit = _mm256_set1_epi32(static_cast<int32_t>(SHADOW_BIT));
            __m256i shadowed = _mm256_cmpeq_epi32(_mm256_and_si256(D, shadowBit), shadowBit);
            __m256i diff = _mm256_sub_epi32(nw, _mm256_and_si256(O, depthField));
            __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(diff, _mm256_set1_epi32(SHADOW_DELTA)),
                                              _mm256_cmpgt_epi32(_mm256_set1_epi32(-SHADOW_DELTA), diff));
            mark = _mm256_andnot_si256(ok, _mm256_andnot_si256(outside, shadowed));
            if constexpr (PARTIAL) mark = _mm256_and_si256(mark, lanes);
            O = _mm256_or_si256(O, _mm256_and_si256(mark, shadowBit));
        }
        int drawn = _mm256_movemask_ps(_mm256_castsi256_ps(draw));
        int marked = SHADOW_MARK ? _mm256_movemask_ps(_mm256_castsi256_ps(mark)) : 0;
        if (!PARTIAL && drawn == 0xFF) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dc), S);
            if constexpr (WRITE_DEPTH) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dd), ND);
            return;
        }
        if (drawn != 0) _mm256_maskstore_epi32(reinterpret_cast<int*>(dc), draw, S);
        if constexpr (WRITE_DEPTH) {
            if (drawn != 0 || marked != 0)
                _mm256_maskstore_epi32(reinterpret_cast<int*>(dd), _mm256_or_si256(draw, mark),
                                       _mm256_blendv_epi8(O, ND, draw));
        } else if constexpr (SHADOW_MARK) {
            if (marked != 0) _mm256_maskstore_epi32(reinterpret_cast<int*>(dd), mark, O);
        }
    }
#endif
};

#if defined(__SSE2__)
// How many of the 16 words at p come before the first zero word (16: none is zero).
QUILMAR_INLINE uint32_t leadingDrawn16(const uint32_t* p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i* v = reinterpret_cast<const __m128i*>(p);
    __m128i low =
        _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(v), zero), _mm_cmpeq_epi32(_mm_loadu_si128(v + 1), zero));
    __m128i high =
        _mm_packs_epi32(_mm_cmpeq_epi32(_mm_loadu_si128(v + 2), zero), _mm_cmpeq_epi32(_mm_loadu_si128(v + 3), zero));
    int zeros = _mm_movemask_epi8(_mm_packs_epi16(low, high));
    return zeros != 0 ? static_cast<uint32_t>(__builtin_ctz(static_cast<unsigned>(zeros))) : 16u;
}

// Whether none of the N words at p (N a multiple of 4) is zero.
template <int N>
QUILMAR_INLINE bool noZero(const uint32_t* p) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i* v = reinterpret_cast<const __m128i*>(p);
    __m128i z = _mm_cmpeq_epi32(_mm_loadu_si128(v), zero);
    for (int k = 1; k < N / 4; ++k) z = _mm_or_si128(z, _mm_cmpeq_epi32(_mm_loadu_si128(v + k), zero));
    return _mm_movemask_epi8(z) == 0;
}
#endif

// A run-length image as the walks see it: the rows of the colour image, the
// depth stream that carries the runs and the colour stream beside it.
struct RLESource {
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* offsets = nullptr;  // one per row, in words
    const uint32_t* depth = nullptr;
    const uint32_t* colour = nullptr;
    size_t length = 0;  // words readable in both streams
    // The depth image's span table, when it has one for the same width: the
    // spans of row r are spans[rowSpans[r]] up to spans[rowSpans[r + 1]] and
    // hold for the row only while spanOffsets[r] equals offsets[r].
    const image::RLEImage::Span* spans = nullptr;
    const uint32_t* rowSpans = nullptr;
    const uint32_t* spanOffsets = nullptr;
    int32_t spanRows = 0;
    // Every span of the table lies inside both streams (the colour stream is
    // as long as the depth stream the table was built for).
    bool spansInside = false;
};

// Walks one run-length row from word index i (the row start) and draws the
// image columns [skip, end) at dc[0], dd[0] onwards. Runs crossing the left
// edge start the drawing further right, the walk stops at the right end.
// Unless CHECKED, the caller guarantees start + 2 * end <= length: every word
// pair advances the column by at least one, so no read passes the stream.
template <bool CHECKED, class Rule>
QUILMAR_INLINE void rleRow(const uint32_t* colour, const uint32_t* depth, size_t i, size_t length, uint64_t skip,
                           uint64_t end, uint32_t* dc, uint32_t* dd, const Rule& rule) {
    uint64_t c = 0;
    while (c < skip) {
        if (CHECKED && i >= length) return;
        if (depth[i] != 0) {
#if defined(__SSE2__)
            // A block of 32 drawn pixels when no zero word comes (a predicted
            // branch, so the loads run ahead), then up to sixteen at once: those
            // before the next zero word. After a block the next word may start a
            // run or lie at the clip edge, so the walk looks at it afresh.
            if (c + 32 <= skip && (!CHECKED || i + 32 <= length) && noZero<32>(depth + i)) {
                c += 32;
                i += 32;
                continue;
            }
            if (c + 8 <= end && (!CHECKED || i + 16 <= length)) {
                uint64_t k = std::min<uint64_t>(leadingDrawn16(depth + i), skip - c);
                c += k;
                i += k;
                continue;
            }
#endif
            ++c;
            ++i;
            continue;
        }
        if (CHECKED && i + 1 >= length) return;
        uint32_t n = depth[i + 1];
        if (n == 0) return;  // a corrupt run: the row ends here
        c += n;
        i += 2;
    }
    while (c < end) {
        if (CHECKED && i >= length) return;
        uint32_t d = depth[i];
        if (d == 0) {
            if (CHECKED && i + 1 >= length) return;
            uint32_t n = depth[i + 1];
            if (n == 0) return;
            c += n;
            i += 2;
            continue;
        }
#if defined(__SSE2__)
        if constexpr (Rule::HAS_SIMD) {
            // Sixteen drawn pixels per step while no zero word comes, then four.
            while (c + 16 <= end && (!CHECKED || i + 16 <= length) && noZero<16>(depth + i)) {
                uint32_t* pc = dc + (c - skip);
                uint32_t* pd = dd + (c - skip);
                for (int g = 0; g < 16; g += 4) rule.simd4(colour + i + g, depth + i + g, pc + g, pd + g);
                c += 16;
                i += 16;
            }
            while (c + 4 <= end && (!CHECKED || i + 4 <= length) && noZero<4>(depth + i)) {
                rule.simd4(colour + i, depth + i, dc + (c - skip), dd + (c - skip));
                c += 4;
                i += 4;
            }
            if (c >= end || (CHECKED && i >= length)) return;
            d = depth[i];
            if (d == 0) continue;
        }
#endif
        rule(colour[i], d, dc + (c - skip), dd + (c - skip));
        ++c;
        ++i;
    }
}

// Draws n consecutive drawn words (n >= 1) of both streams at dc, dd.
template <class Rule>
QUILMAR_INLINE void drawnStretch(const uint32_t* colour, const uint32_t* depth, size_t n, uint32_t* dc, uint32_t* dd,
                                 const Rule& rule) {
#if defined(__SSE2__)
    if constexpr (Rule::HAS_SIMD && Rule::REPEATABLE) {
        if (n >= 4) {
            size_t k = 0;
            for (; k + 4 <= n; k += 4) rule.simd4(colour + k, depth + k, dc + k, dd + k);
            // The last partial group overlaps the one before it.
            if (k < n) rule.simd4(colour + n - 4, depth + n - 4, dc + n - 4, dd + n - 4);
            return;
        }
    }
#endif
    for (size_t k = 0; k < n; ++k) rule(colour[k], depth[k], dc + k, dd + k);
}

// Moves first to the first span reaching past column skip; false when the row
// lies wholly left or right of [skip, end), so rows beside a cell cost two
// compares. The span found may still start at or past end (a hole wider than
// the clip): the callers stop there.
QUILMAR_INLINE bool firstInside(const image::RLEImage::Span*& first, const image::RLEImage::Span* last, uint32_t skip,
                                uint32_t end) {
    if (first == last || first->column >= end) return false;
    if (skip == 0) return true;
    const image::RLEImage::Span& back = last[-1];
    if (static_cast<uint32_t>(back.column) + back.length <= skip) return false;
    // The first span ending past skip, found without a branch per step (the
    // last span ends past skip, so it lies in [first, last)).
    size_t n = static_cast<size_t>(last - first);
    while (n > 1) {
        size_t half = n >> 1;
        const image::RLEImage::Span& s = first[half - 1];
        first = static_cast<uint32_t>(s.column) + s.length <= skip ? first + half : first;
        n -= half;
    }
    return true;
}

// Draws image columns [skip, end) of one row from its spans [first, last) at
// dc[0], dd[0] onwards: the walk starts at the first span reaching past skip
// and stops at end or at the readable end of the streams.
template <class Rule>
QUILMAR_INLINE void spanRow(const RLESource& src, const image::RLEImage::Span* first,
                            const image::RLEImage::Span* last, uint32_t skip, uint32_t end, uint32_t* dc,
                            uint32_t* dd, const Rule& rule) {
    if (!firstInside(first, last, skip, end)) return;
    for (; first != last; ++first) {
        uint32_t column = first->column;
        if (column >= end) return;
        uint32_t a = std::max(column, skip);
        uint32_t b = std::min(column + first->length, end);
        size_t i = static_cast<size_t>(first->index) + (a - column);
        if (i >= src.length) return;
        size_t n = std::min<size_t>(b - a, src.length - i);
        drawnStretch(src.colour + i, src.depth + i, n, dc + (a - skip), dd + (a - skip), rule);
    }
}

#if defined(QUILMAR_HAS_AVX2_KERNELS)
// A rule's zShift and mask in every lane of an AVX2 word.
struct Lanes8 {
    __m256i z;
    __m256i mask;
    // Bytes from a plane word to the same column one row down, for the
    // prefetch of the long stretches.
    size_t colourPitch = 0;
    size_t depthPitch = 0;
};

// Asks for the line bytes past p (the same columns one plane row down) in the
// first-level cache. The address is formed as an integer: past the plane's
// last row it points nowhere, and a prefetch never faults.
QUILMAR_INLINE void prefetchAt(const uint32_t* p, size_t bytes) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + bytes), _MM_HINT_T0);
}

template <class Rule>
QUILMAR_AVX2 Lanes8 lanes8Of(const Rule& rule) {
    return {_mm256_set1_epi32(static_cast<int32_t>(rule.zShift)), _mm256_set1_epi32(static_cast<int32_t>(rule.mask))};
}

// The first n lanes (n at most 8).
QUILMAR_AVX2 __m256i firstLanes(size_t n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int32_t>(n)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// drawnStretch with eight pixels a step and a masked last group. With ALIGN,
// stretches of 32 pixels or more over planes of one alignment start with a
// masked group up to the next 32-byte boundary of the planes, so that no
// plane store splits a line, and the plane rows below are fetched ahead.
template <bool ALIGN, class Rule>
QUILMAR_AVX2 void drawnStretchAVX2(const uint32_t* colour, const uint32_t* depth, size_t n, uint32_t* dc,
                                   uint32_t* dd, const Rule& rule, const Lanes8& L) {
    if constexpr (Rule::HAS_SIMD) {
        const __m256i all = _mm256_set1_epi32(-1);
        size_t k = 0;
        if (ALIGN && n >= 32) {
            uintptr_t at = reinterpret_cast<uintptr_t>(dc);
            size_t head = (0u - (at >> 2)) & 7u;
            if (head != 0 && ((at ^ reinterpret_cast<uintptr_t>(dd)) & 31u) == 0) {
                Rule::template simd8<true>(colour, depth, dc, dd, firstLanes(head), L.z, L.mask);
                k = head;
            }
        }
        // Long stretches fetch the next plane row's words, a line per 16
        // pixels: that row lies a pitch away, past what the hardware fetches
        // ahead. Short ones would fetch lines that the next row's holes skip.
        if (ALIGN && n >= 32) {
            for (; k + 16 <= n; k += 16) {
                prefetchAt(dc + k, L.colourPitch);
                prefetchAt(dd + k, L.depthPitch);
                Rule::template simd8<false>(colour + k, depth + k, dc + k, dd + k, all, L.z, L.mask);
                Rule::template simd8<false>(colour + k + 8, depth + k + 8, dc + k + 8, dd + k + 8, all, L.z, L.mask);
            }
        }
        for (; k + 8 <= n; k += 8)
            Rule::template simd8<false>(colour + k, depth + k, dc + k, dd + k, all, L.z, L.mask);
        if (k < n) Rule::template simd8<true>(colour + k, depth + k, dc + k, dd + k, firstLanes(n - k), L.z, L.mask);
        return;
    }
    for (size_t k = 0; k < n; ++k) rule(colour[k], depth[k], dc + k, dd + k);
}

// spanRow with the AVX2 stretches.
template <bool ALIGN, class Rule>
QUILMAR_AVX2 void spanRowAVX2(const RLESource& src, const image::RLEImage::Span* first,
                              const image::RLEImage::Span* last, uint32_t skip, uint32_t end, uint32_t* dc,
                              uint32_t* dd, const Rule& rule, const Lanes8& L) {
    if (!firstInside(first, last, skip, end)) return;
    for (; first != last; ++first) {
        uint32_t column = first->column;
        if (column >= end) return;
        uint32_t a = std::max(column, skip);
        uint32_t b = std::min(column + first->length, end);
        size_t i = static_cast<size_t>(first->index) + (a - column);
        if (i >= src.length) return;
        size_t n = std::min<size_t>(b - a, src.length - i);
        drawnStretchAVX2<ALIGN>(src.colour + i, src.depth + i, n, dc + (a - skip), dd + (a - skip), rule, L);
    }
}
#endif

// Draws the clipped rectangle of a run-length sprite: image rows
// [row0, row0 + rows) and columns [skip, end), plane rows from dc0/dd0 on
// (pitches in words). Rows the span table holds loop over their spans; other
// rows walk the stream, those that could reach its end checked, those
// starting outside it left out.
template <class Rule>
void rleRect(const RLESource& src, int32_t row0, int32_t rows, uint32_t skip, uint32_t end, uint32_t* dc0,
             size_t colourPitch, uint32_t* dd0, size_t depthPitch, const Rule& rule) {
    for (int32_t r = 0; r < rows; ++r) {
        int32_t row = row0 + r;
        uint64_t start = src.offsets[row];
        uint32_t* dc = dc0 + static_cast<size_t>(r) * colourPitch;
        uint32_t* dd = dd0 + static_cast<size_t>(r) * depthPitch;
        if (src.spans != nullptr && row < src.spanRows && src.spanOffsets[row] == start) {
            spanRow(src, src.spans + src.rowSpans[row], src.spans + src.rowSpans[row + 1], skip, end, dc, dd, rule);
            continue;
        }
        if (start + 2 * static_cast<uint64_t>(end) <= src.length)
            rleRow<false>(src.colour, src.depth, static_cast<size_t>(start), src.length, skip, end, dc, dd, rule);
        else if (start < src.length)
            rleRow<true>(src.colour, src.depth, static_cast<size_t>(start), src.length, skip, end, dc, dd, rule);
    }
}

#if defined(QUILMAR_HAS_AVX2_KERNELS)
// rleRect with the AVX2 span loop; rows without spans walk the stream as there.
// ALIGN (for clips 32 pixels wide or more) aligns long stretches to the planes.
template <bool ALIGN, class Rule>
__attribute__((target("avx2"))) void rleRectAVX2(const RLESource& src, int32_t row0, int32_t rows, uint32_t skip,
                                                  uint32_t end, uint32_t* dc0, size_t colourPitch, uint32_t* dd0,
                                                  size_t depthPitch, const Rule& rule) {
    Lanes8 lanes = lanes8Of(rule);
    lanes.colourPitch = colourPitch * 4;
    lanes.depthPitch = depthPitch * 4;
    for (int32_t r = 0; r < rows; ++r) {
        int32_t row = row0 + r;
        uint64_t start = src.offsets[row];
        uint32_t* dc = dc0 + static_cast<size_t>(r) * colourPitch;
        uint32_t* dd = dd0 + static_cast<size_t>(r) * depthPitch;
        if (src.spans != nullptr && row < src.spanRows && src.spanOffsets[row] == start) {
            const image::RLEImage::Span* first = src.spans + src.rowSpans[row];
            const image::RLEImage::Span* last = src.spans + src.rowSpans[row + 1];
            spanRowAVX2<ALIGN>(src, first, last, skip, end, dc, dd, rule, lanes);
            continue;
        }
        rleRect(src, row, 1, skip, end, dc, colourPitch, dd, depthPitch, rule);
    }
    // Cleared here, not left to the compiler: unoptimised builds insert no
    // vzeroupper, and SSE code after this would run slow.
    _mm256_zeroupper();
}
#endif

#if defined(QUILMAR_HAS_AVX2_KERNELS)
// The n <= 16 drawn words of one piece of a cell row: two groups of eight at
// most, unmasked where full, so a row the piece covers is straight-line code.
template <class Rule>
QUILMAR_AVX2 void cellPieceAVX2(const uint32_t* colour, const uint32_t* depth, uint32_t n, uint32_t* dc, uint32_t* dd,
                                const Lanes8& L) {
    const __m256i all = _mm256_set1_epi32(-1);
    if (n >= 8) {
        Rule::template simd8<false, true>(colour, depth, dc, dd, all, L.z, L.mask);
        if (n == 16)
            Rule::template simd8<false, true>(colour + 8, depth + 8, dc + 8, dd + 8, all, L.z, L.mask);
        else if (n > 8)
            Rule::template simd8<true, true>(colour + 8, depth + 8, dc + 8, dd + 8, firstLanes(n - 8), L.z, L.mask);
        return;
    }
    Rule::template simd8<true, true>(colour, depth, dc, dd, firstLanes(n), L.z, L.mask);
}

// spanRowAVX2 for a clip at most 16 columns wide (one map cell): the first
// piece inside the clip is drawn at once, and when the next span starts past
// the clip the row is done without a loop.
template <class Rule>
QUILMAR_AVX2 void cellRowAVX2(const RLESource& src, const image::RLEImage::Span* first,
                              const image::RLEImage::Span* last, uint32_t skip, uint32_t end, uint32_t* dc,
                              uint32_t* dd, const Rule& rule, const Lanes8& L) {
    if constexpr (!Rule::HAS_SIMD) {
        spanRowAVX2<false>(src, first, last, skip, end, dc, dd, rule, L);
    } else {
        if (!firstInside(first, last, skip, end)) return;
        for (;;) {
            uint32_t column = first->column;
            if (column >= end) return;
            uint32_t a = std::max(column, skip);
            uint32_t b = std::min(column + first->length, end);
            size_t i = static_cast<size_t>(first->index) + (a - column);
            if (i >= src.length) return;
            uint32_t n = static_cast<uint32_t>(std::min<size_t>(b - a, src.length - i));
            cellPieceAVX2<Rule>(src.colour + i, src.depth + i, n, dc + (a - skip), dd + (a - skip), L);
            if (b == end || ++first == last) return;
        }
    }
}

// rleRect kept out of line, so that the rare rows without a span table leave
// the registers of the cell loop alone.
template <class Rule>
__attribute__((noinline)) void rleRectApart(const RLESource& src, int32_t row0, int32_t rows, uint32_t skip,
                                            uint32_t end, uint32_t* dc0, size_t colourPitch, uint32_t* dd0,
                                            size_t depthPitch, const Rule& rule) {
    rleRect(src, row0, rows, skip, end, dc0, colourPitch, dd0, depthPitch, rule);
}

// Whether a[r] == b[r] for every r below n.
QUILMAR_AVX2 bool sameWords(const uint32_t* a, const uint32_t* b, int32_t n) {
    if (a == b) return true;
    int32_t r = 0;
    for (; r + 8 <= n; r += 8) {
        __m256i eq = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + r)),
                                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + r)));
        if (_mm256_movemask_ps(_mm256_castsi256_ps(eq)) != 0xFF) return false;
    }
    for (; r < n; ++r)
        if (a[r] != b[r]) return false;
    return true;
}

// The rows [0, rows) of a cell whose span table rows all hold: the table's row
// starts rowSpans, the plane rows from dc and dd on. Only the source's streams
// and spans are read, through locals, so no plane store makes them load again.
// INSIDE: every span lies inside both streams, so no piece is cut to their end.
template <bool INSIDE, class Rule>
QUILMAR_AVX2 void cellRowsAVX2(const image::RLEImage::Span* spans, const uint32_t* rowSpans, int32_t rows,
                               const uint32_t* colour, const uint32_t* depth, size_t length, uint32_t skip,
                               uint32_t end, uint32_t* dc, size_t colourPitch, uint32_t* dd, size_t depthPitch,
                               const Lanes8& L) {
    for (int32_t r = 0; r < rows; ++r, dc += colourPitch, dd += depthPitch) {
        const image::RLEImage::Span* first = spans + rowSpans[r];
        const image::RLEImage::Span* last = spans + rowSpans[r + 1];
        if (!firstInside(first, last, skip, end)) continue;
        for (;;) {
            uint32_t column = first->column;
            // Past the clip, also for the first span found (a hole wider than the clip).
            if (column >= end) break;
            uint32_t a = std::max(column, skip);
            uint32_t b = std::min(column + first->length, end);
            size_t i = static_cast<size_t>(first->index) + (a - column);
            uint32_t n = b - a;
            if constexpr (!INSIDE) {
                if (i >= length) break;
                n = static_cast<uint32_t>(std::min<size_t>(n, length - i));
            }
            cellPieceAVX2<Rule>(colour + i, depth + i, n, dc + (a - skip), dd + (a - skip), L);
            if (b == end || ++first == last) break;
        }
    }
}

// rleRectAVX2 for a clip at most 16 columns wide. When the span table holds
// for every row of the clip, one tight loop draws them; otherwise each row is
// looked at as in rleRect, rows the table does not hold walking the stream.
template <class Rule>
__attribute__((target("avx2"))) void rleCellAVX2(const RLESource& src, int32_t row0, int32_t rows, uint32_t skip,
                                                  uint32_t end, uint32_t* dc, size_t colourPitch, uint32_t* dd,
                                                  size_t depthPitch, const Rule& rule) {
    const Lanes8 lanes = lanes8Of(rule);
    const uint32_t* offsets = src.offsets + row0;
    // Without a span table the row tables are null and every row walks the stream.
    int32_t tableRows = 0;
    const uint32_t* spanOffsets = nullptr;
    const uint32_t* rowSpans = nullptr;
    if (src.spans != nullptr) {
        tableRows = std::clamp(src.spanRows - row0, 0, rows);
        spanOffsets = src.spanOffsets + row0;
        rowSpans = src.rowSpans + row0;
    }
    const image::RLEImage::Span* spans = src.spans;
    int32_t r = 0;
    if constexpr (Rule::HAS_SIMD) {
        if (tableRows > 0 && sameWords(spanOffsets, offsets, tableRows)) {
            if (src.spansInside)
                cellRowsAVX2<true, Rule>(spans, rowSpans, tableRows, src.colour, src.depth, src.length, skip, end,
                                         dc, colourPitch, dd, depthPitch, lanes);
            else
                cellRowsAVX2<false, Rule>(spans, rowSpans, tableRows, src.colour, src.depth, src.length, skip, end,
                                          dc, colourPitch, dd, depthPitch, lanes);
            r = tableRows;
            dc += static_cast<size_t>(r) * colourPitch;
            dd += static_cast<size_t>(r) * depthPitch;
        }
    }
    for (; r < tableRows; ++r, dc += colourPitch, dd += depthPitch) {
        if (spanOffsets[r] == offsets[r])
            cellRowAVX2(src, spans + rowSpans[r], spans + rowSpans[r + 1], skip, end, dc, dd, rule, lanes);
        else
            rleRectApart(src, row0 + r, 1, skip, end, dc, colourPitch, dd, depthPitch, rule);
    }
    // Cleared here, not left to the compiler: unoptimised builds insert no
    // vzeroupper, and SSE code after this would run slow.
    _mm256_zeroupper();
    if (r < rows) rleRectApart(src, row0 + r, rows - r, skip, end, dc, colourPitch, dd, depthPitch, rule);
}
#endif

// One plain row of n pixels.
template <class Rule>
QUILMAR_INLINE void plainRow(const uint32_t* colour, const uint32_t* depth, int32_t n, uint32_t* dc, uint32_t* dd,
                             const Rule& rule) {
    int32_t k = 0;
#if defined(__SSE2__)
    if constexpr (Rule::HAS_SIMD) {
        for (; k + 4 <= n; k += 4) rule.simd4(colour + k, depth + k, dc + k, dd + k);
    }
#endif
    for (; k < n; ++k) rule(colour[k], depth[k], dc + k, dd + k);
}

// A clipped span on one axis: the first plane coordinate, how many image
// pixels precede it and how many are visible. Computed in 64 bits.
struct Span {
    int32_t first = 0;
    int32_t skip = 0;
    int32_t count = 0;
};

// Intersects [pos, pos + size) with [lo, hi); false when nothing is left.
inline bool clipSpan(int64_t pos, int64_t size, int64_t lo, int64_t hi, Span& span) {
    int64_t a = std::max(pos, lo);
    int64_t b = std::min(pos + size, hi);
    if (b <= a) return false;
    span.first = static_cast<int32_t>(a);
    span.skip = static_cast<int32_t>(a - pos);
    span.count = static_cast<int32_t>(b - a);
    return true;
}

}  // namespace zun::kestavel::depthblit
