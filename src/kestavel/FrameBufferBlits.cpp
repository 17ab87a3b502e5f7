// The 2D drawing of FrameBuffer: bitmap blits by storage form and transparency
// mode, and text in bitmap fonts.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "image/RLEImage.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/FrameBufferExt.h"
#include "sdl/SDLWrapperExt.h"
#include "sdl/SurfaceLock.h"
#include "tools/FunctionName.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace zun::kestavel {

using quilmar::sdl::SDLWrapperExt;
using quilmar::sdl::SurfaceLock;
using zun::image::Bitmap;
using zun::tools::FunctionName;
using zun::tools::Logger;

namespace {

// Red, green and blue as (s * k + d * (255 - k)) >> 8 for k in 0..255, red and
// blue side by side in one product (no channel exceeds 16 bits); top byte 0.
inline uint32_t mix(uint32_t s, uint32_t d, uint32_t k) {
    const uint32_t ik = 255u - k;
    const uint32_t rb = (((s & 0xFF00FFu) * k + (d & 0xFF00FFu) * ik) >> 8) & 0xFF00FFu;
    const uint32_t g = (((s & 0xFF00u) * k + (d & 0xFF00u) * ik) >> 8) & 0xFF00u;
    return rb | g;
}

// The pixel rules of the in-memory members: the new word from d, the plane's
// word, and s, the source colour; c is the global alpha (0..255). Every rule
// returns a word, so that the row loops store unconditionally and vectorise.
struct Solid {
    uint32_t operator()(uint32_t, uint32_t s) const { return s & 0xFFFFFFu; }
};
struct SolidAlpha {
    uint32_t c;
    uint32_t operator()(uint32_t d, uint32_t s) const { return mix(s, d, c) | 0xFF000000u; }
};
struct Transparent {
    uint32_t operator()(uint32_t d, uint32_t s) const { return (s >> 24) != 0 ? s & 0xFFFFFFu : d; }
};
struct TransparentAlpha {
    uint32_t c;
    uint32_t operator()(uint32_t d, uint32_t s) const { return (s >> 24) != 0 ? mix(s, d, c) : d; }
};
struct Translucent {
    uint32_t operator()(uint32_t d, uint32_t s) const {
        const uint32_t a = s >> 24;
        return a != 0 ? mix(s, d, a) | 0xFF000000u : d;
    }
};
struct TranslucentAlpha {
    uint32_t c;
    uint32_t operator()(uint32_t d, uint32_t s) const {
        const uint32_t w = c * (s >> 24);
        return w > 255u ? mix(s, d, w >> 8) | 0xFF000000u : d;
    }
};

uint32_t globalAlpha(int32_t alpha) { return static_cast<uint32_t>(std::clamp(alpha, 0, 255)); }

using Area = FrameBufferExt::Area;

// The visible part of a w x h image placed at (x, y): image columns
// [u0, u1) and rows [v0, v1) land inside the plane's clip rectangle and surface.
struct Visible {
    int32_t u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

bool clipToPlane(const FrameBuffer& fb, const SDL_Surface* s, int32_t x, int32_t y, int32_t w, int32_t h,
                 Visible& out) {
    const Area a = Area{fb.clipLeft, fb.clipTop, fb.clipRight, fb.clipBottom}.cut(0, 0, s->w, s->h).cut(x, y, w, h);
    if (a.empty()) return false;
    out = {static_cast<int32_t>(int64_t{a.x0} - x), static_cast<int32_t>(int64_t{a.y0} - y),
           static_cast<int32_t>(int64_t{a.x1} - x), static_cast<int32_t>(int64_t{a.y1} - y)};
    return true;
}

// The 256 colours of an index array; entries the palette lacks are 0 (transparent black).
std::array<uint32_t, 256> fullPalette(const Bitmap::Palette& palette) {
    std::array<uint32_t, 256> colors{};
    if (palette) std::copy_n(palette->begin(), std::min<size_t>(palette->size(), 256), colors.begin());
    return colors;
}

// Draws n words of a plain ARGB row; the image never lies in the plane's
// memory. Four words per step, which the compiler turns into vector code.
template <typename Op>
inline void drawPlainRow(uint32_t* __restrict d, const uint32_t* __restrict s, int64_t n, Op op) {
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t d0 = d[i], d1 = d[i + 1], d2 = d[i + 2], d3 = d[i + 3];
        const uint32_t s0 = s[i], s1 = s[i + 1], s2 = s[i + 2], s3 = s[i + 3];
        d[i] = op(d0, s0);
        d[i + 1] = op(d1, s1);
        d[i + 2] = op(d2, s2);
        d[i + 3] = op(d3, s3);
    }
    for (; i < n; ++i) d[i] = op(d[i], s[i]);
}

// Draws one coded row into d (the plane row at the image's column u0): the
// stream from index i passes u0 pixels (a transparent run may cross the left
// edge), then draws until n pixels are covered. A zero word is followed by a
// run count; a stream that ends early or a count of 0 ends the row.
template <typename Word, typename Colour, typename Op>
inline void drawCodedRow(uint32_t* d, const Word* stream, size_t length, size_t i, int64_t u0, int64_t n, Colour colour,
                         Op op) {
    int64_t pos = -u0;
    while (pos < 0) {
        if (i >= length) return;
        const Word word = stream[i++];
        if (word != 0) {
            ++pos;
            continue;
        }
        if (i >= length || stream[i] == 0) return;
        pos += static_cast<int64_t>(stream[i++]);
    }
    while (pos < n && i < length) {
        const Word word = stream[i++];
        if (word != 0) {
            d[pos] = op(d[pos], colour(word));
            ++pos;
            continue;
        }
        if (i >= length || stream[i] == 0) return;
        pos += static_cast<int64_t>(stream[i++]);
    }
}

// Draws an image held in memory with the pixel rule op, clipped to the plane:
// a native run-length image, an ARGB array (plain or coded) or, with indexed
// set or without pixels, an index array over its palette (plain or coded).
// A failed lock and a short pixel array are logged under the calling routine's name.
template <typename Op>
void blitMemory(FrameBuffer& fb, int32_t x, int32_t y, const Bitmap& bitmap, Op op, bool indexed,
                const zun::tools::CallerPlace& caller = zun::tools::CallerPlace::current()) {
    SDL_Surface* dst = fb.sdlSurfacePtr;
    if (dst == nullptr || dst->format->BytesPerPixel != 4) return;
    const zun::image::RLEImage* rle = indexed ? nullptr : bitmap.rleImagePtr;
    if (rle != nullptr && rle->isShadow) return;  // a shadow stream holds no colours
    const int32_t w = rle != nullptr ? rle->w : bitmap.width;
    const int32_t h = rle != nullptr ? rle->h : bitmap.height;
    Visible v;
    if (!clipToPlane(fb, dst, x, y, w, h, v)) return;
    const int64_t n = v.u1 - v.u0;
    const size_t area = static_cast<size_t>(w) * static_cast<size_t>(h);

    auto rowStart = [](const auto& offsets, int32_t row, size_t length) -> int64_t {
        if (static_cast<size_t>(row) >= offsets.size()) return -1;
        const int64_t start = static_cast<int64_t>(offsets[row]);
        return start >= 0 && static_cast<size_t>(start) < length ? start : -1;
    };
    auto argb = [](uint32_t word) { return word; };

    // The line is made only for a surface that needs locking (the planes never do).
    const std::string lockFailure =
        SDL_MUSTLOCK(dst) ? FunctionName::of(caller) + " lock screen surface failed: %s\n" : std::string();
    SurfaceLock lock(dst, lockFailure.c_str());
    if (rle != nullptr) {
        const size_t length = rle->pixels.size();
        for (int32_t r = v.v0; r < v.v1; ++r) {
            const int64_t start = rowStart(rle->lineOffsets, r, length);
            if (start < 0) continue;
            drawCodedRow(FrameBufferExt::rowOf(dst, y + r) + x + v.u0, rle->pixels.data(), length,
                         static_cast<size_t>(start), v.u0, n, argb, op);
        }
        return;
    }
    if (!indexed && bitmap.pixels) {
        const std::vector<uint32_t>& pixels = *bitmap.pixels;
        if (bitmap.isRLE) {
            if (!bitmap.lineOffsets) return;
            for (int32_t r = v.v0; r < v.v1; ++r) {
                const int64_t start = rowStart(*bitmap.lineOffsets, r, pixels.size());
                if (start < 0) continue;
                drawCodedRow(FrameBufferExt::rowOf(dst, y + r) + x + v.u0, pixels.data(), pixels.size(),
                             static_cast<size_t>(start), v.u0, n, argb, op);
            }
            return;
        }
        if (pixels.size() < area) {
            Logger::println(FunctionName::of(caller) + ": " + bitmap.name + " holds fewer pixels than " +
                                std::to_string(w) + " x " + std::to_string(h),
                            Logger::ERROR);
            return;
        }
        for (int32_t r = v.v0; r < v.v1; ++r) {
            drawPlainRow(FrameBufferExt::rowOf(dst, y + r) + x + v.u0,
                         pixels.data() + static_cast<size_t>(r) * w + v.u0, n, op);
        }
        return;
    }
    if (!bitmap.indices) return;
    const std::vector<uint8_t>& indices = *bitmap.indices;
    const std::array<uint32_t, 256> palette = fullPalette(bitmap.palette);
    auto colour = [&palette](uint8_t index) { return palette[index]; };
    if (bitmap.isRLE) {
        if (!bitmap.lineOffsets) return;
        for (int32_t r = v.v0; r < v.v1; ++r) {
            const int64_t start = rowStart(*bitmap.lineOffsets, r, indices.size());
            if (start < 0) continue;
            drawCodedRow(FrameBufferExt::rowOf(dst, y + r) + x + v.u0, indices.data(), indices.size(),
                         static_cast<size_t>(start), v.u0, n, colour, op);
        }
        return;
    }
    if (indices.size() < area) {
        Logger::println(FunctionName::of(caller) + ": " + bitmap.name + " holds fewer indices than " +
                            std::to_string(w) + " x " + std::to_string(h),
                        Logger::ERROR);
        return;
    }
    for (int32_t r = v.v0; r < v.v1; ++r) {
        uint32_t* d = FrameBufferExt::rowOf(dst, y + r) + x + v.u0;
        const uint8_t* s = indices.data() + static_cast<size_t>(r) * w + v.u0;
        for (int64_t i = 0; i < n; ++i) d[i] = op(d[i], palette[s[i]]);
    }
}

// Whether a non-indexed member hands the bitmap to its Indexed twin: it holds
// palette indices instead of a pixel array.
bool heldAsIndices(const Bitmap& bitmap) { return bitmap.rleImagePtr == nullptr && !bitmap.pixels; }

// A glyph of an 8-bit sheet drawn into a 32-bit plane, optionally with the
// outline map; the glyph rectangle is cut to the sheet (and map) and to the
// plane's clip rectangle, so nothing outside either surface is read or written.
template <bool WithOutline>
void drawGlyph(SDL_Surface* dst, SDL_Surface* src, SDL_Surface* mod, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
               int32_t xDst, int32_t yDst, uint32_t color) {
    if (dst == nullptr || src == nullptr || (WithOutline && mod == nullptr)) return;
    if (dst->format->BytesPerPixel != 4 || src->format->BytesPerPixel != 1) return;
    if (WithOutline && mod->format->BytesPerPixel != 1) return;
    int32_t srcW = src->w, srcH = src->h;
    if (WithOutline) {
        srcW = std::min(srcW, mod->w);
        srcH = std::min(srcH, mod->h);
    }
    // The columns and rows of the glyph that the sheet holds, then their place cut to the clip rectangle.
    const int64_t s0 = std::max<int64_t>(0, -int64_t{xSrc}), s1 = std::min<int64_t>(w, int64_t{srcW} - xSrc);
    const int64_t t0 = std::max<int64_t>(0, -int64_t{ySrc}), t1 = std::min<int64_t>(h, int64_t{srcH} - ySrc);
    const Area drawn = Area::clipOf(dst).cut(xDst + s0, yDst + t0, s1 - s0, t1 - t0);
    if (drawn.empty()) return;
    const int64_t u0 = int64_t{drawn.x0} - xDst, u1 = int64_t{drawn.x1} - xDst;
    const int64_t v0 = int64_t{drawn.y0} - yDst, v1 = int64_t{drawn.y1} - yDst;

    SurfaceLock dstLock(dst, "zun::kestavel::FrameBuffer::nativeDrawChar lock screen surface failed: %s\n");
    SurfaceLock srcLock(src, "zun::kestavel::FrameBuffer::nativeDrawChar lock chars surface failed: %s\n");
    SurfaceLock modLock(WithOutline ? mod : nullptr,
                        "zun::kestavel::FrameBuffer::nativeDrawChar lock mods surface failed: %s\n");
    const SDL_Palette* palette = src->format->palette;
    const SDL_Color* colors = palette != nullptr ? palette->colors : nullptr;
    const int32_t ncolors = palette != nullptr ? palette->ncolors : 0;
    const uint32_t a = color >> 24;
    const uint32_t shade = (a * 255u) >> 8;
    for (int64_t v = v0; v < v1; ++v) {
        uint32_t* d = FrameBufferExt::rowOf(dst, static_cast<int32_t>(yDst + v)) + xDst;
        const uint8_t* s = static_cast<const uint8_t*>(src->pixels) + (ySrc + v) * src->pitch + xSrc;
        const uint8_t* m =
            WithOutline ? static_cast<const uint8_t*>(mod->pixels) + (ySrc + v) * mod->pitch + xSrc : nullptr;
        for (int64_t u = u0; u < u1; ++u) {
            const uint8_t index = s[u];
            const uint32_t r = index < ncolors ? colors[index].r : 0u;
            const uint32_t g = index < ncolors ? colors[index].g : 0u;
            if (r == 255u && g == 0u) {
                if (WithOutline && m[u] != 0 && shade != 0) d[u] = mix(0u, d[u], shade) | (d[u] & 0xFF000000u);
                continue;
            }
            const uint32_t k = (a * r) >> 8;
            if (k != 0) d[u] = mix(color, d[u], k) | (d[u] & 0xFF000000u);
        }
    }
    dstLock.unlock();
    srcLock.unlock();
    modLock.unlock();
}

// Whether SDL would copy the bitmap's words unchanged: 32-bit surfaces of one
// layout, the source without colour key or per-surface alpha.
bool plainWordCopy(const SDL_Surface* dst, const SDL_Surface* bitmap) {
    const SDL_PixelFormat* a = bitmap->format;
    const SDL_PixelFormat* b = dst->format;
    return a != nullptr && b != nullptr && a->BytesPerPixel == 4 && b->BytesPerPixel == 4 && a->Rmask == b->Rmask &&
           a->Gmask == b->Gmask && a->Bmask == b->Bmask && a->Amask == b->Amask &&
           (bitmap->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY)) == 0;
}

