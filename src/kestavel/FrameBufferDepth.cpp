// The depth-buffered sprite blits of FrameBuffer: run-length and plain sprite
// pairs against a depth plane, floor shadows, scaled particles, the x-ray split
// forms and the plain depth-image blit. Every routine clips to the colour
// plane's clip rectangle and to every surface and image it touches.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

#include "image/Bitmap.h"
#include "image/RLEImage.h"
#include "kestavel/DepthBlitKernels.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/FrameBufferExt.h"
#include "kestavel/Model.h"
#include "sdl/SDLWrapper.h"
#include "sdl/SurfaceLock.h"
#include "tools/Convert.h"

namespace zun::kestavel {

namespace {

using namespace depthblit;
using quilmar::sdl::SDLWrapper;
using quilmar::sdl::SurfaceLock;
using zun::image::Bitmap;
using zun::image::RLEImage;

// Lock failure lines of one routine: colour plane, depth plane, then sources.
struct LockMessages {
    const char* diffuse;
    const char* depth;
    const char* source = nullptr;
    const char* sourceDepth = nullptr;
};

// Each routine family has its own message set, so a failed lock names the routine that asked for
// it. The run-length sets fill only the two plane messages because their sources are streams, not
// surfaces.
constexpr LockMessages RLE_MESSAGES{
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE lock dstDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE lock dstDepth surface failed: %s\n"};
constexpr LockMessages TRANSLUCENT_RLE_MESSAGES{
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE lock dstDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE lock dstDepth surface failed: %s\n"};
constexpr LockMessages ALPHA_RLE_MESSAGES{
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_Alpha lock dstDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_Alpha lock dstDepth surface failed: %s\n"};
constexpr LockMessages NO_RLE_MESSAGES{
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE lock dstDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE lock dstDepth surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE lock srcDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE lock srcDepth surface failed: %s\n"};
constexpr LockMessages TRANSLUCENT_NO_RLE_MESSAGES{
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE lock dstDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE lock dstDepth surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE lock srcDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE lock srcDepth surface failed: %s\n"};
constexpr LockMessages SCALED_MESSAGES{
    "zun::kestavel::FrameBuffer::nativeBlitScaledBitmapDepthBuffered lock sdlDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitScaledBitmapDepthBuffered lock sdlDepth surface failed: %s\n",
    "zun::kestavel::FrameBuffer::nativeBlitScaledBitmapDepthBuffered lock sdlBitmap surface failed: %s\n"};
// No colour-plane message is set here because the depth-image routine never touches a colour
// plane. Its only source is the depth image, which uses the source-depth slot.
constexpr LockMessages DEPTH_MAP_MESSAGES{
    nullptr, "zun::kestavel::FrameBuffer::nativeBlitDepthMap lock dstDepth surface failed: %s\n", nullptr,
    "zun::kestavel::FrameBuffer::nativeBlitDepthMap lock srcDepth surface failed: %s\n"};
// All x-ray forms share this set, tinted or not. The two x-ray plane messages are held separately
// below because LockMessages has no slots for them.
constexpr LockMessages XRAY_MESSAGES{
    "zun::kestavel::FrameBuffer::blitBitmapDepthBuffered(xRay) lock dstDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::blitBitmapDepthBuffered(xRay) lock dstDepth surface failed: %s\n",
    "zun::kestavel::FrameBuffer::blitBitmapDepthBuffered(xRay) lock srcDiffuse surface failed: %s\n",
    "zun::kestavel::FrameBuffer::blitBitmapDepthBuffered(xRay) lock srcDepth surface failed: %s\n"};
constexpr const char* XRAY_PLANE_MESSAGE =
    "zun::kestavel::FrameBuffer::blitBitmapDepthBuffered(xRay) lock xRay surface failed: %s\n";
constexpr const char* XRAY_DEPTH_MESSAGE =
    "zun::kestavel::FrameBuffer::blitBitmapDepthBuffered(xRay) lock xRayDepth surface failed: %s\n";

// A surface the blits can draw into or read words from: 32 bits per pixel and
// at least one pixel.
bool isNonEmptyWordSurface(const SDL_Surface* s) {
    // The blits index rows as 32-bit words taken from pixels and pitch. So a surface of any other
    // depth, one with no format, or one with a zero side is refused before any clip or lock is
    // tried. Every drawing routine begins with this test on each plane it writes.
    return s != nullptr && s->format != nullptr && s->format->BytesPerPixel == 4 && s->w > 0 && s->h > 0;
}

using Area = FrameBufferExt::Area;

// Word rows of a locked surface or of a plain array.
struct WordRows {
    // Start of row 0. Row y begins y * pitch bytes later, so one struct serves a surface, whose
    // pitch may exceed w * 4, and a packed array, whose pitch is exactly w * 4.
    uint8_t* base = nullptr;
    size_t pitch = 0;  // bytes
    int32_t w = 0;
    int32_t h = 0;

    // Coordinates are not checked here; callers clip first and cut cols and rows to the image
    // sizes. The byte offset is formed in size_t, so a large y times pitch is not computed in int.
    uint32_t* row(int64_t y) const { return reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * pitch); }
    uint32_t* at(int64_t x, int64_t y) const { return row(y) + x; }
};

// Reads the surface's current pixels pointer, so the result is meaningful only while the surface
// is locked. Each caller takes it after its SurfaceLock and after checking that pixels is
// non-null.
WordRows wordRowsOf(SDL_Surface* s) {
    return {static_cast<uint8_t*>(s->pixels), static_cast<size_t>(s->pitch), s->w, s->h};
}

// A plain source image held either by a surface (locked for the life of the
// object when SDL asks for it) or by a bitmap's ARGB array.
class PlainImage {
public:
    // A surface source goes through fromSurface. valid stays false when the surface is not a
    // non-empty 32-bit one or shows no pixels once locked.
    PlainImage(SDL_Surface* surface, const char* lockMessage) { fromSurface(surface, lockMessage); }
    // A bitmap with a surface is read through that surface. Without one, only an uncoded ARGB
    // array of positive size qualifies.
    PlainImage(const Bitmap& bitmap, const char* lockMessage) {
        if (bitmap.sdlImagePtr != nullptr) {
            fromSurface(bitmap.sdlImagePtr, lockMessage);
            return;
        }
        // Run-length bitmaps, native or coded, and bitmaps with no array or a non-positive side
        // give no plain words. valid stays false and the caller draws nothing.
        if (bitmap.rleImagePtr != nullptr || bitmap.isRLE || !bitmap.pixels || bitmap.width <= 0 || bitmap.height <= 0)
            return;
        // The array must hold a full width x height block, for example at least 40 words for 10 x
        // 4, because rows are addressed at y * width * 4 bytes from the start.
        if (bitmap.pixels->size() < static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) return;
        // A packed array gets a pitch of width * 4 bytes. Its data is read with no lock, since no
        // surface owns it.
        words = {reinterpret_cast<uint8_t*>(bitmap.pixels->data()), static_cast<size_t>(bitmap.width) * 4, bitmap.width,
                 bitmap.height};
        valid = true;
    }
    // Copying is deleted because the object holds the surface's lock. Callers keep it on the stack
    // or build it in place inside std::optional.
    PlainImage(const PlainImage&) = delete;
    PlainImage& operator=(const PlainImage&) = delete;
    // Releases the lock when the caller chooses, so the caller controls the unlock order. A bitmap
    // array never took a lock, so for it this does nothing.
    void unlock() {
        if (lock) lock->unlock();
    }

    WordRows words;
    bool valid = false;

private:
    // The lock is taken before pixels is looked at, since a surface that needs locking may expose
    // its pixels only while locked. If pixels is still null, the lock stays held so that unlock()
    // releases it.
    void fromSurface(SDL_Surface* surface, const char* lockMessage) {
        if (!isNonEmptyWordSurface(surface)) return;
        lock.emplace(surface, lockMessage);
        if (surface->pixels == nullptr) return;
        words = wordRowsOf(surface);
        valid = true;
    }

    // Empty for bitmap arrays. For surfaces it is held from construction until unlock() or
    // destruction.
    std::optional<SurfaceLock> lock;
};

// Whether a bitmap holds plain 32-bit words the plain members can read.
bool isPlainWords(const Bitmap& bitmap) {
    // A surface is judged by its own format; an array only needs to be uncoded and present. Size
    // and length are checked later in PlainImage, so a true result does not by itself mean
    // anything will be drawn.
    if (bitmap.sdlImagePtr != nullptr) return isNonEmptyWordSurface(bitmap.sdlImagePtr);
    return bitmap.rleImagePtr == nullptr && !bitmap.isRLE && bitmap.pixels != nullptr;
}

// The run layout of a native sprite pair: rows of the colour image, runs of
// the depth image, readable as far as both streams reach.
QUILMAR_INLINE bool rleSourceOf(const RLEImage* colour, const RLEImage* depth, RLESource& out) {
    // Shadow images are drawn only by the shadow routines, so they cannot form a colour and depth
    // pair here.
    if (colour == nullptr || depth == nullptr || colour->isShadow || depth->isShadow) return false;
    out.width = colour->w;
    // Rows are limited to the offset table so every row read has a start entry. For example, h =
    // 40 with 32 offsets gives 32 rows.
    out.height = static_cast<int32_t>(std::min<size_t>(colour->h, colour->lineOffsets.size()));
    out.offsets = colour->lineOffsets.data();
    out.depth = depth->pixels.data();
    out.colour = colour->pixels.data();
    // Colour and depth runs are read at the same stream positions, so only the prefix that both
    // streams hold is usable.
    out.length = std::min(depth->pixels.size(), colour->pixels.size());
    // The span table is taken only when it was built for the same width as the colour rows.
    // Otherwise the span fields are not set here.
    if (depth->hasSpans() && depth->w == colour->w) {
        out.spans = depth->spans.data();
        out.rowSpans = depth->rowSpans.data();
        out.spanOffsets = depth->lineOffsets.data();
        out.spanRows = static_cast<int32_t>(std::min<size_t>(depth->lineOffsets.size(), INT32_MAX));
        // The table's spans lie inside the depth stream it was built for.
        out.spansInside = colour->pixels.size() >= depth->pixels.size();
    }
    // A pair with no stream, no rows or no width is reported as unusable, so callers skip clipping
    // and locking entirely.
    return out.length > 0 && out.height > 0 && out.width > 0;
}

// The same for a pair of bitmaps: native images, or coded ARGB arrays.
bool rleSourceOf(const Bitmap& colour, const Bitmap& depth, RLESource& out) {
    // If either bitmap has a native image, both must. A mixed pair fails in the pointer overload
    // because one pointer is null, and nothing is drawn.
    if (colour.rleImagePtr != nullptr || depth.rleImagePtr != nullptr)
        return rleSourceOf(colour.rleImagePtr, depth.rleImagePtr, out);
    // A surface-backed bitmap holds no run stream, so it cannot feed the run-length path.
    if (colour.sdlImagePtr != nullptr || depth.sdlImagePtr != nullptr) return false;
    // Both bitmaps must be coded and hold arrays. Only the colour bitmap's row offsets locate
    // rows; the depth stream is read at the same positions.
    if (!colour.isRLE || !depth.isRLE || !colour.pixels || !depth.pixels || !colour.lineOffsets) return false;
    out.width = colour.width;
    // A negative height clamps to 0, which makes the final check fail.
    out.height = static_cast<int32_t>(std::min<size_t>(std::max(colour.height, 0), colour.lineOffsets->size()));
    // Signed and unsigned forms of one type may alias; a negative offset reads as
    // one past the stream and leaves its row out.
    out.offsets = reinterpret_cast<const uint32_t*>(colour.lineOffsets->data());
    out.depth = depth.pixels->data();
    out.colour = colour.pixels->data();
    out.length = std::min(depth.pixels->size(), colour.pixels->size());
    // currentSpans may give no table. The table is used only for matching widths, and its row
    // starts come from the depth bitmap's own offsets.
    if (const Bitmap::SpanTable* table = depth.currentSpans(); table != nullptr && depth.width == colour.width) {
        out.spans = table->spans.data();
        out.rowSpans = table->rowSpans.data();
        out.spanOffsets = reinterpret_cast<const uint32_t*>(depth.lineOffsets->data());
        // Clamped so a very long table still fits the int32_t field.
        out.spanRows = static_cast<int32_t>(std::min<size_t>(table->rows, INT32_MAX));
        out.spansInside = colour.pixels->size() >= depth.pixels->size();
    }
    return out.length > 0 && out.height > 0 && out.width > 0;
}

// Clips a w x h sprite at (x, y) to the colour plane's clip rectangle and both planes.
QUILMAR_INLINE bool clipSprite(SDL_Surface* dstC, SDL_Surface* dstD, int64_t x, int64_t y, int64_t w, int64_t h, Span& sx, Span& sy) {
    // The box is the colour plane's clip rectangle cut to the depth plane's full extent, so a
    // depth plane smaller than the colour plane narrows the draw. In each span, first is the plane
    // position, skip is the sprite position it matches and count is the length drawn.
    const Area box = Area::clipOf(dstC).cut(0, 0, dstD->w, dstD->h);
    // Sizes and positions are int64_t, so x + w is not formed in int32_t. An empty result on
    // either axis means nothing is locked or drawn.
    return clipSpan(x, w, box.x0, box.x1, sx) && clipSpan(y, h, box.y0, box.y1, sy);
}

// Draws a run-length sprite with one pixel rule: clip, lock colour then depth,
// walk the visible rows, unlock in the same order.
template <class Rule>
void drawRLE(SDL_Surface* dstC, SDL_Surface* dstD, int32_t x, int32_t y, const RLESource& src, const Rule& rule,
             const LockMessages& messages) {
    // Both planes are checked before clipping because clipSprite reads their sizes and clip
    // rectangle.
    if (!isNonEmptyWordSurface(dstC) || !isNonEmptyWordSurface(dstD)) return;
    Span sx, sy;
    if (!clipSprite(dstC, dstD, x, y, src.width, src.height, sx, sy)) return;
    // The colour plane is locked first and the depth plane second; every routine in this file
    // keeps that order for its planes.
    SurfaceLock lockC(dstC, messages.diffuse);
    SurfaceLock lockD(dstD, messages.depth);
    // Drawing happens only when both planes expose pixels after locking. The locks are released
    // below either way.
    if (dstC->pixels != nullptr && dstD->pixels != nullptr) {
        WordRows c = wordRowsOf(dstC), d = wordRowsOf(dstD);
        // The row window in stream columns runs from skip up to, but not including, end. For
        // example, skip 5 and count 15 give columns 5 through 19.
        uint32_t skip = static_cast<uint32_t>(sx.skip);
        uint32_t end = static_cast<uint32_t>(int64_t{sx.skip} + sx.count);
#if defined(QUILMAR_HAS_AVX2_KERNELS)
        // Only a clip 32 pixels wide or more holds stretches worth aligning;
        // narrow (cell) clips keep the plain loop.
        if (FrameBufferExt::depthBlitAVX2() && sx.count >= 32)
            rleRectAVX2<true>(src, sy.skip, sy.count, skip, end, c.at(sx.first, sy.first), c.pitch / 4,
                              d.at(sx.first, sy.first), d.pitch / 4, rule);
        else if (FrameBufferExt::depthBlitAVX2() && sx.count <= 16)
            rleCellAVX2(src, sy.skip, sy.count, skip, end, c.at(sx.first, sy.first), c.pitch / 4,
                        d.at(sx.first, sy.first), d.pitch / 4, rule);
        else if (FrameBufferExt::depthBlitAVX2())
            rleRectAVX2<false>(src, sy.skip, sy.count, skip, end, c.at(sx.first, sy.first), c.pitch / 4,
                               d.at(sx.first, sy.first), d.pitch / 4, rule);
        else
#endif
            rleRect(src, sy.skip, sy.count, skip, end, c.at(sx.first, sy.first), c.pitch / 4,
                    d.at(sx.first, sy.first), d.pitch / 4, rule);
    }
    // The locks are released colour then depth, in the order they were taken, rather than being
    // left to scope exit.
    lockC.unlock();
    lockD.unlock();
}

// Native-image form: it builds the run layout and draws only when the pair is usable, so an
// unusable pair locks nothing.
template <class Rule>
void drawRLE(SDL_Surface* dstC, SDL_Surface* dstD, int32_t x, int32_t y, const RLEImage* colour, const RLEImage* depth,
             const Rule& rule, const LockMessages& messages) {
    RLESource src;
    if (rleSourceOf(colour, depth, src)) drawRLE(dstC, dstD, x, y, src, rule, messages);
}

// Draws a plain sprite pair of bmWidth x bmHeight (cut to both images) with one
// pixel rule; the sources are locked after the planes.
template <class Rule, class Source>
void drawPlain(SDL_Surface* dstC, SDL_Surface* dstD, int32_t x, int32_t y, Source& colourSrc, Source& depthSrc,
               int32_t bmWidth, int32_t bmHeight, const Rule& rule, const LockMessages& messages) {
    // Both planes must be non-empty 32-bit surfaces before the clip reads them.
    if (!isNonEmptyWordSurface(dstC) || !isNonEmptyWordSurface(dstD)) return;
    Span sx, sy;
    // Negative sizes are taken as 0, so the clip fails at once and nothing is locked.
    if (!clipSprite(dstC, dstD, x, y, std::max(bmWidth, 0), std::max(bmHeight, 0), sx, sy)) return;
    SurfaceLock lockC(dstC, messages.diffuse);
    SurfaceLock lockD(dstD, messages.depth);
    // The sources lock after both planes, giving the order colour plane, depth plane, colour
    // source, depth source. Bitmap arrays take no lock.
    PlainImage colour(colourSrc, messages.source);
    PlainImage depth(depthSrc, messages.sourceDepth);
    // All four must be readable. When a source is invalid, the locks already taken are still
    // released below.
    if (dstC->pixels != nullptr && dstD->pixels != nullptr && colour.valid && depth.valid) {
        // Rows and columns that both images hold.
        int64_t cols = std::min<int64_t>(sx.count, std::min(colour.words.w, depth.words.w) - int64_t{sx.skip});
        // The clip only knows bmWidth x bmHeight, which may exceed what the images hold, so rows
        // are cut to the shorter image and cols to the narrower one. For example, count 20, skip 4
        // and heights 16 and 18 give min(20, 16 - 4) = 12. A zero or negative cols draws no row.
        int64_t rows = std::min<int64_t>(sy.count, std::min(colour.words.h, depth.words.h) - int64_t{sy.skip});
        WordRows c = wordRowsOf(dstC), d = wordRowsOf(dstD);
        // Each row passes plainRow the two source rows at the clipped offset and the matching
        // plane words; the rule decides each pixel.
        for (int64_t r = 0; r < rows && cols > 0; ++r)
            plainRow(colour.words.at(sx.skip, sy.skip + r), depth.words.at(sx.skip, sy.skip + r),
                     static_cast<int32_t>(cols), c.at(sx.first, sy.first + r), d.at(sx.first, sy.first + r), rule);
    }
    // The planes are released first, then the sources.
    lockC.unlock();
    lockD.unlock();
    colour.unlock();
    depth.unlock();
}

// The pixel rules of the members.
using OpaqueRLE = PixelRule<Accept::OPAQUE, DepthTest::GREATER, Paint::COPY, false, true, false>;
using OpaqueRLETinted = PixelRule<Accept::OPAQUE, DepthTest::GREATER, Paint::COPY, true, true, false>;
using OpaqueRLEReadOnly = PixelRule<Accept::OPAQUE, DepthTest::NONE, Paint::COPY, false, true, false>;
using OpaqueRLEReadOnlyTinted = PixelRule<Accept::OPAQUE, DepthTest::NONE, Paint::COPY, true, true, false>;
using OpaquePlain = PixelRule<Accept::VISIBLE, DepthTest::DIFFERENCE, Paint::COPY, false, true, true>;
using OpaquePlainTinted = PixelRule<Accept::VISIBLE, DepthTest::GREATER_EQUAL, Paint::COPY_TOP_FF, true, true, true>;
using TranslucentRLE = PixelRule<Accept::VISIBLE, DepthTest::GREATER, Paint::MIX_SOURCE_TOP_0, false, false, false>;
using TranslucentRLETinted =
    PixelRule<Accept::VISIBLE, DepthTest::GREATER, Paint::MIX_SOURCE_TOP_0, true, false, false>;
using TranslucentRLEReadOnly =
    PixelRule<Accept::VISIBLE, DepthTest::NONE, Paint::MIX_SOURCE_TOP_0, false, false, false>;
using TranslucentPlain = PixelRule<Accept::VISIBLE, DepthTest::GREATER, Paint::MIX_SOURCE_TOP_FF, false, true, true>;
using TranslucentPlainTinted =
    PixelRule<Accept::VISIBLE, DepthTest::GREATER, Paint::MIX_SOURCE_TOP_FF, true, true, true>;
using AlphaRLE = PixelRule<Accept::VISIBLE, DepthTest::GREATER_EQUAL, Paint::MIX_GLOBAL_TOP_FF, false, true, false>;

// Sets the depth shift from z0, the tint mask and the global alpha, then calls prepare last so it
// sees the final fields. Untinted rules keep mask 0, and only AlphaRLE is given an alpha other
// than 255.
template <class Rule>
Rule makeRule(int32_t z0, uint32_t mask = 0, uint32_t alpha = 255) {
    Rule rule;
    rule.zShift = zOffset(z0);
    rule.mask = mask;
    rule.alpha = alpha;
    rule.prepare();
    return rule;
}

// ---- X-ray split forms ----------------------------------------------------

// Geometry of the x-ray planes placed at (xo, yo) over this plane.
struct XRayTarget {
    WordRows colour, depth;    // this plane and its depth plane
    WordRows xColour, xDepth;  // the x-ray planes
    // Plane position (px, py) maps to x-ray position (px - xo, py - yo).
    int64_t xo = 0, yo = 0;  // where the x-ray rectangle starts
    // Cut to both x-ray surfaces, so redirected writes stay inside each one even when a surface is
    // smaller than its FrameBuffer's width or height.
    int64_t xw = 0, xh = 0;  // its size (cut to both x-ray surfaces)
    // Taken from the FrameBuffer's width, not from xw. x-ray columns left of it use uFactor, and
    // the others use vFactor.
    int32_t halfWidth = 0;   // the x-ray plane's width / 2
    // With the two factors it forms the slanted threshold zLimit + factor * (rx - halfWidth).
    int32_t zLimit = 0;
    float uFactor = 0, vFactor = 0;
};

// One pixel of an x-ray split form: it goes to the x-ray planes when it lies
// inside their rectangle and its new depth reaches the slanted limit there,
// otherwise to this plane. RLE sources need alpha 0xFF, plain ones alpha != 0.
template <bool RLE_SOURCE, bool TINT>
struct XRayRule {
    // The rule works one pixel at a time because it may move each pixel to other planes, so it
    // declares no SIMD form.
    static constexpr bool HAS_SIMD = false;
    const XRayTarget* target = nullptr;
    uint32_t zShift = 0;
    uint32_t mask = 0;
    const uint32_t* rowStart = nullptr;  // this plane's word at image column skip
    int64_t px0 = 0, py = 0;             // its plane position

    // c and d are the source colour and depth words. dc and dd point at this plane's words for the
    // pixel and may be replaced by the x-ray planes' words before the write.
    void operator()(uint32_t c, uint32_t d, uint32_t* dc, uint32_t* dd) const {
        const XRayTarget& t = *target;
        // The kernel advances dc along the row, so its distance from rowStart is the column
        // offset, and adding px0 gives the plane column. This is why a new rule is built for each
        // row.
        int64_t px = px0 + (dc - rowStart);
        // The sprite's depth field is shifted by z0. This new depth both decides the redirection
        // and is tested against the target's old depth.
        uint32_t nw = (d & DEPTH_FIELD) + zShift;
        int64_t rx = px - t.xo, ry = py - t.yo;
        // Outside the x-ray rectangle the pixel stays on this plane whatever its depth.
        if (rx >= 0 && rx < t.xw && ry >= 0 && ry < t.xh) {
            // For example, halfWidth 50 and rx 30 give offset -20 and use uFactor. With zLimit
            // 1000 and uFactor 2 the threshold is 1000 + 2 * -20 = 960, so a new depth of 960 or
            // more goes to the x-ray planes.
            int32_t offset = static_cast<int32_t>(rx) - t.halfWidth;
            float factor = offset < 0 ? t.uFactor : t.vFactor;
            if (static_cast<float>(static_cast<int32_t>(nw)) >=
                static_cast<float>(t.zLimit) + factor * static_cast<float>(offset)) {
                dc = t.xColour.at(rx, ry);
                dd = t.xDepth.at(rx, ry);
            }
        }
        uint32_t a = c >> 24;
        bool accepted = RLE_SOURCE ? a == 0xFF : a != 0;
        // old is read from the chosen target, so both the shadow test and the depth test compare
        // against the plane the pixel would land on.
        uint32_t old = *dd & DEPTH_FIELD;
        if (!accepted) {
            // A rejected pixel can still cast shadow. A shadow-flagged source pixel whose new
            // depth lies within SHADOW_DELTA of the target's, on either side, marks the target
            // word; its colour is left alone.
            int32_t diff = static_cast<int32_t>(nw - old);
            if ((d & SHADOW_BIT) && diff >= -SHADOW_DELTA && diff <= SHADOW_DELTA) *dd |= SHADOW_BIT;
            return;
        }
        // The depth test uses signed values: a smaller new depth is dropped and an equal one
        // draws. A drawn colour gets alpha 0xFF, and the depth word takes the new depth with the
        // source's low fields.
        if (static_cast<int32_t>(nw) < static_cast<int32_t>(old)) return;
        *dc = (TINT ? tint(c, mask) : c) | 0xFF000000u;
        *dd = nw | (d & LOW_FIELDS);
    }
};

// Locks the four planes (colour, depth, x-ray colour, x-ray depth) and the
// plain sources, and draws the sprite through the x-ray rule.
template <bool TINT>
void drawXRay(FrameBuffer& self, FrameBuffer& fbDepth, FrameBuffer& xRay, FrameBuffer& xRayDepth, int32_t xRayXOffset,
              int32_t xRayYOffset, int32_t x, int32_t y, int32_t z0, const Bitmap& bitmap, const Bitmap& depthMap,
              int32_t zLimit, float uFactor, float vFactor, uint32_t mask) {
    // Each FrameBuffer supplies its surface. All four must be non-empty 32-bit surfaces, or
    // nothing is locked or drawn.
    SDL_Surface* dstC = self.sdlSurfacePtr;
    SDL_Surface* dstD = fbDepth.sdlSurfacePtr;
    SDL_Surface* xC = xRay.sdlSurfacePtr;
    SDL_Surface* xD = xRayDepth.sdlSurfacePtr;
    if (!isNonEmptyWordSurface(dstC) || !isNonEmptyWordSurface(dstD) || !isNonEmptyWordSurface(xC) ||
        !isNonEmptyWordSurface(xD))
        return;
    RLESource rle;
    // The colour bitmap's isRLE picks the path. The depth map must match it, either as the other
    // half of a run-length pair or as plain words.
    bool isRLE = bitmap.isRLE;
    if (isRLE ? !rleSourceOf(bitmap, depthMap, rle) : !(isPlainWords(bitmap) && isPlainWords(depthMap))) return;
    // The clip size is the run layout's width and rows for run-length sources, and the bitmap's
    // own size otherwise.
    int64_t w = isRLE ? rle.width : bitmap.width;
    int64_t h = isRLE ? rle.height : bitmap.height;
    Span sx, sy;
    // Clipping is against this plane and its depth plane only; the x-ray rectangle is tested per
    // pixel in the rule.
    if (!clipSprite(dstC, dstD, x, y, w, h, sx, sy)) return;

    // The lock order is colour, depth, x-ray colour, x-ray depth, and then the plain sources when
    // there are any.
    SurfaceLock lockC(dstC, XRAY_MESSAGES.diffuse);
    SurfaceLock lockD(dstD, XRAY_MESSAGES.depth);
    SurfaceLock lockXC(xC, XRAY_PLANE_MESSAGE);
    SurfaceLock lockXD(xD, XRAY_DEPTH_MESSAGE);
    // These stay empty on the run-length path. emplace builds them in place, which PlainImage
    // needs because it cannot be copied.
    std::optional<PlainImage> colourSrc, depthSrc;
    if (!isRLE) {
        colourSrc.emplace(bitmap, XRAY_MESSAGES.source);
        depthSrc.emplace(depthMap, XRAY_MESSAGES.sourceDepth);
    }
    // On the plain path both sources must be valid. On the run-length path the optionals are never
    // dereferenced.
    if (dstC->pixels != nullptr && dstD->pixels != nullptr && xC->pixels != nullptr && xD->pixels != nullptr &&
        (isRLE || (colourSrc->valid && depthSrc->valid))) {
        XRayTarget target;
        target.colour = wordRowsOf(dstC);
        target.depth = wordRowsOf(dstD);
        target.xColour = wordRowsOf(xC);
        target.xDepth = wordRowsOf(xD);
        target.xo = xRayXOffset;
        target.yo = xRayYOffset;
        // Limits on x-ray coordinates: the smallest of the FrameBuffer's size and both x-ray
        // surfaces.
        target.xw = std::min({int64_t{xRay.width}, int64_t{xC->w}, int64_t{xD->w}});
        target.xh = std::min({int64_t{xRay.height}, int64_t{xC->h}, int64_t{xD->h}});
        target.halfWidth = xRay.width / 2;
        target.zLimit = zLimit;
        target.uFactor = uFactor;
        target.vFactor = vFactor;
        // Per-row counts come from the clip. For plain sources they are further cut to what both
        // images hold, as in drawPlain.
        int64_t cols = sx.count, rows = sy.count;
        if (!isRLE) {
            cols = std::min<int64_t>(cols, std::min(colourSrc->words.w, depthSrc->words.w) - int64_t{sx.skip});
            rows = std::min<int64_t>(rows, std::min(colourSrc->words.h, depthSrc->words.h) - int64_t{sy.skip});
        }
        for (int64_t r = 0; r < rows && cols > 0; ++r) {
            uint32_t* dc = target.colour.at(sx.first, sy.first + r);
            uint32_t* dd = target.depth.at(sx.first, sy.first + r);
            // Each row builds a fresh rule holding its first plane word and position, so the rule
            // can turn dc back into a plane column.
            XRayRule<true, TINT> rleRule{&target, zOffset(z0), mask, dc, sx.first, sy.first + r};
            if (isRLE) {
                // The stream column window runs from skip to end, exclusive, as in drawRLE.
                uint32_t end = static_cast<uint32_t>(int64_t{sx.skip} + sx.count);
                // rle.height never exceeds the offset table's length, and the clip keeps the row
                // index below it.
                uint64_t start = rle.offsets[sy.skip + r];
                // For example, start 100 and end 40 give 100 + 80 = 180, so a stream of 180 or
                // more takes rleRow<false>. With length 150 the row starts inside the stream and
                // takes rleRow<true>, and a start at or past length skips the row.
                if (start + 2 * uint64_t{end} <= rle.length)
                    rleRow<false>(rle.colour, rle.depth, start, rle.length, sx.skip, end, dc, dd, rleRule);
                else if (start < rle.length)
                    rleRow<true>(rle.colour, rle.depth, start, rle.length, sx.skip, end, dc, dd, rleRule);
            } else {
                // Plain sources use the rule's plain form, which accepts any non-zero source
                // alpha.
                XRayRule<false, TINT> plainRule{&target, zOffset(z0), mask, dc, sx.first, sy.first + r};
                plainRow(colourSrc->words.at(sx.skip, sy.skip + r), depthSrc->words.at(sx.skip, sy.skip + r),
                         static_cast<int32_t>(cols), dc, dd, plainRule);
            }
        }
    }
    // Release follows lock order: the four planes, then the sources that exist.
    lockC.unlock();
    lockD.unlock();
    lockXC.unlock();
    lockXD.unlock();
    if (colourSrc) colourSrc->unlock();
    if (depthSrc) depthSrc->unlock();
}

// ---- Scaled particle blit -------------------------------------------------

// Source words of a particle image: 32-bit words, or 8-bit indices through a
// 256-entry colour table.
struct DirectFetch {
    // Points at row 0 of the image. It is left null in the templates built from surfaces and
    // filled from the locked surface in scaledBlit.
    const uint8_t* base;
    size_t pitch;
    // Returns a reference so the in-place path can point straight into the source row.
    const uint32_t& at(int64_t x, int64_t y) const {
        return reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * pitch)[x];
    }
    uint32_t operator()(int64_t x, int64_t y) const { return at(x, y); }
};

struct IndexedFetch {
    const uint8_t* base;
    size_t pitch;
    const uint32_t* colours;
    // One byte per pixel looked up in a 256-entry table, so every index falls inside the table.
    uint32_t operator()(int64_t x, int64_t y) const { return colours[base[static_cast<size_t>(y) * pitch + x]]; }
};

// One particle pixel: source word s over colour word *dc, hidden where the
// depth plane's word dd is not below limit.
template <bool MMX>
QUILMAR_INLINE void scaledPixel(uint32_t s, uint32_t dd, int32_t limit, uint32_t alpha, uint32_t* dc) {
    // The level is source alpha times global alpha, shifted right by 8. For example, 255 and 128
    // give 127, while source alpha 1 with alpha 255 gives 0 and draws nothing. MMX picks
    // mixBytesMMX over mixRGB.
    uint32_t level = ((s >> 24) * alpha) >> 8;
    if (level == 0 || static_cast<int32_t>(dd & DEPTH_FIELD) >= limit) return;
    *dc = MMX ? mixBytesMMX(s, *dc, level) : mixRGB(s, *dc, level);
}

#if defined(__SSE2__)
// Four particle pixels at once, each as scaledPixel: the level and the depth
// test in 32-bit lanes, the mix on 16-bit channels, whose sums
// s * L + d * (256 - L) (or 255 - L) stay below 2^16.
template <bool MMX>
QUILMAR_INLINE void scaledPixels4(__m128i s, const uint32_t* dd, __m128i limit, __m128i alpha, uint32_t* dc) {
    const __m128i zero = _mm_setzero_si128();
    // Only the depth field of each plane word is compared, as in scaledPixel.
    const __m128i old = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dd)),
                                      _mm_set1_epi32(static_cast<int32_t>(DEPTH_FIELD)));
    // (s >> 24) * alpha fits the low 16 bits of each lane, whose high half stays 0.
    const __m128i level = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(s, 24), alpha), 8);
    // draw is all ones in lanes with a non-zero level and a plane depth below limit, using a
    // signed compare. It chooses between mixed and original words at the store.
    const __m128i draw = _mm_andnot_si128(_mm_cmpeq_epi32(level, zero), _mm_cmpgt_epi32(limit, old));
    // When no lane draws, the destination load and the mix are skipped and all four words stay as
    // they were.
    if (_mm_movemask_epi8(draw) == 0) return;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dc));
    // Each pixel's level in its four 16-bit channels, and the destination's weight.
    const __m128i pair = _mm_or_si128(level, _mm_slli_epi32(level, 16));
    const __m128i levelLo = _mm_unpacklo_epi32(pair, pair);
    const __m128i levelHi = _mm_unpackhi_epi32(pair, pair);
    // The template flag chooses the destination weight: 256 - level for MMX, 255 - level
    // otherwise.
    const __m128i whole = _mm_set1_epi16(MMX ? 256 : 255);
    const __m128i restLo = _mm_sub_epi16(whole, levelLo);
    const __m128i restHi = _mm_sub_epi16(whole, levelHi);
    // With channels at most 255, a sum s * L + d * (256 - L) is at most 255 * 256 = 65280, so the
    // 16-bit multiply-add cannot wrap.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), levelLo),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), restLo)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), levelHi),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), restHi)),
                                      8);
    // Unsigned saturating packing brings the 16-bit results back to bytes.
    __m128i mixed = _mm_packus_epi16(lo, hi);
    // The non-MMX form clears the alpha byte of the mixed words.
    if constexpr (!MMX) mixed = _mm_and_si128(mixed, _mm_set1_epi32(0x00FFFFFF));
    // Lanes that do not draw keep their original destination words.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dc), _mm_or_si128(_mm_and_si128(draw, mixed), _mm_andnot_si128(draw, d)));
}
#endif

