// The eight-pixel form of the vector relight: the four-pixel form's steps on
// both 128-bit halves at once, with gathers for the table look-ups. Built for
// AVX2 and called only where the processor has it; it includes nothing but the
// plain shared words, so that no inline function of the program is built here.
#include <cstdint>

#include "kestavel/lighting/LightingVectors.h"

#if defined(QUILMAR_RELIGHT_AVX2)
#include <immintrin.h>

namespace zun::kestavel::lighting::kernel::vec {

namespace {

// Rows ahead of the one lit whose words are fetched early.
constexpr int32_t PREFETCH_ROWS = 2;

inline __m256i load8(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }

// f = (d x NORMS[k]) >> 15 of one light for the eight pixels from x = xs + i.
inline __m256i lightFactor(const LightWords& L, int32_t i, __m256i bRow, __m256i z, __m256i vxz, __m256i uxz,
                           __m256i nab, __m256i nc, const int32_t* norms) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_srai_epi32(_mm256_add_epi32(load8(L.baseA + i), vxz), 15);
    const __m256i c = _mm256_srai_epi32(_mm256_sub_epi32(load8(L.baseC + i), uxz), 15);
    const __m256i b = _mm256_add_epi32(bRow, z);
    const __m256i ac = _mm256_max_epi16(_mm256_packs_epi32(a, c), _mm256_set1_epi16(-INT16_MAX));
    const __m256i bb = _mm256_packs_epi32(b, b);
    const __m256i ab = _mm256_unpacklo_epi16(ac, bb);
    const __m256i c0 = _mm256_unpackhi_epi16(ac, zero);
    const __m256 sum =
        _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_madd_epi16(ab, ab)), _mm256_cvtepi32_ps(_mm256_madd_epi16(c0, c0)));
    const __m256 scaled = _mm256_mul_ps(sum, _mm256_set1_ps(L.rScale));
    const __m256i d = _mm256_add_epi32(_mm256_madd_epi16(ab, nab), _mm256_madd_epi16(c0, nc));
    const __m256i valid = _mm256_and_si256(
        _mm256_castps_si256(_mm256_cmp_ps(scaled, _mm256_set1_ps(K_LIMIT), _CMP_LT_OS)), _mm256_cmpgt_epi32(d, zero));
    if (_mm256_movemask_epi8(valid) == 0) return zero;
    const __m256i k = _mm256_and_si256(_mm256_srai_epi32(_mm256_cvttps_epi32(scaled), 5), valid);
    const __m256i att = _mm256_i32gather_epi32(norms, k, 4);
    const __m256 prod = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_and_si256(d, valid)), _mm256_cvtepi32_ps(att));
    return _mm256_srai_epi32(_mm256_cvttps_epi32(prod), 15);
}

// The sun's accumulators (before the shadow) of the pixels' normals.
inline void sunAccumulators(__m256i nab, __m256i nc, const SunWords& sw, __m256i& R, __m256i& G, __m256i& B) {
    const __m256i s = _mm256_add_epi32(_mm256_madd_epi16(nab, _mm256_set1_epi32(sw.sunXY)),
                                       _mm256_madd_epi16(nc, _mm256_set1_epi32(sw.sunZ)));
    const __m256i s8 = _mm256_or_si256(_mm256_max_epi32(_mm256_srai_epi32(s, 8), _mm256_setzero_si256()),
                                       _mm256_set1_epi32(256 << 16));
    R = _mm256_madd_epi16(s8, _mm256_set1_epi32(sw.difAmbR));
    G = _mm256_madd_epi16(s8, _mm256_set1_epi32(sw.difAmbG));
    B = _mm256_madd_epi16(s8, _mm256_set1_epi32(sw.difAmbB));
}

// Factors min(max(acc >> 8, 0), 255) as the multipliers of scale(): (blue,
// red) in the 16-bit halves of one word, green in the low half of another.
inline void factors(__m256i R, __m256i G, __m256i B, __m256i& fbr, __m256i& fg) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k255 = _mm256_set1_epi32(255);
    const __m256i fr = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(R, 8), zero), k255);
    const __m256i fb = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(B, 8), zero), k255);
    fg = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(G, 8), zero), k255);
    fbr = _mm256_or_si256(fb, _mm256_slli_epi32(fr, 16));
}