// The rows [u0, u1) x [v0, v1) of bitmap copied to (x + u, y + v) of dst, cut
// to dst's clip rectangle as SDL cuts them, under the locks SDL asks for. False,
// with nothing done, when a lock fails or a surface has no pixels.
bool copyWordRows(SDL_Surface* dst, int64_t x, int64_t y, SDL_Surface* bitmap, int64_t u0, int64_t v0, int64_t u1,
                  int64_t v1) {
    const Area a = Area::clipOf(dst).cut(x + u0, y + v0, u1 - u0, v1 - v0);
    if (a.empty()) return true;
    u0 = a.x0 - x;
    v0 = a.y0 - y;
    u1 = a.x1 - x;
    v1 = a.y1 - y;
    const bool lockSrc = SDL_MUSTLOCK(bitmap), lockDst = SDL_MUSTLOCK(dst);
    if (lockSrc && SDL_LockSurface(bitmap) < 0) return false;
    if (lockDst && SDL_LockSurface(dst) < 0) {
        if (lockSrc) SDL_UnlockSurface(bitmap);
        return false;
    }
    const bool done = bitmap->pixels != nullptr && dst->pixels != nullptr;
    if (done) {
        const size_t bytes = static_cast<size_t>(u1 - u0) * 4;
        for (int64_t v = v0; v < v1; ++v)
            std::memcpy(static_cast<uint8_t*>(dst->pixels) + (y + v) * dst->pitch + (x + u0) * 4,
                        static_cast<const uint8_t*>(bitmap->pixels) + v * bitmap->pitch + u0 * 4, bytes);
    }
    if (lockDst) SDL_UnlockSurface(dst);
    if (lockSrc) SDL_UnlockSurface(bitmap);
    return done;
}

