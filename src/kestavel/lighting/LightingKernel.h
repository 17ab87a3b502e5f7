#pragma once

// The per-pixel arithmetic of the lighting pass, shared by the sample check and
// the relighting of runs. Integer only; every product that could pass 32 bits
// is made in 64 bits, so hostile light, sun or view values never overflow.
// relightRun gives the same words four or eight pixels a step in 32 bits where
// the values are proven to fit, and falls back to litWord where they are not.
#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdint>

#include "kestavel/FrameBuffer.h"
#include "kestavel/Model.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/LightCell.h"
#include "kestavel/lighting/Sun.h"

namespace zun::kestavel::lighting::kernel {

// Raw words of a plane: rows of pitch words, w x h pixels; base null for none.
struct Plane {
    uint32_t* base = nullptr;
    int64_t pitch = 0;
    int32_t w = 0;
    int32_t h = 0;

    uint32_t* row(int32_t y) const { return base + pitch * y; }
};

inline Plane planeOf(FrameBuffer* fb) {
    Plane p;
    if (fb == nullptr) return p;
    if (SDL_Surface* s = fb->sdlSurfacePtr) {
        if (s->format->BytesPerPixel != 4 || s->pixels == nullptr) return p;
        p.base = static_cast<uint32_t*>(s->pixels);
        p.pitch = s->pitch / 4;
        p.w = s->w;
        p.h = s->h;
    } else if (!fb->pixelBuffer.empty()) {
        p.base = fb->pixelBuffer.data();
        p.pitch = fb->width;
        p.w = fb->width;
        p.h = fb->height;
    }
    return p;
}

// A normal's components 2 * channel - 256, from the decoded RGB normal.
struct NormalTerms {
    int16_t nx, ny, nz, pad;
};

// The components of every packed normal, built once from NormalMap::DECODED_NORMALS.
const std::array<NormalTerms, 65536>& normalTerms();

struct SunTerms {
    int64_t ar8, ag8, ab8;
    int64_t sx, sy, sz;
    int64_t dr, dg, db;
    int64_t shadow;