// Columns of the visible rectangle handled at a time: one source row's samples
// for them are gathered once and serve every destination row that repeats it.
constexpr int32_t SCALED_CHUNK = 256;

// The particle kernel: nearest-neighbour steps in 8.8 fixed point over the
// visible rectangle; depth positions outside the depth plane were clipped away.
// The samples of a source row are gathered once per chunk of columns, so the
// pixels themselves only test and mix.
template <bool MMX, class Fetch>
void scaledRect(const Fetch& fetch, int64_t stepX, int64_t stepY, const Span& sx, const Span& sy, const WordRows& c,
                const WordRows& d, int64_t xBorder, int64_t yBorder, int32_t z0, uint32_t alpha) {
    // The depth limit is z0's depth shift. Plane words whose depth field is at or past it hide the
    // particle.
    const int32_t limit = static_cast<int32_t>(zOffset(z0));
    // Holds one chunk's gathered samples; n never exceeds SCALED_CHUNK.
    alignas(16) uint32_t samples[SCALED_CHUNK];
#if defined(__SSE2__)
    const __m128i limitLanes = _mm_set1_epi32(limit);
    const __m128i alphaLanes = _mm_set1_epi32(static_cast<int32_t>(alpha));
#endif
    // Columns are taken in chunks; for example, a 600-wide clip runs as 256, 256 and 88.
    for (int32_t done = 0; done < sx.count; done += SCALED_CHUNK) {
        const int32_t n = std::min(SCALED_CHUNK, sx.count - done);
        // Fixed-point source position of the chunk's first column. For example, stepX 128 at
        // column 10 gives 1280, which is source column 5.
        const int64_t firstPos = (int64_t{sx.skip} + done) * stepX;
        // Source words at their own width are read in place.
        constexpr bool DIRECT = std::is_same_v<Fetch, DirectFetch>;
        // stepX 256 means one source column per destination column, so a 32-bit source row can be
        // read where it lies, with no gathering.
        const bool inPlace = DIRECT && stepX == 256;
        // -1 matches no source row, so the first destination row always gathers.
        int64_t gathered = -1;  // the source row whose samples are held
        for (int32_t r = 0; r < sy.count; ++r) {
            // For example, with stepY 128, destination rows 0 and 1 both read source row 0, and
            // the second reuses the samples gathered for the first.
            const int64_t srcY = ((sy.skip + int64_t{r}) * stepY) >> 8;
            const uint32_t* row = samples;
            if constexpr (DIRECT) {
                // Points into the source row at the chunk's first column, whose n words lie one
                // after another.
                if (inPlace) row = &fetch.at(firstPos >> 8, srcY);
            }
            if (!inPlace && srcY != gathered) {
                int64_t pos = firstPos;
                // Nearest sample: the integer part of each 8.8 position picks the source column.
                for (int32_t k = 0; k < n; ++k, pos += stepX) samples[k] = fetch(pos >> 8, srcY);
                gathered = srcY;
            }
            uint32_t* dc = c.at(sx.first + int64_t{done}, sy.first + r);
            // The depth plane is read at the colour position plus the border offsets. drawScaled
            // cut the clip box so this position lies inside the depth plane.
            const uint32_t* dd = d.at(sx.first + xBorder + done, sy.first + r + yBorder);
            int32_t k = 0;
#if defined(__SSE2__)
            // Four pixels at a time where SSE2 is built in, then the remainder one by one.
            for (; k + 4 <= n; k += 4)
                scaledPixels4<MMX>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + k)), dd + k, limitLanes,
                                   alphaLanes, dc + k);