// Blit of the w x h rectangle at (0, 0) of bitmap to (x, y) of dst. The
// rectangle is first cut to dst in 32 bits, so that SDL's 16-bit rectangles
// never wrap; SDL then clips to dst's clip rectangle. A plain copy between
// surfaces of one layout is done row by row instead.
void surfaceBlit(SDL_Surface* dst, int32_t x, int32_t y, SDL_Surface* bitmap, int32_t w, int32_t h) {
    const Area a = Area{0, 0, dst->w, dst->h}.cut(x, y, std::min(w, bitmap->w), std::min(h, bitmap->h));
    if (a.empty()) return;
    const int64_t u0 = int64_t{a.x0} - x, v0 = int64_t{a.y0} - y, u1 = int64_t{a.x1} - x, v1 = int64_t{a.y1} - y;
    if (bitmap != dst && plainWordCopy(dst, bitmap) && copyWordRows(dst, x, y, bitmap, u0, v0, u1, v1)) return;
    SDL_Rect source{static_cast<Sint16>(u0), static_cast<Sint16>(v0), static_cast<Uint16>(u1 - u0),
                    static_cast<Uint16>(v1 - v0)};
    SDL_Rect target{static_cast<Sint16>(x + u0), static_cast<Sint16>(y + v0), 0, 0};
    if (SDL_UpperBlit(bitmap, &source, dst, &target) < 0) {
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::FrameBuffer::nativeBlitSolidBitmap() failed: %s",
                               SDL_GetError());
    }
}

}  // namespace

