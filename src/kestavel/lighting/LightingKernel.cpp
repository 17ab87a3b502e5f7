/*
 * Lights rows of pixel spans by the sun and each span's lights, giving every output word exactly
 * as litWord would. relightRun plans spans sixteen at a time: prepareView and prepareSun check
 * once that the view and sun values fit 16- and 32-bit lanes and pack them, and planSpan uses
 * prepareLight to drop lights that reach no pixel, pack per-pixel distance terms, or send the span
 * to litWord when a value might not fit. Planned spans are then lit row by row: AVX2 eight-pixel
 * steps when wideVectorsActive, SSE2 four-pixel steps, and litWord for tails and scalar spans.
 */
#include "kestavel/lighting/LightingKernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kestavel/Model.h"
#include "kestavel/lighting/LightingVectors.h"

namespace zun::kestavel::lighting::kernel {

namespace {

// 128-bit integers let the planning code multiply 64-bit view and light values without overflow,
// so the range tests see true values.
__extension__ typedef __int128 Wide;

// Integers below 2^24 are exact in single precision, and so are their products below it.
constexpr int64_t FLOAT_EXACT = int64_t{1} << 24;
// From this distance scale on, k >= a^2 + b^2 + c^2, which bounds d x NORMS[k].
constexpr int32_t MIN_VECTOR_RSCALE = 32;
// The z field of a depth word, w >> Model::FIXED_Z_SHIFT.
constexpr int32_t Z_MIN = -1024;
// prepareLight bounds a, b and c over every depth a pixel can hold by evaluating them at these two
// extremes.
constexpr int32_t Z_MAX = 1023;
using vec::K_LIMIT;
// The vector test scaled < K_LIMIT comes before the >> 5, so it matches litWord's k <=
// MAX_RANGE_SQUARED - 1 only while K_LIMIT is that range times the fixed-math factor; the vector
// masks and shifts must also equal Model's.
static_assert(K_LIMIT == static_cast<float>(Light::MAX_RANGE_SQUARED) * Light::FIXED_MATH_FACTOR &&
              vec::NORMAL_MASK == Model::NORMAL_MASK && vec::Z_SHIFT == Model::FIXED_Z_SHIFT);
// The bounds of the sun's accumulators before and after the shadow factor.
constexpr int64_t SUN_ACC_LIMIT = int64_t{1} << 22;
// Shadowed lanes are multiplied by shadow and the others by 256 in 32-bit lanes, so the larger of
// the two times the accumulator must stay below 2^30.
constexpr int64_t SHADOW_PRODUCT_LIMIT = int64_t{1} << 30;

bool fitsInt32(Wide v) { return v >= INT32_MIN && v <= INT32_MAX; }
bool fitsInt64(Wide v) { return v >= INT64_MIN && v <= INT64_MAX; }

#if defined(__SSE2__)
// Lane products modulo 2^32 (SSE2 has no 32-bit multiply).
inline __m128i mullo32(__m128i a, __m128i b) {
    // _mm_mul_epu32 multiplies lanes 0 and 2 into 64-bit products, and the shifts bring lanes 1
    // and 3 down; the shuffles keep each product's low 32 bits and the unpack restores lane order.
    // Low 32 bits are the same for signed and unsigned operands, so signed lanes come out right
    // modulo 2^32.
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
#endif

// Puts lo in the low and hi in the high 16 bits, the pair layout that _mm_madd_epi16 multiplies
// lanewise and sums; pair16(-1, 2) is 0x0002FFFF.
int32_t pair16(int32_t lo, int32_t hi) {
    return static_cast<int32_t>((static_cast<uint32_t>(lo) & 0xFFFFu) | (static_cast<uint32_t>(hi) << 16));
}

bool inInt16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Whether every accumulator of this sun stays within 2^22 before and after the
// shadow factor, with s >> 8 a 16-bit value; fills the vector terms.
bool prepareSun(const SunTerms& sun, vec::SunWords& out) {
    if (!inInt16(sun.sx) || !inInt16(sun.sy) || !inInt16(sun.sz) || !inInt16(sun.shadow)) return false;
    const int64_t sMax = std::abs(sun.sx) + std::abs(sun.sy) + std::abs(sun.sz);  // s >> 8 <= sMax
    // s >> 8 is packed as a 16-bit value next to 256, so its bound must fit int16.
    if (sMax > INT16_MAX) return false;
    const int64_t amb[3] = {sun.ar8 >> 8, sun.ag8 >> 8, sun.ab8 >> 8};
    const int64_t dif[3] = {sun.dr, sun.dg, sun.db};
    int64_t accMax = 0;
    for (int i = 0; i < 3; ++i) {
        // The vector path rebuilds ambient as amb x 256, so ar8, ag8 and ab8 must be exact
        // multiples of 256.
        if (!inInt16(amb[i]) || amb[i] * 256 != (i == 0 ? sun.ar8 : i == 1 ? sun.ag8 : sun.ab8) ||
            !inInt16(dif[i]))
            return false;
        // The largest a channel can reach: |amb| x 256 plus |dif| times the largest s >> 8.
        accMax = std::max(accMax, std::abs(amb[i]) * 256 + std::abs(dif[i]) * sMax);
    }
    if (accMax > SUN_ACC_LIMIT || std::max<int64_t>(std::abs(sun.shadow), 256) * accMax > SHADOW_PRODUCT_LIMIT)
        return false;
    // sunXY and sunZ pair with a pixel's (nx, ny) and (nz, pad); the zero high half of sunZ
    // ignores pad.
    out.sunXY = pair16(static_cast<int32_t>(sun.sx), static_cast<int32_t>(sun.sy));
    out.sunZ = pair16(static_cast<int32_t>(sun.sz), 0);
    // Against the pixel's pair (s8, 256), each channel word gives dif x s8 + amb x 256, which is
    // litWord's ar8 + dr x s8.
    out.difAmbR = pair16(static_cast<int32_t>(dif[0]), static_cast<int32_t>(amb[0]));
    out.difAmbG = pair16(static_cast<int32_t>(dif[1]), static_cast<int32_t>(amb[1]));
    out.difAmbB = pair16(static_cast<int32_t>(dif[2]), static_cast<int32_t>(amb[2]));
    // Shadowed lanes scale by 256 + shadowDelta = shadow and others by 256, and (R x 256) >> 8
    // leaves R unchanged, as litWord does.
    out.shadowDelta = static_cast<int32_t>(sun.shadow) - 256;
    return true;
}

enum class Fit { VECTOR, SCALAR, NOTHING };

// Sorts a light for the block: NOTHING when no pixel of it can be in reach
// along one axis, VECTOR when every distance term fits 32 bits, else SCALAR.
Fit prepareLight(const CellLight& light, const ViewFactors& v, int32_t xs, int32_t xe, int32_t y0, int32_t y1,
                 vec::LightWords& out) {
    // The light-only parts: a = vy (sx - x) - vx (sz - z) = a0 - vy x + vx z, and c = c0 + uy x -
    // ux z.
    const Wide a0 = static_cast<Wide>(v.vy) * light.sx - static_cast<Wide>(v.vx) * light.sz;
    const Wide c0 = static_cast<Wide>(v.ux) * light.sz - static_cast<Wide>(v.uy) * light.sx;
    Wide aMin = 0, aMax = 0, cMin = 0, cMax = 0;
    bool first = true;
    // a and c are linear in x and z, so their extremes over the block lie at the four corners.
    for (const int32_t x : {xs, xe - 1})
        for (const int32_t z : {Z_MIN, Z_MAX}) {
            const Wide a = a0 - static_cast<Wide>(v.vy) * x + static_cast<Wide>(v.vx) * z;
            const Wide c = c0 + static_cast<Wide>(v.uy) * x - static_cast<Wide>(v.ux) * z;
            aMin = first ? a : std::min(aMin, a);
            aMax = first ? a : std::max(aMax, a);
            cMin = first ? c : std::min(cMin, c);
            cMax = first ? c : std::max(cMax, c);
            first = false;
        }
    // b = sy - y - (sz - z) = b0 - y + z, least at y = y1 - 1 with Z_MIN and greatest at y = y0
    // with Z_MAX.
    const Wide b0 = static_cast<Wide>(light.sy) - light.sz;
    const Wide bMin = b0 - (y1 - 1) + Z_MIN;
    const Wide bMax = b0 - y0 + Z_MAX;
    // The per-pixel kernel's 64-bit terms are exact while these fit 64 bits; a
    // light out of reach there along one axis adds nothing to any pixel.
    if (!fitsInt64(aMin) || !fitsInt64(aMax) || !fitsInt64(cMin) || !fitsInt64(cMax)) return Fit::SCALAR;
    const Wide bound = light.bound;
    // The floor shift is monotone, so shifted extremes past bound on one side put every pixel's a
    // or c there too, and litWord skips the light for each.
    if ((aMin >> 15) > bound || (aMax >> 15) < -bound || (cMin >> 15) > bound || (cMax >> 15) < -bound ||
        bMin > bound || bMax < -bound)
        return Fit::NOTHING;
    // Vector lanes hold raw a, b and c in 32 bits; rScale must be exact as a float and at least 32
    // for the attenuation bound to hold.
    if (!fitsInt32(aMin) || !fitsInt32(aMax) || !fitsInt32(cMin) || !fitsInt32(cMax) || !fitsInt32(bMin) ||
        !fitsInt32(bMax) || light.rScale < MIN_VECTOR_RSCALE || light.rScale >= FLOAT_EXACT ||
        !attenuationFitsVectorPath())
        return Fit::SCALAR;
    // With the light terms of the per-pixel kernel, a and c of pixel x are
    // (A(x) + vx z) >> 15 and (C(x) - ux z) >> 15.
    for (int32_t i = 0; i < vec::SPAN_PIXELS; ++i) {
        const Wide x = static_cast<Wide>(xs) + i;
        // Kept modulo 2^32: since every corner value fits int32, adding the wrapped z term in a
        // lane gives the exact a or c.
        out.baseA[i] = static_cast<int32_t>(static_cast<uint32_t>(a0 - static_cast<Wide>(v.vy) * x));
        out.baseC[i] = static_cast<int32_t>(static_cast<uint32_t>(c0 + static_cast<Wide>(v.uy) * x));
    }
    // vectorRow subtracts y and the lane adds z, both modulo 2^32, giving b exactly because bMin
    // and bMax fit int32.
    out.baseB = static_cast<uint32_t>(b0);
    out.rScale = static_cast<float>(light.rScale);
    return Fit::VECTOR;
}

#if defined(__SSE2__)
// (nx, ny) and (nz, 0) pairs of four pixels, from the low 16 bits of their depth words.
inline void loadNormals(__m128i w, const NormalTerms* normals, __m128i& nab, __m128i& nc) {
    // Lanes 0, 2, 4 and 6 of w are the low halves of the four depth words; each indexes an 8-byte
    // NormalTerms entry, loaded two to a register.
    const __m128i n01 =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(normals + _mm_extract_epi16(w, 0))),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(normals + _mm_extract_epi16(w, 2))));
    const __m128i n23 =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(normals + _mm_extract_epi16(w, 4))),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(normals + _mm_extract_epi16(w, 6))));
    // Shuffling (3, 1, 2, 0) turns [nxny0, nzpad0, nxny1, nzpad1] into [nxny0, nxny1, nzpad0,
    // nzpad1], so the unpacks collect four (nx, ny) words in nab and four (nz, pad) words in nc.
    const __m128i a = _mm_shuffle_epi32(n01, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i b = _mm_shuffle_epi32(n23, _MM_SHUFFLE(3, 1, 2, 0));
    nab = _mm_unpacklo_epi64(a, b);
    nc = _mm_unpackhi_epi64(a, b);
}