// Each colour byte times its factor >> 8, alpha 0: the high half of (byte <<
// 8) x factor in the byte's own 16-bit half; blue and red share one product.
inline __m256i scale(__m256i c, __m256i fbr, __m256i fg) {
    const __m256i rb =
        _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_and_si256(c, _mm256_set1_epi32(0xFF00FF)), 8), fbr);
    const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(c, _mm256_set1_epi32(0xFF00)), fg);
    return _mm256_or_si256(rb, _mm256_slli_epi32(g, 8));
}

// The terms of the last normal that a whole group of eight shared: floors
// give long runs of one normal, whose sun terms are then worked out once.
struct SharedNormal {
    // No normal code reaches 0xFFFFFFFF, so the terms are set before they are read;
    // they start at zero only to say so to the compiler.
    uint32_t code = 0xFFFFFFFFu;
    __m256i nab = _mm256_setzero_si256(), nc = nab, R = nab, G = nab, B = nab, fbr = nab, fg = nab;
};

template <int N>
__attribute__((always_inline)) inline int32_t row(const uint32_t* crow, const uint32_t* wrow, uint32_t* orow,
                                                  int32_t y, const SpanWords& p, const SunWords& sw,
                                                  const ViewWords& vw, const int* normals, const int32_t* norms,
                                                  SharedNormal& shared) {
    const __m256i k256 = _mm256_set1_epi32(256);
    const __m256i normalMask = _mm256_set1_epi32(static_cast<int32_t>(NORMAL_MASK));
    __m256i bRow[N > 0 ? N : 1];
    for (int i = 0; i < N; ++i)
        bRow[i] = _mm256_set1_epi32(static_cast<int32_t>(p.lights[i].baseB - static_cast<uint32_t>(y)));
    int32_t x = p.xs;
    for (; x + 8 <= p.xe; x += 8) {
        const __m256i c = load8(crow + x);
        const __m256i w = load8(wrow + x);
        const __m256i shadowed = _mm256_srai_epi32(_mm256_slli_epi32(w, 15), 31);
        const bool anyShadowed = _mm256_movemask_epi8(shadowed) != 0;
        // (nx, ny) and (nz, 0) of each 8-byte table entry: one entry for a
        // group of one normal, else a gather.
        const __m256i index = _mm256_and_si256(w, normalMask);
        const uint32_t first = wrow[x] & NORMAL_MASK;
        __m256i nab, nc, R, G, B;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(index, _mm256_set1_epi32(static_cast<int>(first)))) == -1) {
            if (first != shared.code) {
                shared.code = first;
                shared.nab = _mm256_set1_epi32(normals[2 * first]);
                shared.nc = _mm256_set1_epi32(normals[2 * first + 1]);
                sunAccumulators(shared.nab, shared.nc, sw, shared.R, shared.G, shared.B);
                factors(shared.R, shared.G, shared.B, shared.fbr, shared.fg);
            }
            if (N == 0 && !anyShadowed) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(orow + x), scale(c, shared.fbr, shared.fg));
                continue;
            }
            nab = shared.nab;
            nc = shared.nc;
            R = shared.R;
            G = shared.G;
            B = shared.B;
        } else {
            nab = _mm256_i32gather_epi32(normals, index, 8);
            nc = _mm256_i32gather_epi32(normals + 1, index, 8);
            sunAccumulators(nab, nc, sw, R, G, B);
        }
        if (anyShadowed) {
            const __m256i scale = _mm256_add_epi32(k256, _mm256_and_si256(shadowed, _mm256_set1_epi32(sw.shadowDelta)));
            R = _mm256_srai_epi32(_mm256_mullo_epi32(R, scale), 8);
            G = _mm256_srai_epi32(_mm256_mullo_epi32(G, scale), 8);
            B = _mm256_srai_epi32(_mm256_mullo_epi32(B, scale), 8);
        }
        if constexpr (N > 0) {
            const __m256i z = _mm256_srai_epi32(w, Z_SHIFT);
            const __m256i vxz = _mm256_mullo_epi32(z, _mm256_set1_epi32(vw.vx));
            const __m256i uxz = _mm256_mullo_epi32(z, _mm256_set1_epi32(vw.ux));
            const int32_t i = x - p.xs;
            __m256i f = lightFactor(p.lights[0], i, bRow[0], z, vxz, uxz, nab, nc, norms);
            if constexpr (N > 1)
                f = _mm256_or_si256(
                    f, _mm256_slli_epi32(lightFactor(p.lights[1], i, bRow[1], z, vxz, uxz, nab, nc, norms), 16));
            R = _mm256_add_epi32(R, _mm256_madd_epi16(f, _mm256_set1_epi32(p.pairR)));
            G = _mm256_add_epi32(G, _mm256_madd_epi16(f, _mm256_set1_epi32(p.pairG)));
            B = _mm256_add_epi32(B, _mm256_madd_epi16(f, _mm256_set1_epi32(p.pairB)));
        }
        __m256i fbr, fg;
        factors(R, G, B, fbr, fg);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(orow + x), scale(c, fbr, fg));
    }
    return x;
}

}  // namespace