// ---- blitBitmap and its members ---------------------------------------------

void FrameBuffer::blitBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    if (x >= clipRight || y >= clipBottom || int64_t{x} + bitmap.width < clipLeft ||
        int64_t{y} + bitmap.height < clipTop) {
        return;
    }
    alpha = static_cast<int32_t>(globalAlpha(alpha));
    // Images over a surface are left to SDL's blitter, which applies their own
    // colour key or alpha channel whatever the mode.
    if (bitmap.sdlImagePtr != nullptr) {
        if (alpha == 255) {
            blitSolidBitmap(x, y, bitmap);
        } else {
            blitSolidBitmap(x, y, bitmap, alpha);
        }
        return;
    }
    const bool coded = bitmap.isRLE;
    switch (bitmap.transparency) {
        case Bitmap::TRANS_COLOR_KEY:
            if (alpha == 255) {
                coded ? blitTransparentRLEBitmap(x, y, bitmap) : blitTransparentBitmap(x, y, bitmap);
            } else {
                coded ? blitTransparentRLEAlphaBitmap(x, y, bitmap, alpha)
                      : blitTransparentAlphaBitmap(x, y, bitmap, alpha);
            }
            break;
        case Bitmap::TRANS_ALPHA:
            if (alpha == 255) {
                coded ? blitTranslucentRLEBitmap(x, y, bitmap) : blitTranslucentBitmap(x, y, bitmap);
            } else {
                coded ? blitTranslucentRLEAlphaBitmap(x, y, bitmap, alpha)
                      : blitTranslucentAlphaBitmap(x, y, bitmap, alpha);
            }
            break;
        default:
            if (alpha == 255) {
                blitSolidBitmap(x, y, bitmap);
            } else {
                blitSolidBitmap(x, y, bitmap, alpha);
            }
            break;
    }
}