// f = (d x NORMS[k]) >> 15 of one light for the four pixels from x = xs + i,
// 0 where it adds nothing.
inline __m128i lightFactor(const vec::LightWords& L, int32_t i, __m128i bRow, __m128i z, __m128i vxz, __m128i uxz,
                           __m128i nab, __m128i nc, const int32_t* norms) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_srai_epi32(
        _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(L.baseA + i)), vxz), 15);
    const __m128i c = _mm_srai_epi32(
        _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(L.baseC + i)), uxz), 15);
    const __m128i b = _mm_add_epi32(bRow, z);
    // Saturated 16-bit terms: a value that saturates is far out of reach. a is
    // kept above -32768, so that a^2 + b^2 stays below 2^31.
    const __m128i ac = _mm_max_epi16(_mm_packs_epi32(a, c), _mm_set1_epi16(-INT16_MAX));
    const __m128i bb = _mm_packs_epi32(b, b);
    // ab holds (a, b) and c0 holds (c, 0), so madd gives a^2 + b^2 and c^2 against themselves, and
    // a nx + b ny and c nz against the normal, with pad ignored.
    const __m128i ab = _mm_unpacklo_epi16(ac, bb);
    const __m128i c0 = _mm_unpackhi_epi16(ac, zero);
    const __m128 sum = _mm_add_ps(_mm_cvtepi32_ps(_mm_madd_epi16(ab, ab)), _mm_cvtepi32_ps(_mm_madd_epi16(c0, c0)));
    const __m128 scaled = _mm_mul_ps(sum, _mm_set1_ps(L.rScale));
    const __m128i d = _mm_add_epi32(_mm_madd_epi16(ab, nab), _mm_madd_epi16(c0, nc));
    // A lane adds light only where k is in the table's range and d > 0, the tests litWord makes.
    const __m128i valid =
        _mm_and_si128(_mm_castps_si128(_mm_cmplt_ps(scaled, _mm_set1_ps(K_LIMIT))), _mm_cmpgt_epi32(d, zero));
    if (_mm_movemask_epi8(valid) == 0) return zero;
    alignas(16) int32_t k[4];
    // Truncating scaled and shifting by 5 gives litWord's k; masking sends invalid lanes to index
    // 0, whose entry is then multiplied by a zeroed d.
    _mm_store_si128(reinterpret_cast<__m128i*>(k), _mm_and_si128(_mm_srai_epi32(_mm_cvttps_epi32(scaled), 5), valid));
    // SSE2 has no gather, so the four entries are read one by one.
    const __m128i att = _mm_setr_epi32(norms[k[0]], norms[k[1]], norms[k[2]], norms[k[3]]);
    // attenuationFitsVectorPath keeps d x NORMS[k] below 2^24, so the float product is exact and,
    // being non-negative, truncates like litWord's >> 15; f then stays below 2^9, so two factors
    // share one word.
    const __m128 prod = _mm_mul_ps(_mm_cvtepi32_ps(_mm_and_si128(d, valid)), _mm_cvtepi32_ps(att));
    return _mm_srai_epi32(_mm_cvttps_epi32(prod), 15);
}
#endif