    explicit SunTerms(const Sun& sun)
        : ar8(static_cast<int64_t>(sun.ar) * 256), ag8(static_cast<int64_t>(sun.ag) * 256),
          ab8(static_cast<int64_t>(sun.ab) * 256), sx(sun.sx), sy(sun.sy), sz(sun.sz), dr(sun.dr), dg(sun.dg),
          db(sun.db), shadow(sun.shadow) {}
};

struct ViewFactors {
    int64_t ux, uy, vx, vy;
};

// What one pixel needs of a queued light. bound: the largest |a|, |b| or |c|
// that can still give an attenuation index below 90000.
struct CellLight {
    int64_t sx, sy, sz;
    int64_t r, g, b;
    int64_t rScale;
    int64_t bound;
};

// The applied lights of a cell; false for a light that can add nothing.
inline bool prepareLight(const Light& light, CellLight& out) {
    if (light.rScale <= 0) return false;  // k <= 0 then, where the dot product is 0
    out.sx = light.sx;
    out.sy = light.sy;
    out.sz = light.sz;
    out.r = light.r;
    out.g = light.g;
    out.b = light.b;
    out.rScale = light.rScale;
    // Lights share few scales: the bound of the last one is kept.
    thread_local int64_t lastScale = 0;
    thread_local int64_t lastBound = 0;
    if (light.rScale != lastScale) {
        const int64_t maxSum = ((static_cast<int64_t>(Light::MAX_RANGE_SQUARED) - 1) * 32 + 31) / light.rScale;
        int64_t bound = static_cast<int64_t>(std::sqrt(static_cast<double>(maxSum)));
        while (bound * bound > maxSum) --bound;
        while ((bound + 1) * (bound + 1) <= maxSum) ++bound;
        lastScale = light.rScale;
        lastBound = bound;
    }
    out.bound = lastBound;
    return true;
}

inline int64_t asr15(uint64_t v) { return static_cast<int64_t>(v) >> 15; }

inline int64_t factorOf(int64_t acc) {
    if (acc < 0) return 0;
    acc >>= 8;
    return acc > 255 ? 255 : acc;
}

// The lit word of colour c and depth word w at (x, y), alpha 0.
template <int NumLights>
inline uint32_t litWord(uint32_t c, uint32_t w, int32_t x, int32_t y, const SunTerms& sun, const ViewFactors& v,
                        const CellLight* lights, const NormalTerms* normals, const int32_t* norms) {
    const NormalTerms n = normals[w & Model::NORMAL_MASK];
    int64_t R = sun.ar8, G = sun.ag8, B = sun.ab8;
    const int64_t s = sun.sx * n.nx + sun.sy * n.ny + sun.sz * n.nz;
    if (s >= 256) {
        const int64_t s8 = s >> 8;
        R += sun.dr * s8;
        G += sun.dg * s8;
        B += sun.db * s8;
    }
    if (w & Model::SHADOW_MASK) {
        R = (sun.shadow * R) >> 8;
        G = (sun.shadow * G) >> 8;
        B = (sun.shadow * B) >> 8;
    }
    if constexpr (NumLights > 0) {
        const int64_t z = static_cast<int32_t>(w) >> Model::FIXED_Z_SHIFT;
        for (int i = 0; i < NumLights; ++i) {
            const CellLight& L = lights[i];
            const int64_t dx = L.sx - x;
            const int64_t dz = L.sz - z;
            // Wrapping 64-bit products: defined for any input, exact for real ones.
            const int64_t a = asr15(static_cast<uint64_t>(v.vy) * static_cast<uint64_t>(dx) -
                                    static_cast<uint64_t>(v.vx) * static_cast<uint64_t>(dz));
            const int64_t cc = asr15(static_cast<uint64_t>(v.ux) * static_cast<uint64_t>(dz) -
                                     static_cast<uint64_t>(v.uy) * static_cast<uint64_t>(dx));
            const int64_t b = L.sy - y - dz;
            if (a > L.bound || a < -L.bound || b > L.bound || b < -L.bound || cc > L.bound || cc < -L.bound)
                continue;
            const int64_t k = ((a * a + b * b + cc * cc) * L.rScale) >> 5;
            if (k > Light::MAX_RANGE_SQUARED - 1) continue;
            const int64_t d = n.nx * a + n.ny * b + n.nz * cc;
            if (d > 0) {
                const int64_t f = (d * norms[k]) >> 15;
                R += L.r * f;
                G += L.g * f;
                B += L.b * f;
            }
        }
    }
    const uint32_t fr = static_cast<uint32_t>(factorOf(R));
    const uint32_t fg = static_cast<uint32_t>(factorOf(G));
    const uint32_t fb = static_cast<uint32_t>(factorOf(B));
    return ((((c & 0xFF0000u) * fr) >> 8) & 0xFF0000u) | ((((c & 0xFF00u) * fg) >> 8) & 0xFF00u) |
           (((c & 0xFFu) * fb) >> 8);
}

// The same for a light count known only at run time (0 to 2).
inline uint32_t litWord(int32_t numLights, uint32_t c, uint32_t w, int32_t x, int32_t y, const SunTerms& sun,
                        const ViewFactors& v, const CellLight* lights, const NormalTerms* normals,
                        const int32_t* norms) {
    switch (numLights) {
        case 0:
            return litWord<0>(c, w, x, y, sun, v, lights, normals, norms);
        case 1:
            return litWord<1>(c, w, x, y, sun, v, lights, normals, norms);
        default:
            return litWord<2>(c, w, x, y, sun, v, lights, normals, norms);
    }
}

// One cell's share of a run: pixels xs .. xe - 1 with the cell's prepared lights.
struct CellSpan {
    int32_t xs = 0;
    int32_t xe = 0;
    int32_t numLights = 0;
    CellLight lights[LightCell::MAX_LIGHTS_PER_CELL];
};

// Lights rows y0 .. y1 - 1 of the spans into dst from the colour and depth
// planes (all three holding those pixels), row by row across the run. Every
// word equals litWord's; a span of at most a cell takes four pixels a step in
// 32-bit vector arithmetic when the sun's and its lights' values are proven to
// fit, litWord otherwise. Returns how many spans took the vector form.
int32_t relightRun(const Plane& colour, const Plane& depth, const Plane& dst, const CellSpan* spans, int32_t count,
                   int32_t y0, int32_t y1, const SunTerms& sun, const ViewFactors& view);

// The eight-pixel (AVX2) form is taken where the processor has it, unless
// turned off; tests turn it off to check the four-pixel form, which gives the
// same words.
void setWideVectorsAllowed(bool allowed);
bool wideVectorsActive();

// Whether the attenuation table keeps every product d x NORMS[k] of a light of
// rScale >= 32 below 2^24, which the vector path relies on.
bool attenuationFitsVectorPath();

// The applied lights of a cell copied for the kernel; returns how many.
inline int32_t prepareCell(const LightCell& cell, CellLight* out) {
    int32_t n = 0;
    for (int32_t i = 0; i < cell.numLights && i < LightCell::MAX_LIGHTS_PER_CELL; ++i) {
        const Light* light = cell.lights[static_cast<size_t>(i)];
        if (light != nullptr && prepareLight(*light, out[n])) ++n;
    }
    return n;
}

}  // namespace zun::kestavel::lighting::kernel