void FrameBuffer::blitSolidBitmap(int32_t x, int32_t y, const Bitmap& bitmap) {
    if (bitmap.sdlImagePtr != nullptr) {
        nativeBlitSolidBitmap(sdlSurfacePtr, x, y, bitmap.sdlImagePtr, bitmap.width, bitmap.height);
    } else if (heldAsIndices(bitmap)) {
        blitSolidBitmapIndexed(x, y, bitmap);
    } else {
        blitMemory(*this, x, y, bitmap, Solid{}, false);
    }
}

void FrameBuffer::blitSolidBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    const uint32_t c = globalAlpha(alpha);
    if (bitmap.sdlImagePtr != nullptr) {
        if (c == 0) {
            nativeBlitSolidBitmap(sdlSurfacePtr, x, y, bitmap.sdlImagePtr, bitmap.width, bitmap.height);
        } else {
            nativeBlitSolidBitmap(sdlSurfacePtr, x, y, bitmap.sdlImagePtr, static_cast<int32_t>(c), bitmap.width,
                                  bitmap.height);
        }
    } else if (heldAsIndices(bitmap)) {
        blitSolidBitmapIndexed(x, y, bitmap, alpha);
    } else if (c == 0) {
        blitMemory(*this, x, y, bitmap, Solid{}, false);
    } else {
        blitMemory(*this, x, y, bitmap, SolidAlpha{c}, false);
    }
}