// With vx and ux in [-2^30, 2^30), vx >> 15 fits a signed 16-bit half. SSE2 forms z vx as madd(z,
// vxl) + (madd(z, vxh) << 15), since madd takes 16-bit factors; vx = -1 gives vxl = 32767, vxh =
// -1, and z x 32767 - z x 32768 = -z. The AVX2 form multiplies by vx and ux whole.
bool prepareView(const ViewFactors& view, vec::ViewWords& out) {
    constexpr int64_t LIMIT = int64_t{1} << 30;
    if (view.vx < -LIMIT || view.vx >= LIMIT || view.ux < -LIMIT || view.ux >= LIMIT) return false;
    out.vx = static_cast<int32_t>(view.vx);
    out.ux = static_cast<int32_t>(view.ux);
    out.vxl = static_cast<int32_t>(view.vx & 0x7FFF);
    out.vxh = static_cast<int32_t>((view.vx >> 15) & 0xFFFF);
    out.uxl = static_cast<int32_t>(view.ux & 0x7FFF);
    out.uxh = static_cast<int32_t>((view.ux >> 15) & 0xFFFF);
    return true;
}

// How one span is lit: the vector form with its lights out of reach dropped,
// or the per-pixel kernel with all of them.
struct SpanPlan {
    // True only when the sun and view fit, the span is at most SPAN_PIXELS wide and no light is
    // SCALAR.
    bool vector = false;
    // For the vector form only the kept lights, in the order of words.lights; otherwise all of the
    // span's lights.
    CellLight lights[LightCell::MAX_LIGHTS_PER_CELL];
    vec::SpanWords words;
};