#endif
            for (; k < n; ++k) scaledPixel<MMX>(row[k], dd[k], limit, alpha, dc + k);
        }
    }
}

// Clips the scaled rectangle to the colour plane's clip, both planes and the
// depth plane seen through the offset; locks colour, depth, image; draws.
template <class Draw>
void drawScaled(SDL_Surface* dstC, SDL_Surface* dstD, SDL_Surface* image, int32_t x, int32_t y, int32_t scaledWidth,
                int32_t scaledHeight, int32_t alpha, int32_t xBorder, int32_t yBorder, const Draw& draw) {
    // Both planes must be non-empty 32-bit surfaces. The image surface is not checked here,
    // because the fetch decides how it is read.
    if (!isNonEmptyWordSurface(dstC) || !isNonEmptyWordSurface(dstD)) return;
    // A zero or negative alpha, width or height draws nothing.
    if (alpha < 1 || scaledWidth <= 0 || scaledHeight <= 0) return;
    // The box is cut so that a plane column px, read in the depth plane at px + xBorder, lies
    // inside it. For example, xBorder 4 with a depth plane 100 wide allows columns -4 to 95 before
    // the colour plane's own clip applies.
    const Area box = Area::clipOf(dstC).cut(-int64_t{xBorder}, -int64_t{yBorder}, dstD->w, dstD->h);
    Span sx, sy;
    if (!clipSpan(x, scaledWidth, box.x0, box.x1, sx) || !clipSpan(y, scaledHeight, box.y0, box.y1, sy))
        return;
    SurfaceLock lockC(dstC, SCALED_MESSAGES.diffuse);
    SurfaceLock lockD(dstD, SCALED_MESSAGES.depth);
    // The image is locked after both planes.
    SurfaceLock lockI(image, SCALED_MESSAGES.source);
    // The draw callback runs only when both planes expose pixels; the three locks are released
    // either way.
    if (dstC->pixels != nullptr && dstD->pixels != nullptr) draw(sx, sy, wordRowsOf(dstC), wordRowsOf(dstD));
    lockC.unlock();
    lockD.unlock();
    lockI.unlock();
}

