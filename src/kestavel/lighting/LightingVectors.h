#pragma once

// The terms of the vector relight in plain words, shared by its four-pixel
// (SSE2) and eight-pixel (AVX2) forms. The AVX2 form lives in a file of its
// own compiled for that processor; it includes nothing but this, so that no
// inline function of the rest of the program is ever built for AVX2.
#include <cstdint>

// The eight-pixel form exists where the four-pixel one does and the processor
// family has AVX2.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define QUILMAR_RELIGHT_AVX2 1
#endif

namespace zun::kestavel::lighting::kernel::vec {

// Pixels of one span at most: a light cell's width.
constexpr int32_t SPAN_PIXELS = 16;

// The depth word's packed normal and the shift of its z field
// (Model::NORMAL_MASK and Model::FIXED_Z_SHIFT), and the bound of the
// attenuation index: k <= MAX_RANGE_SQUARED - 1 exactly when
// (a^2 + b^2 + c^2) x rScale < K_LIMIT (Light::MAX_RANGE_SQUARED x
// Light::FIXED_MATH_FACTOR). Plain copies for the AVX2 form, checked against
// those constants where both are seen.
constexpr uint32_t NORMAL_MASK = 0xFFFFu;
constexpr int32_t Z_SHIFT = 21;
constexpr float K_LIMIT = 90000.0f * 32.0f;

// The sun's 16-bit pairs for multiply-adds: (sx, sy), (sz, 0), per channel
// (diffuse, ambient), and the shadow factor less 256.
struct SunWords {
    int32_t sunXY, sunZ;
    int32_t difAmbR, difAmbG, difAmbB;
    int32_t shadowDelta;
};

// vx and ux, and their 15-bit splits h x 2^15 + l (l in 0 .. 32767) as (l, 0)
// and (h, 0) pairs.
struct ViewWords {
    int32_t vx, ux;
    int32_t vxl, vxh, uxl, uxh;
};

// A light over one span: a = (baseA[x - xs] + vx z) >> 15, c = (baseC[x - xs] -
// ux z) >> 15 and b = (baseB - y) + z, every term exact modulo 2^32.
struct LightWords {
    alignas(32) int32_t baseA[SPAN_PIXELS];
    alignas(32) int32_t baseC[SPAN_PIXELS];
    uint32_t baseB;
    float rScale;
};

// A span lit in vector form with n (0 to 2) lights; pairR, pairG, pairB hold
// the two lights' channels as (light 0, light 1).
struct SpanWords {
    int32_t xs, xe, n;
    int32_t pairR, pairG, pairB;
    LightWords lights[2];
};

#if defined(QUILMAR_RELIGHT_AVX2)
// Lights the whole groups of eight pixels of row y of the span from xs;
// returns the first pixel left. normals: the 8-byte (nx, ny, nz, 0) entries.
int32_t rowAvx2(const uint32_t* crow, const uint32_t* wrow, uint32_t* orow, int32_t y, const SpanWords& span,
                const SunWords& sun, const ViewWords& view, const void* normals, const int32_t* norms);

// The three planes' words: rows of their own pitch in words.
struct Rows {
    const uint32_t* colour;
    const uint32_t* depth;
    uint32_t* out;
    int64_t colourPitch, depthPitch, outPitch;
};

// Lights rows y0 .. y1 - 1 of every span, each a whole number of groups of
// eight pixels, row by row across the spans in one call.
void blockAvx2(const Rows& rows, int32_t y0, int32_t y1, const SpanWords* const* spans, int32_t count,
               const SunWords& sun, const ViewWords& view, const void* normals, const int32_t* norms);
#endif

}  // namespace zun::kestavel::lighting::kernel::vec