void planSpan(const CellSpan& span, bool sunFits, const ViewFactors& view, int32_t y0, int32_t y1, SpanPlan& plan) {
    vec::SpanWords& w = plan.words;
    w.xs = span.xs;
    w.xe = span.xe;
    // A negative or oversized light count is clamped to the array.
    const int32_t count = std::clamp(span.numLights, 0, LightCell::MAX_LIGHTS_PER_CELL);
    // baseA and baseC hold SPAN_PIXELS entries, which bounds the width.
    plan.vector = sunFits && span.xe - span.xs <= vec::SPAN_PIXELS;
    w.n = 0;
    // Stops at the first light that needs litWord; a dropped light's slot in words is reused,
    // since n only grows for a VECTOR light.
    for (int32_t i = 0; i < count && plan.vector; ++i) {
        const Fit fit = prepareLight(span.lights[i], view, span.xs, span.xe, y0, y1, w.lights[w.n]);
        if (fit == Fit::SCALAR) plan.vector = false;
        if (fit == Fit::VECTOR) plan.lights[w.n++] = span.lights[i];
    }
    // litWord tests each light itself, so none is dropped here.
    if (!plan.vector) {
        w.n = count;
        for (int32_t i = 0; i < count; ++i) plan.lights[i] = span.lights[i];
        return;
    }
    // Pairs lights 0 and 1 of one channel so that madd with (f0, f1) gives r0 f0 + r1 f1; an
    // absent light gives 0.
    const auto channel = [&](int64_t CellLight::*c) {
        return pair16(w.n > 0 ? static_cast<int32_t>(plan.lights[0].*c) : 0,
                      w.n > 1 ? static_cast<int32_t>(plan.lights[1].*c) : 0);
    };
    w.pairR = channel(&CellLight::r);
    w.pairG = channel(&CellLight::g);
    w.pairB = channel(&CellLight::b);
}