// Runs the scaled kernel for one source of width w and height h.
template <bool MMX, class Fetch>
void scaledBlit(SDL_Surface* dstC, SDL_Surface* dstD, SDL_Surface* image, int32_t x, int32_t y, int32_t z0, int32_t w,
                int32_t h, const Fetch& fetchTemplate, int32_t scaledWidth, int32_t scaledHeight, int32_t alpha,
                int32_t xBorder, int32_t yBorder) {
    // An empty source has no words to sample, so it is refused before any lock.
    if (w <= 0 || h <= 0) return;
    // Values above 255 are held to 255; the lower bound is checked again in drawScaled.
    alpha = std::min(alpha, 255);
    drawScaled(dstC, dstD, image, x, y, scaledWidth, scaledHeight, alpha, xBorder, yBorder,
               [&](const Span& sx, const Span& sy, const WordRows& c, const WordRows& d) {
                   // The fetch is copied for each call so its base can be filled from the locked
                   // surface without changing the caller's template.
                   Fetch fetch = fetchTemplate;
                   if (image != nullptr) {
                       // A surface that shows no pixels after locking draws nothing.
                       if (image->pixels == nullptr) return;
                       fetch.base = static_cast<const uint8_t*>(image->pixels);
                   }
                   // Steps are in 8.8 fixed point. For example, w = 32 and scaledWidth = 64 give
                   // (32 << 8) / 64 = 128, half a source pixel per destination pixel.
                   int64_t stepX = (int64_t{w} << 8) / scaledWidth;
                   int64_t stepY = (int64_t{h} << 8) / scaledHeight;
                   scaledRect<MMX>(fetch, stepX, stepY, sx, sy, c, d, xBorder, yBorder, z0,
                                   static_cast<uint32_t>(alpha));
               });
}