int32_t rowAvx2(const uint32_t* crow, const uint32_t* wrow, uint32_t* orow, int32_t y, const SpanWords& span,
                const SunWords& sun, const ViewWords& view, const void* normals, const int32_t* norms) {
    const int* entries = static_cast<const int*>(normals);
    SharedNormal shared;
    int32_t x;
    switch (span.n) {
        case 0:
            x = row<0>(crow, wrow, orow, y, span, sun, view, entries, norms, shared);
            break;
        case 1:
            x = row<1>(crow, wrow, orow, y, span, sun, view, entries, norms, shared);
            break;
        default:
            x = row<2>(crow, wrow, orow, y, span, sun, view, entries, norms, shared);
            break;
    }
    // The callers go on in SSE code: left dirty, the upper halves would slow down
    // every SSE instruction until the next clear. Not every build clears them by itself.
    _mm256_zeroupper();
    return x;
}

void blockAvx2(const Rows& rows, int32_t y0, int32_t y1, const SpanWords* const* spans, int32_t count,
               const SunWords& sun, const ViewWords& view, const void* normals, const int32_t* norms) {
    const int* entries = static_cast<const int*>(normals);
    SharedNormal shared;
    for (int32_t y = y0; y < y1; ++y) {
        const uint32_t* crow = rows.colour + rows.colourPitch * y;
        const uint32_t* wrow = rows.depth + rows.depthPitch * y;
        uint32_t* orow = rows.out + rows.outPitch * y;
        const bool ahead = y + PREFETCH_ROWS < y1;
        for (int32_t i = 0; i < count; ++i) {
            const SpanWords& span = *spans[i];
            // The planes' rows are read a short stretch at a time, too short for
            // the processor to fetch them ahead by itself.
            if (ahead) {
                __builtin_prefetch(crow + rows.colourPitch * PREFETCH_ROWS + span.xs);
                __builtin_prefetch(wrow + rows.depthPitch * PREFETCH_ROWS + span.xs);
                __builtin_prefetch(orow + rows.outPitch * PREFETCH_ROWS + span.xs, 1);
            }
            switch (span.n) {
                case 0:
                    row<0>(crow, wrow, orow, y, span, sun, view, entries, norms, shared);
                    break;
                case 1:
                    row<1>(crow, wrow, orow, y, span, sun, view, entries, norms, shared);
                    break;
                default:
                    row<2>(crow, wrow, orow, y, span, sun, view, entries, norms, shared);
                    break;
            }
        }
    }
    _mm256_zeroupper();
}

}  // namespace zun::kestavel::lighting::kernel::vec
#endif