void FrameBuffer::blitSolidBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap) {
    blitMemory(*this, x, y, bitmap, Solid{}, true);
}

void FrameBuffer::blitSolidBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    const uint32_t c = globalAlpha(alpha);
    if (c == 0) {
        blitMemory(*this, x, y, bitmap, Solid{}, true);
    } else {
        blitMemory(*this, x, y, bitmap, SolidAlpha{c}, true);
    }
}

void FrameBuffer::blitTransparentBitmap(int32_t x, int32_t y, const Bitmap& bitmap) {
    if (heldAsIndices(bitmap)) return blitTransparentBitmapIndexed(x, y, bitmap);
    blitMemory(*this, x, y, bitmap, Transparent{}, false);
}

void FrameBuffer::blitTransparentBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap) {
    blitMemory(*this, x, y, bitmap, Transparent{}, true);
}

void FrameBuffer::blitTransparentRLEBitmap(int32_t x, int32_t y, const Bitmap& bitmap) {
    if (heldAsIndices(bitmap)) return blitTransparentRLEBitmapIndexed(x, y, bitmap);
    blitMemory(*this, x, y, bitmap, Transparent{}, false);
}

void FrameBuffer::blitTransparentRLEBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap) {
    blitMemory(*this, x, y, bitmap, Transparent{}, true);
}

void FrameBuffer::blitTransparentAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    if (heldAsIndices(bitmap)) return blitTransparentAlphaBitmapIndexed(x, y, bitmap, alpha);
    blitMemory(*this, x, y, bitmap, TransparentAlpha{globalAlpha(alpha)}, false);
}

void FrameBuffer::blitTransparentAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    blitMemory(*this, x, y, bitmap, TransparentAlpha{globalAlpha(alpha)}, true);
}

void FrameBuffer::blitTransparentRLEAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    if (heldAsIndices(bitmap)) return blitTransparentRLEAlphaBitmapIndexed(x, y, bitmap, alpha);
    blitMemory(*this, x, y, bitmap, TransparentAlpha{globalAlpha(alpha)}, false);
}

void FrameBuffer::blitTransparentRLEAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    blitMemory(*this, x, y, bitmap, TransparentAlpha{globalAlpha(alpha)}, true);
}

void FrameBuffer::blitTranslucentBitmap(int32_t x, int32_t y, const Bitmap& bitmap) {
    if (heldAsIndices(bitmap)) return blitTranslucentBitmapIndexed(x, y, bitmap);
    blitMemory(*this, x, y, bitmap, Translucent{}, false);
}

void FrameBuffer::blitTranslucentBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap) {
    blitMemory(*this, x, y, bitmap, Translucent{}, true);
}

void FrameBuffer::blitTranslucentRLEBitmap(int32_t x, int32_t y, const Bitmap& bitmap) {
    if (heldAsIndices(bitmap)) return blitTranslucentRLEBitmapIndexed(x, y, bitmap);
    blitMemory(*this, x, y, bitmap, Translucent{}, false);
}

void FrameBuffer::blitTranslucentRLEBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap) {
    blitMemory(*this, x, y, bitmap, Translucent{}, true);
}

void FrameBuffer::blitTranslucentAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    if (heldAsIndices(bitmap)) return blitTranslucentAlphaBitmapIndexed(x, y, bitmap, alpha);
    blitMemory(*this, x, y, bitmap, TranslucentAlpha{globalAlpha(alpha)}, false);
}

void FrameBuffer::blitTranslucentAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    blitMemory(*this, x, y, bitmap, TranslucentAlpha{globalAlpha(alpha)}, true);
}

void FrameBuffer::blitTranslucentRLEAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    if (heldAsIndices(bitmap)) return blitTranslucentRLEAlphaBitmapIndexed(x, y, bitmap, alpha);
    blitMemory(*this, x, y, bitmap, TranslucentAlpha{globalAlpha(alpha)}, false);
}