template <bool MMX>
void nativeScaled(SDL_Surface* dstC, SDL_Surface* dstD, int32_t x, int32_t y, int32_t z0, SDL_Surface* image,
                  int32_t scaledWidth, int32_t scaledHeight, int32_t alpha, int32_t xBorder, int32_t yBorder) {
    if (image == nullptr || image->format == nullptr) return;
    // Only 32-bit images and 8-bit images with a palette are drawn; other formats return without
    // locking anything.
    if (image->format->BytesPerPixel == 4) {
        scaledBlit<MMX>(dstC, dstD, image, x, y, z0, image->w, image->h,
                        DirectFetch{nullptr, static_cast<size_t>(image->pitch)}, scaledWidth, scaledHeight, alpha,
                        xBorder, yBorder);
    } else if (image->format->BytesPerPixel == 1 && image->format->palette != nullptr) {
        // An 8-bit surface: its palette colours, opaque, as SDLWrapper::getImagePixel reads them.
        std::array<uint32_t, 256> colours{};
        // Palette entries past ncolors stay 0. Their zero alpha gives level 0, so such indices
        // never draw.
        const SDL_Palette* palette = image->format->palette;
        for (int i = 0; i < std::min(palette->ncolors, 256); ++i) {
            const SDL_Color& col = palette->colors[i];
            colours[i] = 0xFF000000u | uint32_t{col.r} << 16 | uint32_t{col.g} << 8 | col.b;
        }
        scaledBlit<MMX>(dstC, dstD, image, x, y, z0, image->w, image->h,
                        IndexedFetch{nullptr, static_cast<size_t>(image->pitch), colours.data()}, scaledWidth,
                        scaledHeight, alpha, xBorder, yBorder);
    }
}

// ---- Floor shadows and depth images -------------------------------------------

// Sets the in-shadow bit under the shadowed runs of a shadow stream where the
// plane's depth field is at most (z0 + row) << 21.
void shadowRect(const int8_t* stream, size_t length, const uint32_t* offsets, const Span& sx, const Span& sy,
                const WordRows& d, int32_t z0) {
    // The clipped window in sprite columns runs from skip to end, exclusive.
    uint64_t skip = static_cast<uint64_t>(sx.skip);
    uint64_t end = skip + static_cast<uint64_t>(sx.count);
    for (int32_t r = 0; r < sy.count; ++r) {
        uint32_t row = static_cast<uint32_t>(sy.skip + r);
        // The limit rises by one z step per sprite row, so later rows accept larger depth values.
        int32_t limit = static_cast<int32_t>((static_cast<uint32_t>(z0) + row) << Z_SHIFT);
        uint32_t* dd = d.at(sx.first, sy.first + r);
        // Each row starts at its own offset. Callers limit the row count to the offset table, and
        // the clip keeps the row index below it.
        size_t i = offsets[row];
        uint64_t c = 0;
        // The walk stops at the window's end or at the stream's end, whichever comes first.
        while (c < end && i < length) {
            int32_t run = stream[i++];
            if (run == 0) break;  // a corrupt run: the row ends here
            uint64_t from = c;
            // Runs count pixels: positive ones are shadowed and negative ones skipped. For
            // example, runs -3 and +4 with skip 2 and end 6 move c to 3, then cover 3 to 7, cut to
            // 3 to 6. Plane words 1 to 3 of the row are tested.
            c += static_cast<uint64_t>(run < 0 ? -run : run);
            if (run < 0) continue;
            uint64_t a = std::max(from, skip), b = std::min(c, end);
            for (uint64_t k = a; k < b; ++k) {
                uint32_t& word = dd[k - skip];
                // Only words whose signed depth field is at or below the limit are marked; other
                // words keep their shadow bit as it was.
                if (static_cast<int32_t>(word & DEPTH_FIELD) <= limit) word |= SHADOW_BIT;
            }
        }
    }
}