// The four-pixel form from x on, then litWord for the last pixels (litWord
// for all of them where SSE2 is missing).
template <int N>
inline void vectorRow(const uint32_t* crow, const uint32_t* wrow, uint32_t* orow, int32_t y, int32_t x,
                      const SpanPlan& plan, const vec::SunWords& sw, const vec::ViewWords& vw, const SunTerms& sun,
                      const ViewFactors& view, const NormalTerms* normals, const int32_t* norms) {
    const vec::SpanWords& p = plan.words;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi32(256);
    const __m128i k256hi = _mm_set1_epi32(256 << 16);
    const __m128i k255 = _mm_set1_epi16(255);
    // b's row part, baseB - y, is the same for the whole row.
    __m128i bRow[N > 0 ? N : 1];
    for (int i = 0; i < N; ++i)
        bRow[i] = _mm_set1_epi32(static_cast<int32_t>(p.lights[i].baseB - static_cast<uint32_t>(y)));
    // x may start past xs where rowAvx2 already lit groups of eight.
    for (; x + 4 <= p.xe; x += 4) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(crow + x));
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wrow + x));
        __m128i nab, nc;
        loadNormals(w, normals, nab, nc);
        const __m128i s =
            _mm_add_epi32(_mm_madd_epi16(nab, _mm_set1_epi32(sw.sunXY)), _mm_madd_epi16(nc, _mm_set1_epi32(sw.sunZ)));
        __m128i s8 = _mm_srai_epi32(s, 8);
        // Lanes with s8 <= 0 become 0, matching litWord's s >= 256 test, and 256 goes into the
        // high half, making each lane (s8, 256); s8 <= sMax <= INT16_MAX keeps that half free.
        s8 = _mm_or_si128(_mm_and_si128(s8, _mm_cmpgt_epi32(s8, zero)), k256hi);
        __m128i R = _mm_madd_epi16(s8, _mm_set1_epi32(sw.difAmbR));
        __m128i G = _mm_madd_epi16(s8, _mm_set1_epi32(sw.difAmbG));
        __m128i B = _mm_madd_epi16(s8, _mm_set1_epi32(sw.difAmbB));
        // Shifting left 15, then arithmetically right 31, spreads bit 16 of each depth word over
        // its lane.
        const __m128i shadowed = _mm_srai_epi32(_mm_slli_epi32(w, 15), 31);
        if (_mm_movemask_epi8(shadowed) != 0) {
            const __m128i scale = _mm_add_epi32(k256, _mm_and_si128(shadowed, _mm_set1_epi32(sw.shadowDelta)));
            // prepareSun keeps each product within 2^30, so the product modulo 2^32 is exact.
            R = _mm_srai_epi32(mullo32(R, scale), 8);
            G = _mm_srai_epi32(mullo32(G, scale), 8);
            B = _mm_srai_epi32(mullo32(B, scale), 8);
        }
        if constexpr (N > 0) {
            const __m128i z = _mm_srai_epi32(w, Model::FIXED_Z_SHIFT);
            const __m128i vxz = _mm_add_epi32(_mm_madd_epi16(z, _mm_set1_epi32(vw.vxl)),
                                              _mm_slli_epi32(_mm_madd_epi16(z, _mm_set1_epi32(vw.vxh)), 15));
            const __m128i uxz = _mm_add_epi32(_mm_madd_epi16(z, _mm_set1_epi32(vw.uxl)),
                                              _mm_slli_epi32(_mm_madd_epi16(z, _mm_set1_epi32(vw.uxh)), 15));
            const int32_t i = x - p.xs;
            __m128i f = lightFactor(p.lights[0], i, bRow[0], z, vxz, uxz, nab, nc, norms);
            // The second light's factor goes into each lane's high half, forming (f0, f1).
            if constexpr (N > 1)
                f = _mm_or_si128(f, _mm_slli_epi32(lightFactor(p.lights[1], i, bRow[1], z, vxz, uxz, nab, nc, norms), 16));
            R = _mm_add_epi32(R, _mm_madd_epi16(f, _mm_set1_epi32(p.pairR)));
            G = _mm_add_epi32(G, _mm_madd_epi16(f, _mm_set1_epi32(p.pairG)));
            B = _mm_add_epi32(B, _mm_madd_epi16(f, _mm_set1_epi32(p.pairB)));
        }
        // Factors min(max(acc >> 8, 0), 255) as (b, g, r, 0) words, then each
        // colour byte times its factor >> 8; alpha becomes 0.
        const __m128i bg =
            _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(_mm_srai_epi32(B, 8), _mm_srai_epi32(G, 8)), zero), k255);
        const __m128i rz = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(_mm_srai_epi32(R, 8), zero), zero), k255);
        // t1 interleaves blue and green factors per pixel and t2 red with zeros, so f01 and f23
        // hold (b, g, r, 0) for pixels 0, 1 and 2, 3, in the byte order of the widened colour
        // words.
        const __m128i t1 = _mm_unpacklo_epi16(bg, _mm_unpackhi_epi64(bg, bg));
        const __m128i t2 = _mm_unpacklo_epi16(rz, zero);
        const __m128i f01 = _mm_unpacklo_epi32(t1, t2);
        const __m128i f23 = _mm_unpackhi_epi32(t1, t2);
        // Both factors are at most 255, so each 16-bit product fits, and packus returns the
        // results to bytes.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), f01), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), f23), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(orow + x), _mm_packus_epi16(lo, hi));
    }
