// The walking placement's pass over the listed sources, eight at a time. Built
// with AVX2 and taken only where the processor has it; every answer equals the
// four-at-a-time pass in MapTransform.cpp.
#include <cstdint>

#include <immintrin.h>

#include "kestavel/PlacementPass.h"

namespace zun::kestavel {

namespace {

// Map::round of eight floats whose magnitudes lie below limit: the truncation,
// one further from zero where the part cut off reaches a half. False, with out
// untouched, when a lane is NaN or not below the limit.
inline bool round8(__m256 f, __m256 limit, __m256i& out) {
    const __m256 magnitude = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), f);
    if (_mm256_movemask_ps(_mm256_cmp_ps(magnitude, limit, _CMP_LT_OQ)) != 0xFF) return false;
    const __m256i t = _mm256_cvttps_epi32(f);
    const __m256 part = _mm256_sub_ps(f, _mm256_cvtepi32_ps(t));
    const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(part, _mm256_set1_ps(0.5f), _CMP_GE_OQ));
    const __m256i down = _mm256_castps_si256(_mm256_cmp_ps(part, _mm256_set1_ps(-0.5f), _CMP_LE_OQ));
    out = _mm256_add_epi32(_mm256_sub_epi32(t, up), down);
    return true;
}

}  // namespace

bool PlacementPass::runAvx2(const PlacementPass& f, size_t& listedCount) {
    const size_t count = f.count;
    const size_t words = (count + 63) / 64;
    const __m256 u0 = _mm256_set1_ps(f.u0), v0 = _mm256_set1_ps(f.v0);
    const __m256 ux = _mm256_set1_ps(f.ux), vx = _mm256_set1_ps(f.vx);
    const __m256 uy = _mm256_set1_ps(f.uy), vy = _mm256_set1_ps(f.vy);
    const __m256 bound = _mm256_set1_ps(static_cast<float>(f.offsetBound));
    const __m256i playerSX = _mm256_set1_epi32(f.playerSX), originZ = _mm256_set1_epi32(f.originZ);
    const __m256i height = _mm256_set1_epi32(f.height);
    const uint64_t holds = f.holds ? ~uint64_t{0} : 0, codeOutside = f.codeOutside ? ~uint64_t{0} : 0;
    const float* const us = f.u;
    const float* const vs = f.v;
    int32_t* const ms = f.m;
    int32_t* const ns = f.n;
    int32_t* const kxs = f.keyX;
    int32_t* const kzs = f.keyZ;
    const int32_t* const xls = f.xLimits;
    const int32_t* const yls = f.yLow;
    const int32_t* const yhs = f.yHigh;
    int32_t* const out = f.listed;
    size_t listedNow = 0;
    auto load = [](const int32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); };
    auto store = [](int32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); };
    auto mask = [](__m256i v) { return static_cast<uint64_t>(_mm256_movemask_ps(_mm256_castsi256_ps(v))); };
    bool inRange = true;
    for (size_t w = 0; w < words; ++w) {
        const uint64_t unplaced = f.unplaced[w], wasOutside = f.outside[w];
        uint64_t same = 0, outside = 0;
        for (size_t g = 0; g < 64; g += 8) {
            const size_t k = w * 64 + g;
            // The sum and the products in the order Map::round's callers use.
            const __m256 du = _mm256_sub_ps(_mm256_loadu_ps(us + k), u0);
            const __m256 dv = _mm256_sub_ps(_mm256_loadu_ps(vs + k), v0);
            const __m256 a = _mm256_add_ps(_mm256_mul_ps(du, ux), _mm256_mul_ps(dv, vx));
            const __m256 b = _mm256_add_ps(_mm256_mul_ps(du, uy), _mm256_mul_ps(dv, vy));
            __m256i m, n;
            uint64_t exact = 0xFF;
            if (!round8(a, bound, m) || !round8(b, bound, n)) {
                // The rounding one by one is SSE code: the upper halves are cleared first.
                _mm256_zeroupper();
                for (size_t j = k; j < k + 8; ++j) {
                    const float dj = us[j] - f.u0;
                    const float ej = vs[j] - f.v0;
                    ms[j] = f.round(dj * f.ux + ej * f.vx);
                    ns[j] = f.round(dj * f.uy + ej * f.vy);
                }
                m = load(ms + k);
                n = load(ns + k);
                // The lanes below the bound still are.
                const __m256 sign = _mm256_set1_ps(-0.0f);
                exact = static_cast<uint64_t>(_mm256_movemask_ps(
                    _mm256_and_ps(_mm256_cmp_ps(_mm256_andnot_ps(sign, a), bound, _CMP_LT_OQ),
                                  _mm256_cmp_ps(_mm256_andnot_ps(sign, b), bound, _CMP_LT_OQ))));
                inRange = inRange && ((exact | (unplaced >> g)) & 0xFF) == 0xFF;
            }
            const __m256i kx = _mm256_add_epi32(m, playerSX), kz = _mm256_add_epi32(n, originZ);
            const uint64_t sameHere =
                mask(_mm256_and_si256(_mm256_cmpeq_epi32(kx, load(kxs + k)), _mm256_cmpeq_epi32(kz, load(kzs + k)))) &
                exact;
            if (sameHere != 0xFF) {
                store(kxs + k, kx);
                store(kzs + k, kz);
            }
            const __m256i xl = load(xls + k);
            const __m256i ny = _mm256_add_epi32(n, height);
            const uint64_t outsideHere = mask(_mm256_or_si256(
                _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_srai_epi32(_mm256_slli_epi32(xl, 16), 16), m),
                                _mm256_cmpgt_epi32(m, _mm256_srai_epi32(xl, 16))),
                _mm256_or_si256(_mm256_cmpgt_epi32(load(yls + k), ny), _mm256_cmpgt_epi32(ny, load(yhs + k)))));
            same |= sameHere << g;
            outside |= outsideHere << g;
            const uint64_t placeHere =
                ~(unplaced >> g) &
                (~(sameHere & (holds >> g)) | (outsideHere & (codeOutside >> g) & ~(wasOutside >> g))) & 0xFF;
            if (placeHere != 0 && exact == 0xFF) {
                store(ms + k, m);
                store(ns + k, n);
            }
        }
        outside &= codeOutside & ~unplaced;
        const uint64_t place = ~unplaced & (~(same & holds) | (outside & ~wasOutside));
        const uint64_t candidate = ~unplaced & ~place & ~outside;
        f.place[w] = place;
        f.candidate[w] = candidate;
        f.outside[w] = outside;
        uint64_t listedHere = unplaced | place | candidate;
        if (w == words - 1 && count % 64 != 0) listedHere &= (uint64_t{1} << (count % 64)) - 1;
        for (; listedHere != 0; listedHere &= listedHere - 1)
            out[listedNow++] = static_cast<int32_t>(w * 64) + __builtin_ctzll(listedHere);
    }
    listedCount = listedNow;
    // Not every build inserts vzeroupper itself; SSE code after this would run slow.
    _mm256_zeroupper();
    return inRange;
}

}  // namespace zun::kestavel