void drawShadow(SDL_Surface* dstD, int32_t x0, int32_t y0, int32_t z0, int32_t w, int32_t h, const int8_t* stream,
                size_t length, const uint32_t* offsets) {
    // Only the depth plane must be a non-empty 32-bit surface, and an empty stream draws nothing.
    if (!isNonEmptyWordSurface(dstD) || length == 0) return;
    Span sx, sy;
    // Only the depth plane is involved, so the clip box is its own clip rectangle.
    const Area box = Area::clipOf(dstD);
    if (!clipSpan(x0, w, box.x0, box.x1, sx) || !clipSpan(y0, h, box.y0, box.y1, sy)) return;
    // Shadow locks report failure with the opaque run-length routine's depth-plane message.
    SurfaceLock lock(dstD, RLE_MESSAGES.depth);
    if (dstD->pixels != nullptr) shadowRect(stream, length, offsets, sx, sy, wordRowsOf(dstD), z0);
    lock.unlock();
}

// Writes a plain depth image: pixels with a normal store (z0 << 21) + d, shadow
// pixels without one mark plane words that are not behind them.
struct DepthMapRule {
    static constexpr bool HAS_SIMD = false;
    uint32_t zShift = 0;
    // Pixels whose NORMAL_MASK bits equal this value do not overwrite the plane word.
    uint32_t noNormal = 0;
    void operator()(uint32_t /*unused*/, uint32_t d, uint32_t* /*unused*/, uint32_t* dd) const {
        // A pixel with a normal overwrites the plane word, low fields included, with its depth
        // raised by zShift. There is no depth test on this path.
        if ((d & Model::NORMAL_MASK) != noNormal) {
            *dd = d + zShift;
        } else if (d & SHADOW_BIT) {
            uint32_t nw = (d & DEPTH_FIELD) + zShift;
            if (static_cast<int32_t>(nw) <= static_cast<int32_t>(*dd & DEPTH_FIELD)) *dd |= SHADOW_BIT;
        }
    }
};

template <class Source>
void drawDepthMap(SDL_Surface* dstD, int32_t x, int32_t y, int32_t z0, Source& source, int32_t bmWidth,
                  int32_t bmHeight) {
    // Only the depth plane matters, so its own clip rectangle is the box, and negative sizes clamp
    // to 0.
    if (!isNonEmptyWordSurface(dstD)) return;
    Span sx, sy;
    const Area box = Area::clipOf(dstD);
    if (!clipSpan(x, std::max(bmWidth, 0), box.x0, box.x1, sx) ||
        !clipSpan(y, std::max(bmHeight, 0), box.y0, box.y1, sy))
        return;
    SurfaceLock lock(dstD, DEPTH_MAP_MESSAGES.depth);
    // The image is locked after the plane, with the routine's source-depth message.
    PlainImage image(source, DEPTH_MAP_MESSAGES.sourceDepth);
    if (dstD->pixels != nullptr && image.valid) {
        // Columns and rows are cut to what the image holds, as in drawPlain; a zero or negative
        // cols draws no row.
        int64_t cols = std::min<int64_t>(sx.count, image.words.w - int64_t{sx.skip});
        int64_t rows = std::min<int64_t>(sy.count, image.words.h - int64_t{sy.skip});
        // zShift from z0 and the no-normal value stay fixed for the whole image.
        DepthMapRule rule{zOffset(z0), Model::NO_NORMAL()};
        WordRows d = wordRowsOf(dstD);
        for (int64_t r = 0; r < rows && cols > 0; ++r) {
            const uint32_t* src = image.words.at(sx.skip, sy.skip + r);
            // The same source row serves as colour and depth, and the same plane word as both
            // targets, because DepthMapRule reads only d and writes only dd.
            plainRow(src, src, static_cast<int32_t>(cols), d.at(sx.first, sy.first + r), d.at(sx.first, sy.first + r),
                     rule);
        }
    }
    lock.unlock();
    // The plane is unlocked before the image.
    image.unlock();
}

}  // namespace

// ---- Entry points -------------------------------------------------------------

void FrameBuffer::blitDepthMap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t z0) {
    // Only surfaces and uncoded arrays can serve as depth images; coded bitmaps are ignored.
    if (!isPlainWords(bitmap)) return;
    // Surface-backed bitmaps go through the surface routine, which runs the same drawDepthMap with
    // the surface as its source.
    if (bitmap.sdlImagePtr != nullptr) {
        nativeBlitDepthMap(sdlSurfacePtr, x, y, z0, bitmap.sdlImagePtr, bitmap.width, bitmap.height);
        return;
    }
    // The bitmap itself is the source; PlainImage reads its array and checks its length.
    drawDepthMap(sdlSurfacePtr, x, y, z0, bitmap, bitmap.width, bitmap.height);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0, const Bitmap& bitmap,
                                          const Bitmap& depthMap) {
    // The colour bitmap's coding picks the worker, and the depth map is expected to be coded the
    // same way.
    if (bitmap.isRLE)
        blitBitmapDepthBuffered_RLE(fbDepth, x, y, z0, bitmap, depthMap);
    else
        blitBitmapDepthBuffered_noRLE(fbDepth, x, y, z0, bitmap, depthMap);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay, FrameBuffer& xRayDepth,
                                          int32_t xRayXOffset, int32_t xRayYOffset, int32_t x, int32_t y, int32_t z0,
                                          const Bitmap& bitmap, const Bitmap& depthMap, int32_t zLimit, float uFactor,
                                          float vFactor) {
    // Untinted x-ray form: drawXRay with mask 0, through the rule form that leaves the colour
    // untinted.
    drawXRay<false>(*this, fbDepth, xRay, xRayDepth, xRayXOffset, xRayYOffset, x, y, z0, bitmap, depthMap, zLimit,
                    uFactor, vFactor, 0);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                     const Bitmap& bitmap, const Bitmap& depthMap) {
    if (bitmap.isRLE)
        blitBitmapDepthBuffered_Translucent_RLE(fbDepth, x, y, z0, bitmap, depthMap);
    else
        blitBitmapDepthBuffered_Translucent_noRLE(fbDepth, x, y, z0, bitmap, depthMap);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay, FrameBuffer& xRayDepth,
                                                     int32_t xRayXOffset, int32_t xRayYOffset, int32_t x, int32_t y,
                                                     int32_t z0, const Bitmap& bitmap, const Bitmap& depthMap,
                                                     int32_t zLimit, float uFactor, float vFactor) {
    drawXRay<false>(*this, fbDepth, xRay, xRayDepth, xRayXOffset, xRayYOffset, x, y, z0, bitmap, depthMap, zLimit,
                    uFactor, vFactor, 0);
}

void FrameBuffer::blitShadowMapDepthBuffered(int32_t x0, int32_t y0, int32_t z0, const Bitmap& shadowMap) {
    // Native shadow images go to the surface routine, which checks isShadow.
    if (shadowMap.rleImagePtr != nullptr) {
        nativeBlitShadowMapDepthBuffered(sdlSurfacePtr, x0, y0, z0, shadowMap.rleImagePtr);
        return;
    }
    // A shadow bitmap coded in memory (encodeShadow): indices and byte row starts.
    if (shadowMap.sdlImagePtr != nullptr || !shadowMap.isRLE || !shadowMap.indices || !shadowMap.lineOffsets) return;
    // Rows are held to the offset table so every row drawn has a start. A negative height gives 0
    // rows, and the clip then draws nothing.
    int32_t rows = static_cast<int32_t>(std::min<size_t>(std::max(shadowMap.height, 0), shadowMap.lineOffsets->size()));
    drawShadow(sdlSurfacePtr, x0, y0, z0, shadowMap.width, rows,
               reinterpret_cast<const int8_t*>(shadowMap.indices->data()), shadowMap.indices->size(),
               reinterpret_cast<const uint32_t*>(shadowMap.lineOffsets->data()));
}

void FrameBuffer::blitBitmapDepthBuffered_RLE_ZReadOnly(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                        const Bitmap& bitmap, const Bitmap& depthMap) {
    // The surface-level path needs both images native. Any other pair goes through rleSourceOf,
    // which refuses a mixed pair.
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.rleImagePtr,
                                                    depthMap.rleImagePtr);
        return;
    }
    RLESource src;
    // Coded arrays are drawn with a rule whose DepthTest is NONE, the same rule the native path
    // uses.
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src, makeRule<OpaqueRLEReadOnly>(z0), RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE_ZReadOnly(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                        const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask) {
    // Same split as the untinted read-only form, with the mask passed on to the tinted rule.
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.rleImagePtr,
                                                    depthMap.rleImagePtr, mask);
        return;
    }
    RLESource src;
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src, makeRule<OpaqueRLEReadOnlyTinted>(z0, mask),
                RLE_MESSAGES);
}