#else
    (void)sw, (void)vw;
#endif
    // Pixels past the last group of four go through litWord with the kept lights.
    for (; x < p.xe; ++x) orow[x] = litWord<N>(crow[x], wrow[x], x, y, sun, view, plan.lights, normals, norms);
}

template <int N>
inline void scalarRow(const uint32_t* crow, const uint32_t* wrow, uint32_t* orow, int32_t y, const SpanPlan& p,
                      const SunTerms& sun, const ViewFactors& view, const NormalTerms* normals, const int32_t* norms) {
    for (int32_t x = p.words.xs; x < p.words.xe; ++x)
        orow[x] = litWord<N>(crow[x], wrow[x], x, y, sun, view, p.lights, normals, norms);
}

// Spans planned at a time: their light terms stay in the first-level cache.
constexpr int32_t PLAN_CHUNK = 16;

// Shared by setWideVectorsAllowed and wideVectorsActive; starts true.
bool& wideAllowed() {
    static bool allowed = true;
    return allowed;
}

// Asked once and cached; false when the build has no AVX2 code.
bool processorHasAvx2() {
#if defined(QUILMAR_RELIGHT_AVX2)
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
#else
    return false;
#endif
}

}  // namespace

bool attenuationFitsVectorPath() {
    // Worked once and cached. k = 0 is left out: with rScale >= 32 any non-zero a^2 + b^2 + c^2
    // gives k >= 1, so k = 0 needs a = b = c = 0, where d is 0.
    static const bool fits = [] {
        const auto& norms = Light::NORMS();
        for (int32_t k = 1; k < Light::MAX_RANGE_SQUARED; ++k) {
            // |d| <= 256 (|a| + |b| + |c|) <= 256 sqrt(3 k) when a^2 + b^2 + c^2 <= k.
            const int64_t dMax = static_cast<int64_t>(256.0 * std::sqrt(3.0 * k)) + 1;
            if (norms[static_cast<size_t>(k)] < 0 || dMax * norms[static_cast<size_t>(k)] >= FLOAT_EXACT) return false;
        }
        return true;
    }();
    return fits;
}