void FrameBuffer::blitTranslucentRLEAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha) {
    blitMemory(*this, x, y, bitmap, TranslucentAlpha{globalAlpha(alpha)}, true);
}

// ---- Text -----------------------------------------------------------------

void FrameBuffer::drawString(const zun::gui::KWFont& font, const std::string& text, int32_t x0, int32_t y0,
                             uint32_t color) {
    const size_t length = zun::tools::Utf8::length(text);
    drawString(font, text, 0, static_cast<int32_t>(std::min<size_t>(length, INT32_MAX)), x0, y0, color);
}

void FrameBuffer::drawString(const zun::gui::KWFont& font, const std::string& text, int32_t offset, int32_t size,
                             int32_t x0, int32_t y0, uint32_t color) {
    if (font.bitmap == nullptr || size <= 0) return;
    const int64_t h = font.getLineHeight();
    const bool outlined = font.modBitmap != nullptr && font.modBitmap->sdlImagePtr != nullptr;
    const int64_t end = int64_t{offset} + size;
    size_t pos = 0;
    int64_t x = x0;
    for (int64_t index = 0; index < end && pos < text.size(); ++index) {
        const char32_t ch = zun::tools::Utf8::decode(text, pos);
        if (index < offset) continue;
        const int32_t w = font.getWidth(ch);
        if (w <= 0) continue;  // no glyph: nothing drawn, the pen stays
        if (x + w >= clipRight || y0 + h >= clipBottom || x < clipLeft || y0 < clipTop) return;
        if (outlined) {
            drawChar(*font.bitmap, *font.modBitmap, font.getXOffset(ch), font.getYOffset(ch), w,
                     static_cast<int32_t>(h), static_cast<int32_t>(x), y0, color);
            x += w - 1;  // outlined glyphs overlap by one column
        } else {
            drawChar(*font.bitmap, font.getXOffset(ch), font.getYOffset(ch), w, static_cast<int32_t>(h),
                     static_cast<int32_t>(x), y0, color);
            x += w;
        }
    }
}

void FrameBuffer::drawChar(const Bitmap& bitmap, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h, int32_t xDst,
                           int32_t yDst, uint32_t color) {
    nativeDrawChar(sdlSurfacePtr, bitmap.sdlImagePtr, xSrc, ySrc, w, h, xDst, yDst, color);
}

void FrameBuffer::drawChar(const Bitmap& bitmap, const Bitmap& modmap, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                           int32_t xDst, int32_t yDst, uint32_t color) {
    nativeDrawChar(sdlSurfacePtr, bitmap.sdlImagePtr, modmap.sdlImagePtr, xSrc, ySrc, w, h, xDst, yDst, color);
}

// ---- Surface-level routines -------------------------------------------------

void FrameBuffer::nativeBlitSolidBitmap(SDL_Surface* dst, int32_t x, int32_t y, SDL_Surface* bitmap, int32_t w,
                                        int32_t h) {
    if (dst == nullptr || bitmap == nullptr) return;
    surfaceBlit(dst, x, y, bitmap, w, h);
}

void FrameBuffer::nativeBlitSolidBitmap(SDL_Surface* dst, int32_t x, int32_t y, SDL_Surface* bitmap, int32_t alpha,
                                        int32_t w, int32_t h) {
    if (dst == nullptr || bitmap == nullptr) return;
    // The per-surface alpha stays on the surface for later blits of the same image.
    SDL_SetAlpha(bitmap, SDL_SRCALPHA, static_cast<Uint8>(globalAlpha(alpha)));
    surfaceBlit(dst, x, y, bitmap, w, h);
}

void FrameBuffer::nativeDrawChar(SDL_Surface* dst, SDL_Surface* src, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                                 int32_t xDst, int32_t yDst, uint32_t color) {
    drawGlyph<false>(dst, src, nullptr, xSrc, ySrc, w, h, xDst, yDst, color);
}

void FrameBuffer::nativeDrawChar(SDL_Surface* dst, SDL_Surface* src, SDL_Surface* mod, int32_t xSrc, int32_t ySrc,
                                 int32_t w, int32_t h, int32_t xDst, int32_t yDst, uint32_t color) {
    drawGlyph<true>(dst, src, mod, xSrc, ySrc, w, h, xDst, yDst, color);
}

}  // namespace zun::kestavel