void FrameBuffer::blitScaledBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                const Bitmap& bitmap, int32_t scaledWidth, int32_t scaledHeight,
                                                float alphaF, int32_t depth_xOffset, int32_t depth_yOffset) {
    // alphaF is scaled to 0 to 255 and rounded. For example, 0.5 gives 127.5 + 0.5 = 128.
    int32_t alpha = zun::tools::Convert::toInt(static_cast<double>(alphaF * 255.0f) + 0.5);
    // Nothing is drawn for alpha below 1 or a non-positive scaled size; this is checked before any
    // format test.
    if (alpha < 1 || scaledWidth <= 0 || scaledHeight <= 0) return;
    alpha = std::min(alpha, 255);
    // A surface asks SDLWrapper. A bitmap without a surface counts as indexed when it has indices
    // but no ARGB array.
    bool indexed = bitmap.sdlImagePtr != nullptr ? SDLWrapper::isIndexedImage(bitmap.sdlImagePtr)
                                                 : (bitmap.pixels == nullptr && bitmap.indices != nullptr);
    if (indexed) {
        blitScaledBitmapDepthBuffered_Indexed(fbDepth, x, y, z0, bitmap, scaledWidth, scaledHeight, alpha,
                                              depth_xOffset, depth_yOffset);
        return;
    }
    if (bitmap.sdlImagePtr != nullptr) {
        // HAS_MMX picks the mixing form. In the four-lane path the MMX form weighs the destination
        // by 256 - level and keeps the mixed alpha byte; the other uses 255 - level and clears it.
        if (SDLWrapper::HAS_MMX())
            nativeBlitScaledBitmapDepthBuffered_MMX(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.sdlImagePtr,
                                                    scaledWidth, scaledHeight, alpha, depth_xOffset, depth_yOffset);
        else
            nativeBlitScaledBitmapDepthBuffered(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.sdlImagePtr,
                                                scaledWidth, scaledHeight, alpha, depth_xOffset, depth_yOffset);
        return;
    }
    // A plain ARGB array held by the bitmap.
    if (bitmap.rleImagePtr != nullptr || bitmap.isRLE || !bitmap.pixels) return;
    // The array must hold width x height words, so every fetch stays inside it.
    if (bitmap.pixels->size() < static_cast<size_t>(std::max(bitmap.width, 0)) * std::max(bitmap.height, 0)) return;
    // The pitch is width * 4 bytes. With no surface, scaledBlit keeps this base instead of taking
    // one from a lock.
    DirectFetch fetch{reinterpret_cast<const uint8_t*>(bitmap.pixels->data()), static_cast<size_t>(bitmap.width) * 4};
    if (SDLWrapper::HAS_MMX())
        scaledBlit<true>(sdlSurfacePtr, fbDepth.sdlSurfacePtr, nullptr, x, y, z0, bitmap.width, bitmap.height, fetch,
                         scaledWidth, scaledHeight, alpha, depth_xOffset, depth_yOffset);
    else
        scaledBlit<false>(sdlSurfacePtr, fbDepth.sdlSurfacePtr, nullptr, x, y, z0, bitmap.width, bitmap.height, fetch,
                          scaledWidth, scaledHeight, alpha, depth_xOffset, depth_yOffset);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(FrameBuffer& fbDepth, int32_t x, int32_t y,
                                                                    int32_t z0, const Bitmap& bitmap,
                                                                    const Bitmap& depthMap) {
    // Native pairs go to the surface routine. Other pairs go through rleSourceOf with the
    // read-only translucent rule, whose DepthTest is NONE.
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0,
                                                                bitmap.rleImagePtr, depthMap.rleImagePtr);
        return;
    }
    RLESource src;
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src, makeRule<TranslucentRLEReadOnly>(z0),
                TRANSLUCENT_RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0, const Bitmap& bitmap,
                                          const Bitmap& depthMap, uint32_t mask) {
    // Tinted dispatch: the colour bitmap's coding picks the worker, and the mask travels with it.
    if (bitmap.isRLE)
        blitBitmapDepthBuffered_RLE(fbDepth, x, y, z0, bitmap, depthMap, mask);
    else
        blitBitmapDepthBuffered_noRLE(fbDepth, x, y, z0, bitmap, depthMap, mask);
}

void FrameBuffer::blitBitmapDepthBuffered_Alpha(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                const Bitmap& bitmap, const Bitmap& depthMap, int32_t alpha) {
    if (bitmap.isRLE) blitBitmapDepthBuffered_RLE_Alpha(fbDepth, x, y, z0, bitmap, depthMap, alpha);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                     const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask) {
    // Tinted translucent dispatch, split on the colour bitmap's coding like the untinted one.
    if (bitmap.isRLE)
        blitBitmapDepthBuffered_Translucent_RLE(fbDepth, x, y, z0, bitmap, depthMap, mask);
    else
        blitBitmapDepthBuffered_Translucent_noRLE(fbDepth, x, y, z0, bitmap, depthMap, mask);
}

void FrameBuffer::blitBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay, FrameBuffer& xRayDepth,
                                          int32_t xRayXOffset, int32_t xRayYOffset, int32_t x, int32_t y, int32_t z0,
                                          const Bitmap& bitmap, const Bitmap& depthMap, int32_t zLimit, float uFactor,
                                          float vFactor, uint32_t mask) {
    // Tinted x-ray form: drawXRay with the rule form that applies the mask to each drawn colour.
    drawXRay<true>(*this, fbDepth, xRay, xRayDepth, xRayXOffset, xRayYOffset, x, y, z0, bitmap, depthMap, zLimit,
                   uFactor, vFactor, mask);
}

void FrameBuffer::blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay, FrameBuffer& xRayDepth,
                                                     int32_t xRayXOffset, int32_t xRayYOffset, int32_t x, int32_t y,
                                                     int32_t z0, const Bitmap& bitmap, const Bitmap& depthMap,
                                                     int32_t zLimit, float uFactor, float vFactor, uint32_t mask) {
    drawXRay<true>(*this, fbDepth, xRay, xRayDepth, xRayXOffset, xRayYOffset, x, y, z0, bitmap, depthMap, zLimit,
                   uFactor, vFactor, mask);
}

// ---- Workers ------------------------------------------------------------------

void FrameBuffer::blitBitmapDepthBuffered_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                              const Bitmap& bitmap, const Bitmap& depthMap) {
    // A native pair goes to the surface routine. A pair with only one native image falls through
    // to rleSourceOf, which refuses it.
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_RLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.rleImagePtr,
                                          depthMap.rleImagePtr);
        return;
    }
    RLESource src;
    // Coded arrays are drawn with the same rule the native path builds, once rleSourceOf finds the
    // pair usable.
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src, makeRule<OpaqueRLE>(z0), RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                              const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask) {
    // Same split as the untinted form, with the mask passed to the tinted rule.
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_RLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.rleImagePtr,
                                          depthMap.rleImagePtr, mask);
        return;
    }
    RLESource src;
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src, makeRule<OpaqueRLETinted>(z0, mask), RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                const Bitmap& bitmap, const Bitmap& depthMap) {
    // Both must be plain words. A mix of surface and array is allowed and goes to drawPlain, which
    // reads each side through PlainImage.
    if (!isPlainWords(bitmap) || !isPlainWords(depthMap)) return;
    // Two surfaces use the surface routine. The bitmap's stated size sets the clip size, and
    // drawPlain also cuts to each surface's real size.
    if (bitmap.sdlImagePtr != nullptr && depthMap.sdlImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_noRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.sdlImagePtr,
                                            depthMap.sdlImagePtr, bitmap.width, bitmap.height);
        return;
    }
    drawPlain(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, bitmap, depthMap, bitmap.width, bitmap.height,
              makeRule<OpaquePlain>(z0), NO_RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask) {
    // Same checks and split as the untinted form; the tinted rule uses GREATER_EQUAL and paints
    // with COPY_TOP_FF.
    if (!isPlainWords(bitmap) || !isPlainWords(depthMap)) return;
    if (bitmap.sdlImagePtr != nullptr && depthMap.sdlImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_noRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.sdlImagePtr,
                                            depthMap.sdlImagePtr, bitmap.width, bitmap.height, mask);
        return;
    }
    drawPlain(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, bitmap, depthMap, bitmap.width, bitmap.height,
              makeRule<OpaquePlainTinted>(z0, mask), NO_RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                          const Bitmap& bitmap, const Bitmap& depthMap) {
    // Native pairs go to the surface routine; coded arrays go through rleSourceOf with the
    // translucent rule, which uses a GREATER depth test.
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_Translucent_RLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0,
                                                      bitmap.rleImagePtr, depthMap.rleImagePtr);
        return;
    }
    RLESource src;
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src, makeRule<TranslucentRLE>(z0),
                TRANSLUCENT_RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                          const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask) {
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_Translucent_RLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0,
                                                      bitmap.rleImagePtr, depthMap.rleImagePtr, mask);
        return;
    }
    RLESource src;
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src, makeRule<TranslucentRLETinted>(z0, mask),
                TRANSLUCENT_RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                            const Bitmap& bitmap, const Bitmap& depthMap) {
    // Same source checks as the opaque plain form, but with the translucent rule and its message
    // set.
    if (!isPlainWords(bitmap) || !isPlainWords(depthMap)) return;
    if (bitmap.sdlImagePtr != nullptr && depthMap.sdlImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_Translucent_noRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0,
                                                        bitmap.sdlImagePtr, depthMap.sdlImagePtr, bitmap.width,
                                                        bitmap.height);
        return;
    }
    drawPlain(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, bitmap, depthMap, bitmap.width, bitmap.height,
              makeRule<TranslucentPlain>(z0), TRANSLUCENT_NO_RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_Translucent_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                            const Bitmap& bitmap, const Bitmap& depthMap,
                                                            uint32_t mask) {
    // Tinted translucent plain form, with the same checks and split as the untinted one.
    if (!isPlainWords(bitmap) || !isPlainWords(depthMap)) return;
    if (bitmap.sdlImagePtr != nullptr && depthMap.sdlImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_Translucent_noRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0,
                                                        bitmap.sdlImagePtr, depthMap.sdlImagePtr, bitmap.width,
                                                        bitmap.height, mask);
        return;
    }
    drawPlain(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, bitmap, depthMap, bitmap.width, bitmap.height,
              makeRule<TranslucentPlainTinted>(z0, mask), TRANSLUCENT_NO_RLE_MESSAGES);
}