void setWideVectorsAllowed(bool allowed) { wideAllowed() = allowed; }

bool wideVectorsActive() { return wideAllowed() && processorHasAvx2(); }

int32_t relightRun(const Plane& colour, const Plane& depth, const Plane& dst, const CellSpan* spans, int32_t count,
                   int32_t y0, int32_t y1, const SunTerms& sun, const ViewFactors& view) {
    // No spans or no rows: nothing is written.
    if (count <= 0 || y0 >= y1) return 0;
    const auto* normals = normalTerms().data();
    const int32_t* norms = Light::NORMS().data();
    vec::SunWords sw;
    vec::ViewWords vw;
    // prepareSun runs only when the view fits; with sunFits false every span goes to litWord and
    // the unfilled words are never read.
    const bool sunFits = prepareView(view, vw) && prepareSun(sun, sw);
    const bool wide = wideVectorsActive();
    int32_t vectorSpans = 0;
    SpanPlan plans[PLAN_CHUNK];
    for (int32_t first = 0; first < count; first += PLAN_CHUNK) {
        const int32_t chunk = std::min(PLAN_CHUNK, count - first);
        // A chunk of vector spans of whole groups of eight is lit in one wide call.
        bool wholeGroups = wide;
        const vec::SpanWords* words[PLAN_CHUNK];
        for (int32_t i = 0; i < chunk; ++i) {
            planSpan(spans[first + i], sunFits, view, y0, y1, plans[i]);
            vectorSpans += plans[i].vector ? 1 : 0;
            const vec::SpanWords& w = plans[i].words;
            // blockAvx2 lights no tail, so it takes a chunk only when every span is vector and
            // empty or a whole number of groups of eight.
            wholeGroups = wholeGroups && plans[i].vector && (w.xs >= w.xe || (w.xe - w.xs) % 8 == 0);
            words[i] = &w;
        }
#if defined(QUILMAR_RELIGHT_AVX2)
        if (wholeGroups) {
            const vec::Rows rows{colour.base, depth.base, dst.base, colour.pitch, depth.pitch, dst.pitch};
            vec::blockAvx2(rows, y0, y1, words, chunk, sw, vw, normals, norms);
            // blockAvx2 has lit every row of the chunk.
            continue;
        }
#else
        (void)words, (void)wholeGroups;
#endif
        // Row by row across the spans, so that each plane is read in long streaks.
        for (int32_t y = y0; y < y1; ++y) {
            const uint32_t* crow = colour.row(y);
            const uint32_t* wrow = depth.row(y);
            uint32_t* orow = dst.row(y);
            for (int32_t i = 0; i < chunk; ++i) {
                const SpanPlan& p = plans[i];
                if (p.words.xs >= p.words.xe) continue;
                if (!p.vector) {
                    // n picks the template's light count; the default case takes the two-light
                    // form.
                    switch (p.words.n) {
                        case 0:
                            scalarRow<0>(crow, wrow, orow, y, p, sun, view, normals, norms);
                            break;
                        case 1:
                            scalarRow<1>(crow, wrow, orow, y, p, sun, view, normals, norms);
                            break;
                        default:
                            scalarRow<2>(crow, wrow, orow, y, p, sun, view, normals, norms);
                            break;
                    }
                    continue;
                }
#if defined(QUILMAR_RELIGHT_AVX2)
                // rowAvx2 lights whole groups of eight and returns the first pixel it left, where
                // the four-pixel form goes on.
                const int32_t x = wide ? vec::rowAvx2(crow, wrow, orow, y, p.words, sw, vw, normals, norms) : p.words.xs;
#else
                const int32_t x = p.words.xs;
#endif
                switch (p.words.n) {
                    case 0:
                        vectorRow<0>(crow, wrow, orow, y, x, p, sw, vw, sun, view, normals, norms);
                        break;
                    case 1:
                        vectorRow<1>(crow, wrow, orow, y, x, p, sw, vw, sun, view, normals, norms);
                        break;
                    default:
                        vectorRow<2>(crow, wrow, orow, y, x, p, sw, vw, sun, view, normals, norms);
                        break;
                }
            }
        }
    }
    // Counts spans lit by the AVX2 forms as well.
    return vectorSpans;
}

}  // namespace zun::kestavel::lighting::kernel
