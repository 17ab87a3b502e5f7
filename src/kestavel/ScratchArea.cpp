#include "kestavel/ScratchArea.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "image/Bitmap.h"
#include "kestavel/Kestavel.h"

namespace zun::kestavel {

namespace {

// Past this distance in pixels a corner leaves the rasteriser's 13-bit fixed
// point, whose saturated edges no longer follow the corners.
constexpr float FAR_OFF = 131072.0f;
// Pixels of slack around the corners' box: a pixel is drawn when its centre
// lies inside, and edges step in fixed point.
constexpr int32_t MARGIN = 2;

bool isPlain(const SDL_Surface* s) {
    return s != nullptr && s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s) && s->pixels != nullptr;
}

// Stores value in the words of r that lie on the surface.
void fillRect(SDL_Surface* s, const ScratchArea::Rect& r, uint32_t value) {
    const int32_t x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
    const int32_t x1 = std::min(r.x1, s->w), y1 = std::min(r.y1, s->h);
    if (x1 <= x0 || y1 <= y0) return;
    for (int32_t y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
        std::fill(row + x0, row + x1, value);
    }
}

int32_t clampToLimit(float v, int32_t limit) {
    return static_cast<int32_t>(std::clamp(v, 0.0f, static_cast<float>(limit)));
}

}  // namespace

bool ScratchArea::clear(zun::image::Bitmap& colour, zun::image::Bitmap& depth) {
    SDL_Surface* c = colour.sdlImagePtr;
    SDL_Surface* d = depth.sdlImagePtr;
    if (!usedFlag || !isPlain(c) || !isPlain(d) || c == d) {
        forget();
        return false;
    }
    const Known nowColour{c, c->w, c->h}, nowDepth{d, d->w, d->h};
    Rect r = area;
    if (nowColour != colourKnown || nowDepth != depthKnown) r = {0, 0, std::max(c->w, d->w), std::max(c->h, d->h)};
    fillRect(c, r, 0u);
    fillRect(d, r, Kestavel::EMPTY_DEPTH);
    colourKnown = nowColour;
    depthKnown = nowDepth;
    area = {};
    return true;
}

void ScratchArea::cover(const std::vector<std::shared_ptr<Vertex>>& vertices) {
    const int32_t w = std::max(colourKnown.w, depthKnown.w), h = std::max(colourKnown.h, depthKnown.h);
    if (w <= 0 || h <= 0) return;
    float minX = FAR_OFF, minY = FAR_OFF, maxX = -FAR_OFF, maxY = -FAR_OFF;
    bool whole = false;
    for (const auto& vp : vertices) {
        if (!vp) continue;
        const float x = vp->sx, y = vp->sy;
        // NaN fails both comparisons too.
        if (!(std::fabs(x) < FAR_OFF) || !(std::fabs(y) < FAR_OFF)) {
            whole = true;
            break;
        }
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    Rect r{0, 0, w, h};
    if (!whole) {
        if (minX > maxX) return;  // no corner
        r = {clampToLimit(std::floor(minX) - MARGIN, w), clampToLimit(std::floor(minY) - MARGIN, h),
             clampToLimit(std::ceil(maxX) + (MARGIN + 1), w), clampToLimit(std::ceil(maxY) + (MARGIN + 1), h)};
        if (r.empty()) return;
    }
    if (area.empty()) {
        area = r;
    } else {
        area = {std::min(area.x0, r.x0), std::min(area.y0, r.y0), std::max(area.x1, r.x1), std::max(area.y1, r.y1)};
    }
}

void ScratchArea::forget() {
    colourKnown = {};
    depthKnown = {};
    area = {};
}

}  // namespace zun::kestavel