void FrameBuffer::blitBitmapDepthBuffered_RLE_Alpha(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                    const Bitmap& bitmap, const Bitmap& depthMap, int32_t alpha) {
    // Native pairs go to the surface routine, which clamps alpha the same way this path does.
    if (bitmap.rleImagePtr != nullptr && depthMap.rleImagePtr != nullptr) {
        nativeBlitBitmapDepthBuffered_RLE_Alpha(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.rleImagePtr,
                                                depthMap.rleImagePtr, alpha);
        return;
    }
    RLESource src;
    if (rleSourceOf(bitmap, depthMap, src))
        drawRLE(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, src,
                makeRule<AlphaRLE>(z0, 0, static_cast<uint32_t>(std::clamp(alpha, 0, 255))), ALPHA_RLE_MESSAGES);
}

void FrameBuffer::blitScaledBitmapDepthBuffered_Indexed(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                        const Bitmap& bitmap, int32_t scaledWidth, int32_t scaledHeight,
                                                        int32_t alpha, int32_t depth_xOffset, int32_t depth_yOffset) {
    // A surface-backed bitmap goes to nativeScaled, which reads 32-bit surfaces directly and 8-bit
    // ones through their palette.
    if (bitmap.sdlImagePtr != nullptr) {
        if (SDLWrapper::HAS_MMX())
            nativeScaled<true>(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.sdlImagePtr, scaledWidth,
                               scaledHeight, alpha, depth_xOffset, depth_yOffset);
        else
            nativeScaled<false>(sdlSurfacePtr, fbDepth.sdlSurfacePtr, x, y, z0, bitmap.sdlImagePtr, scaledWidth,
                                scaledHeight, alpha, depth_xOffset, depth_yOffset);
        return;
    }
    // Plain indices of the bitmap through its palette.
    if (bitmap.isRLE || !bitmap.indices || !bitmap.palette) return;
    // One index per pixel, so width x height bytes are needed.
    if (bitmap.indices->size() < static_cast<size_t>(std::max(bitmap.width, 0)) * std::max(bitmap.height, 0)) return;
    std::array<uint32_t, 256> colours{};
    // Up to 256 palette colours are copied. The rest stay 0, whose zero alpha draws nothing.
    std::copy_n(bitmap.palette->begin(), std::min<size_t>(bitmap.palette->size(), 256), colours.begin());
    // The pitch is width bytes, one index per pixel.
    IndexedFetch fetch{bitmap.indices->data(), static_cast<size_t>(bitmap.width), colours.data()};
    if (SDLWrapper::HAS_MMX())
        scaledBlit<true>(sdlSurfacePtr, fbDepth.sdlSurfacePtr, nullptr, x, y, z0, bitmap.width, bitmap.height, fetch,
                         scaledWidth, scaledHeight, alpha, depth_xOffset, depth_yOffset);
    else
        scaledBlit<false>(sdlSurfacePtr, fbDepth.sdlSurfacePtr, nullptr, x, y, z0, bitmap.width, bitmap.height, fetch,
                          scaledWidth, scaledHeight, alpha, depth_xOffset, depth_yOffset);
}

// ---- Surface-level routines -------------------------------------------------

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x, int32_t y,
                                                    int32_t z0, const RLEImage* rleDiffuse, const RLEImage* rleDepth) {
    // The surface-level forms take raw planes and images. The Bitmap workers forward native pairs
    // here, and rleSourceOf does the usability checks.
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth, makeRule<OpaqueRLE>(z0), RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x, int32_t y,
                                                    int32_t z0, const RLEImage* rleDiffuse, const RLEImage* rleDepth,
                                                    uint32_t mask) {
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth, makeRule<OpaqueRLETinted>(z0, mask), RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                              int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                              const RLEImage* rleDepth) {
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth, makeRule<OpaqueRLEReadOnly>(z0), RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                              int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                              const RLEImage* rleDepth, uint32_t mask) {
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth, makeRule<OpaqueRLEReadOnlyTinted>(z0, mask), RLE_MESSAGES);
}

// bmWidth x bmHeight only sets the clip size; drawPlain also cuts to each source surface's real
// size.
void FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                      int32_t y, int32_t z0, SDL_Surface* diffuse, SDL_Surface* depth,
                                                      int32_t bmWidth, int32_t bmHeight) {
    drawPlain(fbDiffuse, fbDepth, x, y, diffuse, depth, bmWidth, bmHeight, makeRule<OpaquePlain>(z0), NO_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                      int32_t y, int32_t z0, SDL_Surface* diffuse, SDL_Surface* depth,
                                                      int32_t bmWidth, int32_t bmHeight, uint32_t mask) {
    drawPlain(fbDiffuse, fbDepth, x, y, diffuse, depth, bmWidth, bmHeight, makeRule<OpaquePlainTinted>(z0, mask),
              NO_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                                int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                                const RLEImage* rleDepth) {
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth, makeRule<TranslucentRLE>(z0), TRANSLUCENT_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                                int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                                const RLEImage* rleDepth, uint32_t mask) {
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth, makeRule<TranslucentRLETinted>(z0, mask),
            TRANSLUCENT_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                                          int32_t x, int32_t y, int32_t z0,
                                                                          const RLEImage* rleDiffuse,
                                                                          const RLEImage* rleDepth) {
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth, makeRule<TranslucentRLEReadOnly>(z0),
            TRANSLUCENT_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                                  int32_t x, int32_t y, int32_t z0,
                                                                  SDL_Surface* diffuse, SDL_Surface* depth,
                                                                  int32_t bmWidth, int32_t bmHeight) {
    drawPlain(fbDiffuse, fbDepth, x, y, diffuse, depth, bmWidth, bmHeight, makeRule<TranslucentPlain>(z0),
              TRANSLUCENT_NO_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                                  int32_t x, int32_t y, int32_t z0,
                                                                  SDL_Surface* diffuse, SDL_Surface* depth,
                                                                  int32_t bmWidth, int32_t bmHeight, uint32_t mask) {
    drawPlain(fbDiffuse, fbDepth, x, y, diffuse, depth, bmWidth, bmHeight, makeRule<TranslucentPlainTinted>(z0, mask),
              TRANSLUCENT_NO_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_Alpha(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                          int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                          const RLEImage* rleDepth, int32_t alpha) {
    // Alpha is clamped to 0 to 255 and stored in the rule; the mask stays 0.
    drawRLE(fbDiffuse, fbDepth, x, y, rleDiffuse, rleDepth,
            makeRule<AlphaRLE>(z0, 0, static_cast<uint32_t>(std::clamp(alpha, 0, 255))), ALPHA_RLE_MESSAGES);
}

void FrameBuffer::nativeBlitScaledBitmapDepthBuffered(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                      int32_t y, int32_t z0, SDL_Surface* bitmap, int32_t scaledWidth,
                                                      int32_t scaledHeight, int32_t alpha, int32_t xBorder,
                                                      int32_t yBorder) {
    // The non-MMX weighting of the scaled kernel for a raw surface.
    nativeScaled<false>(fbDiffuse, fbDepth, x, y, z0, bitmap, scaledWidth, scaledHeight, alpha, xBorder, yBorder);
}

void FrameBuffer::nativeBlitScaledBitmapDepthBuffered_MMX(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                          int32_t y, int32_t z0, SDL_Surface* bitmap,
                                                          int32_t scaledWidth, int32_t scaledHeight, int32_t alpha,
                                                          int32_t xBorder, int32_t yBorder) {
    // The MMX weighting of the scaled kernel for a raw surface.
    nativeScaled<true>(fbDiffuse, fbDepth, x, y, z0, bitmap, scaledWidth, scaledHeight, alpha, xBorder, yBorder);
}

void FrameBuffer::nativeBlitShadowMapDepthBuffered(SDL_Surface* fbDepth, int32_t x0, int32_t y0, int32_t z0,
                                                   const RLEImage* rleShadow) {
    // Only shadow images carry the shadow stream; any other image is ignored.
    if (rleShadow == nullptr || !rleShadow->isShadow) return;
    // Rows are limited to the offset table so each drawn row has a start entry.
    int32_t rows = static_cast<int32_t>(std::min<size_t>(rleShadow->h, rleShadow->lineOffsets.size()));
    drawShadow(fbDepth, x0, y0, z0, rleShadow->w, rows, rleShadow->shadowPixels.data(), rleShadow->shadowPixels.size(),
               rleShadow->lineOffsets.data());
}

void FrameBuffer::nativeBlitDepthMap(SDL_Surface* fbDepth, int32_t x, int32_t y, int32_t z0, SDL_Surface* depth,
                                     int32_t bmWidth, int32_t bmHeight) {
    // A surface source goes through the same drawDepthMap as bitmap arrays, and PlainImage locks
    // it after the plane.
    drawDepthMap(fbDepth, x, y, z0, depth, bmWidth, bmHeight);
}

}  // namespace zun::kestavel
