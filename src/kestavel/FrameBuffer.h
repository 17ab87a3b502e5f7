#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct SDL_Surface;

namespace zun::image {
class Bitmap;
struct RLEImage;
}  // namespace zun::image

namespace zun::gui {
class KWFont;
}

namespace zun::kestavel {

// One raster plane of 32-bit words over an SDL surface: a colour plane (ARGB),
// a depth plane (depth words) or the window. Holds the clip rectangle, the
// dirty-region grid of 16x16 cells and the occlusion grid, and draws every
// primitive of the engine and the toolkit. Pixel work is done by the class-wide
// native* routines on raw surface rows; each clips to its surface whatever the
// arguments. The plane keeps its surface for its whole life.
class FrameBuffer {
public:
    using Bitmap = zun::image::Bitmap;
    using RLEImage = zun::image::RLEImage;

    // Grid cells are 2^4 = 16 pixels square.
    static constexpr int32_t GRID_BASE = 4;
    static constexpr int32_t GRID_SIZE = 16;
    static constexpr int32_t GRID_MASK = 15;
    // The margin the engine keeps around its planes.
    static constexpr int32_t BORDER_BASE = 5;
    static constexpr int32_t BORDER_SIZE = 32;
    static constexpr int32_t BORDER_MASK = 31;
    // Depth tolerance of the shadow marking of the plain-image depth blits.
    static constexpr int32_t MAX_Z_SHADOW_DELTA = 0x580000;
    // 16-bit values per block of the occlusion grid.
    static constexpr int32_t OCC_DATA_SIZE = 19;

    // Light cells relit in the current frame (the map resets it, the lighting adds to it).
    static inline int32_t cellUpdates = 0;
    // Counts the writes to any plane that may land outside the frame's dirty
    // cells and are not noted by area (scrolls, whole-plane clears, the x-ray
    // view turning on or off); the light grid keeps its clean cells' checks
    // only while it stands.
    static inline uint64_t outsideWrites = 0;
    // A block of cells, columns c0 .. c1 - 1 and rows r0 .. r1 - 1.
    struct CellArea {
        int32_t c0, r0, c1, r1;
    };
    // The most areas a plane holds between two passes of its light grid; past
    // that they are counted in outsideWrites instead.
    static constexpr size_t MAX_OUTSIDE_AREAS = 64;
    // Notes that pixels x0 .. x1 - 1, y0 .. y1 - 1 of this plane may have been
    // written outside the frame's dirty cells: the light grid over the plane
    // reads the cells under them afresh at its next pass.
    void noteOutsideWrite(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        const int64_t left = std::max<int64_t>(x0, 0), right = std::min<int64_t>(x1, width);
        const int64_t top = std::max<int64_t>(y0, 0), bottom = std::min<int64_t>(y1, height);
        if (left >= right || top >= bottom) return;
        if (outsideAreas.size() >= MAX_OUTSIDE_AREAS) {
            ++outsideWrites;
            outsideAreas.clear();
        }
        outsideAreas.push_back(CellArea{static_cast<int32_t>(left >> GRID_BASE), static_cast<int32_t>(top >> GRID_BASE),
                                        static_cast<int32_t>((right - 1) >> GRID_BASE) + 1,
                                        static_cast<int32_t>((bottom - 1) >> GRID_BASE) + 1});
    }
    // The areas noted since the light grid over the plane last took them.
    std::vector<CellArea> outsideAreas;

    // ---- Construction ------------------------------------------------------

    // A plane over a new software surface in the display's format.
    FrameBuffer(int32_t width, int32_t height, int32_t depth);
    // A plane over the given surface (the screen buffer passes the display);
    // null makes it allocate pixelBuffer instead. The surface is not freed.
    FrameBuffer(int32_t width, int32_t height, int32_t depth, SDL_Surface* sdlSurfacePtr);
    // Frees the surface only when the plane created it.
    virtual ~FrameBuffer();
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // ---- Virtual operations, in slot order ---------------------------------

    // Dirty-region and occlusion grids.
    virtual void clearDirtyRegions();
    virtual void clearOcclusionData();
    // Raises value 1 (largest depth) of the grid blocks under the rectangle to maxZ.
    virtual void updateOccData_MaxZ(int32_t x0, int32_t y0, int32_t w, int32_t h, int16_t maxZ);
    // Whether the cell holding (x, y) is dirty; false outside the grid. Asked
    // for every cell of the plane several times a frame, so it is inline.
    bool isRegionDirty(int32_t x, int32_t y) const {
        if (x < 0 || y < 0 || (x >> 9) >= dirtyRegionsWidth || (y >> GRID_BASE) >= dirtyRegionsHeight) return false;
        const uint32_t cx = static_cast<uint32_t>(x) >> GRID_BASE;
        const uint32_t cy = static_cast<uint32_t>(y) >> GRID_BASE;
        return (dirtyRegions[(cx >> 5) + cy * static_cast<uint32_t>(dirtyRegionsWidth)] &
                (0x80000000u >> (cx & 31))) != 0;
    }
    // Marks every cell the rectangle touches (partly covered cells included).
    virtual void markDirtyRegion(int32_t x0, int32_t y0, int32_t w, int32_t h);
    // Outlines in red, on this plane, every cell that is dirty in fb (debugging aid).
    virtual void drawDirtyRegions(const FrameBuffer& fb);
    // Prints the grid on standard output, "#" dirty, "-" clean (debugging aid).
    virtual void dumpDirtyRegions() const;

    // Clip rectangle (right and bottom exclusive), mirrored on the surface.
    virtual void resetClipRect();
    // The component's visible rectangle (getMinX, getMinY, getMaxX, getMaxY).
    template <typename Component>
    void setClipRect(const Component& comp) {
        setClipRect(comp.getMinX(), comp.getMinY(), comp.getMaxX(), comp.getMaxY());
    }
    template <typename Component>
    void setClipRect(const Component* comp) {
        setClipRect(*comp);
    }
    virtual void setClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    // Scrolling: the plain form moves words unchanged, the depth form adds
    // deltaZ << 21 to every moved word.
    virtual void scroll(int32_t deltaX, int32_t deltaY);
    virtual void scroll(int32_t deltaX, int32_t deltaY, int32_t deltaZ);
    // Mixes the interior of the x-ray plane into this plane through the x-ray mask.
    virtual void blend(const FrameBuffer& xRay, int32_t xSrc, int32_t ySrc, int32_t xDst, int32_t yDst);

    // Background and clearing (no blending).
    virtual void setBGColor(uint32_t color);
    virtual uint32_t getBGColor() const;
    virtual void clear();
    virtual void clear(uint32_t color);
    virtual void clear(int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t color);

    // 2D bitmap blit (FrameBufferBlits.cpp).
    virtual void blitBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    // Writes a plain depth image into this depth plane (FrameBufferDepth.cpp).
    virtual void blitDepthMap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t z0);

    // Depth-buffered sprite blits, called on the colour plane with the depth
    // plane first (FrameBufferDepth.cpp). Masks tint with FrameBufferExt::blendRGBs.
    virtual void blitBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                         const Bitmap& bitmap, const Bitmap& depthMap);
    // X-ray split form: each pixel goes to the x-ray planes or to this plane and fbDepth.
    virtual void blitBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay, FrameBuffer& xRayDepth,
                                         int32_t xRayXOffset, int32_t xRayYOffset, int32_t x, int32_t y,
                                         int32_t z0, const Bitmap& bitmap, const Bitmap& depthMap, int32_t zLimit,
                                         float uFactor, float vFactor);
    virtual void blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                    const Bitmap& bitmap, const Bitmap& depthMap);
    virtual void blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay,
                                                    FrameBuffer& xRayDepth, int32_t xRayXOffset,
                                                    int32_t xRayYOffset, int32_t x, int32_t y, int32_t z0,
                                                    const Bitmap& bitmap, const Bitmap& depthMap, int32_t zLimit,
                                                    float uFactor, float vFactor);
    // Called on the depth plane: sets the in-shadow bit under a floor shadow.
    void blitShadowMapDepthBuffered(int32_t x0, int32_t y0, int32_t z0, const Bitmap& shadowMap);
    virtual void blitBitmapDepthBuffered_RLE_ZReadOnly(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                       const Bitmap& bitmap, const Bitmap& depthMap);
    virtual void blitBitmapDepthBuffered_RLE_ZReadOnly(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                       const Bitmap& bitmap, const Bitmap& depthMap,
                                                       uint32_t mask);
    // Particle image scaled to scaledWidth x scaledHeight with a global opacity,
    // tested against (never written to) fbDepth read at an offset.
    virtual void blitScaledBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                               const Bitmap& bitmap, int32_t scaledWidth, int32_t scaledHeight,
                                               float alphaF, int32_t depth_xOffset, int32_t depth_yOffset);
    void blitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(FrameBuffer& fbDepth, int32_t x, int32_t y,
                                                           int32_t z0, const Bitmap& bitmap,
                                                           const Bitmap& depthMap);
    void blitBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0, const Bitmap& bitmap,
                                 const Bitmap& depthMap, uint32_t mask);
    void blitBitmapDepthBuffered_Alpha(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                       const Bitmap& bitmap, const Bitmap& depthMap, int32_t alpha);
    virtual void blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                    const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask);
    virtual void blitBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay, FrameBuffer& xRayDepth,
                                         int32_t xRayXOffset, int32_t xRayYOffset, int32_t x, int32_t y,
                                         int32_t z0, const Bitmap& bitmap, const Bitmap& depthMap, int32_t zLimit,
                                         float uFactor, float vFactor, uint32_t mask);
    virtual void blitTranslucentBitmapDepthBuffered(FrameBuffer& fbDepth, FrameBuffer& xRay,
                                                    FrameBuffer& xRayDepth, int32_t xRayXOffset,
                                                    int32_t xRayYOffset, int32_t x, int32_t y, int32_t z0,
                                                    const Bitmap& bitmap, const Bitmap& depthMap, int32_t zLimit,
                                                    float uFactor, float vFactor, uint32_t mask);

    // Fills and outlines, clipped. fillRect: alpha 0 draws nothing, 0xFF stores, others mix.
    virtual void fillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);
    // ANDs the mask into every word of the clipped rectangle.
    virtual void maskRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t mask);
    virtual void drawRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color);

    // Text (FrameBufferBlits.cpp): offset and size count code points; the
    // string ends at the first glyph whose cell is not wholly inside the clip.
    void drawString(const zun::gui::KWFont& font, const std::string& text, int32_t x0, int32_t y0,
                    uint32_t color);
    void drawString(const zun::gui::KWFont& font, const std::string& text, int32_t offset, int32_t size,
                    int32_t x0, int32_t y0, uint32_t color);

    // Lines and pixels, clipped, no blending.
    virtual void drawVerticalLine(int32_t x, int32_t y, int32_t height, uint32_t color);
    virtual void drawHorizontalLine(int32_t x, int32_t y, int32_t width, uint32_t color);
    virtual void setPixel(int32_t x, int32_t y, uint32_t color);
    // The word as stored; 0 outside the plane.
    virtual uint32_t getPixel(int32_t x, int32_t y) const;
    virtual bool isRegionCompletelyOutside(int32_t x, int32_t y, int32_t w, int32_t h) const;

    // ---- Class-wide operations ---------------------------------------------

    // Copies words unchanged; the source rectangle is cut to src, the
    // destination to dst's clip rectangle.
    static void copy(const FrameBuffer& src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                     FrameBuffer& dst, int32_t x1, int32_t y1);
    // copy() followed by dst.blend(xRay, xSrc, ySrc, xDst, yDst), with the same words as the
    // result; the pair form mixes straight from src, so each word under the window is written once.
    static void copyBlend(const FrameBuffer& src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                          FrameBuffer& dst, int32_t x1, int32_t y1, const FrameBuffer& xRay, int32_t xSrc,
                          int32_t ySrc, int32_t xDst, int32_t yDst);

    // Colour functions on 0xAARRGGBB words.
    // 50 % mix: blue the exact floor average, red and green drop their low bits; alpha of pixel.
    static constexpr uint32_t blendRGBs(uint32_t pixel, uint32_t color) {
        return (((pixel & 0xFEFEFFu) + (color & 0xFEFEFFu)) >> 1) | (pixel & 0xFF000000u);
    }
    // Red, green and blue added with saturation at 255; alpha of pixel.
    static constexpr uint32_t addRGBs(uint32_t pixel, uint32_t color) {
        uint32_t result = pixel & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t sum = ((pixel >> shift) & 0xFFu) + ((color >> shift) & 0xFFu);
            result |= (sum > 255u ? 255u : sum) << shift;
        }
        return result;
    }
    // Each of the four bytes: (p * c) >> 8.
    static constexpr uint32_t multiplyRGBs(uint32_t pixel, uint32_t color) {
        uint32_t result = 0;
        for (int shift = 0; shift < 32; shift += 8)
            result |= ((((pixel >> shift) & 0xFFu) * ((color >> shift) & 0xFFu)) >> 8) << shift;
        return result;
    }
    // Half brightness, opaque.
    static constexpr uint32_t halfPixel(uint32_t pixel) { return ((pixel >> 1) & 0x7F7F7Fu) | 0xFF000000u; }

    // ---- Surface-level routines (handle first) -----------------------------
    // Each clips to its surface (and, where drawing, to the surface's clip
    // rectangle), locks only when SDL_MUSTLOCK says so and ends the process
    // with -1 after an ERROR line when a lock fails. A null surface draws nothing.

    static void nativeCopy(SDL_Surface* src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                           SDL_Surface* dst, int32_t x1, int32_t y1);
    static void nativeScroll(SDL_Surface* src, int32_t dx, int32_t dy);
    static void nativeScroll(SDL_Surface* src, int32_t deltaX, int32_t deltaY, int32_t deltaZ);
    static void nativeScroll_MMX(SDL_Surface* src, int32_t deltaX, int32_t deltaY, int32_t deltaZ);
    static void nativeFillRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                               uint32_t color);
    static void nativeFillRect_AlphaBlend(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                                          uint32_t color, int32_t alpha);
    static void nativeFillRect_AlphaBlend_MMX(SDL_Surface* dst, int32_t x, int32_t y, int32_t width,
                                              int32_t height, uint32_t color, int32_t alpha);
    static void nativeMaskRect(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, int32_t height,
                               uint32_t mask);
    static void nativeDrawHorizontalLine(SDL_Surface* dst, int32_t x, int32_t y, int32_t width, uint32_t color);
    static void nativeDrawVerticalLine(SDL_Surface* dst, int32_t x, int32_t y, int32_t height, uint32_t color);
    static void nativeSetPixel(SDL_Surface* surface, int32_t x, int32_t y, uint32_t color);
    // mask: maskWidth weights per row (one per pixel), row-major.
    static void nativeBlend(SDL_Surface* dst, SDL_Surface* xRay, std::span<const uint8_t> mask, int32_t xSrc,
                            int32_t ySrc, int32_t xDst, int32_t yDst);
    // The words [first, end) of a mask row that hold every non-zero weight (0, 0 for a row of zeros).
    struct MaskRun {
        int32_t first = 0;
        int32_t end = 0;
        bool operator==(const MaskRun&) const = default;
    };
    static std::vector<MaskRun> maskWordRuns(std::span<const uint32_t> mask, int32_t words);
    // mask: maskWidth / 2 words per row, one per pair of pixels. runs, when given, holds
    // maskWordRuns of the mask: a zero word keeps the screen, so only each row's run is mixed.
    static void nativeBlend_MMX(SDL_Surface* dst, SDL_Surface* xRay, std::span<const uint32_t> mask, int32_t xSrc,
                                int32_t ySrc, int32_t xDst, int32_t yDst, std::span<const MaskRun> runs = {});
    // nativeCopy followed by nativeBlend_MMX on dst, with the same words as the result.
    static void nativeCopyBlend_MMX(SDL_Surface* src, int32_t x0, int32_t y0, int32_t width, int32_t height,
                                    SDL_Surface* dst, int32_t x1, int32_t y1, SDL_Surface* xRay,
                                    std::span<const uint32_t> mask, int32_t xSrc, int32_t ySrc, int32_t xDst,
                                    int32_t yDst, std::span<const MaskRun> runs = {});

    // Bitmap blits and text (FrameBufferBlits.cpp).
    static void nativeBlitSolidBitmap(SDL_Surface* dst, int32_t x, int32_t y, SDL_Surface* bitmap, int32_t w,
                                      int32_t h);
    static void nativeBlitSolidBitmap(SDL_Surface* dst, int32_t x, int32_t y, SDL_Surface* bitmap, int32_t alpha,
                                      int32_t w, int32_t h);
    static void nativeDrawChar(SDL_Surface* dst, SDL_Surface* src, int32_t xSrc, int32_t ySrc, int32_t w,
                               int32_t h, int32_t xDst, int32_t yDst, uint32_t color);
    static void nativeDrawChar(SDL_Surface* dst, SDL_Surface* src, SDL_Surface* mod, int32_t xSrc, int32_t ySrc,
                               int32_t w, int32_t h, int32_t xDst, int32_t yDst, uint32_t color);

    // Depth-buffered blits (FrameBufferDepth.cpp); colour surface, then depth surface.
    static void nativeBlitBitmapDepthBuffered_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                  int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                  const RLEImage* rleDepth);
    static void nativeBlitBitmapDepthBuffered_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                  int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                  const RLEImage* rleDepth, uint32_t mask);
    static void nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                            int32_t x, int32_t y, int32_t z0,
                                                            const RLEImage* rleDiffuse, const RLEImage* rleDepth);
    static void nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                            int32_t x, int32_t y, int32_t z0,
                                                            const RLEImage* rleDiffuse, const RLEImage* rleDepth,
                                                            uint32_t mask);
    static void nativeBlitBitmapDepthBuffered_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                    int32_t y, int32_t z0, SDL_Surface* diffuse,
                                                    SDL_Surface* depth, int32_t bmWidth, int32_t bmHeight);
    static void nativeBlitBitmapDepthBuffered_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                    int32_t y, int32_t z0, SDL_Surface* diffuse,
                                                    SDL_Surface* depth, int32_t bmWidth, int32_t bmHeight,
                                                    uint32_t mask);
    static void nativeBlitBitmapDepthBuffered_Translucent_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                              int32_t x, int32_t y, int32_t z0,
                                                              const RLEImage* rleDiffuse,
                                                              const RLEImage* rleDepth);
    static void nativeBlitBitmapDepthBuffered_Translucent_RLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                              int32_t x, int32_t y, int32_t z0,
                                                              const RLEImage* rleDiffuse,
                                                              const RLEImage* rleDepth, uint32_t mask);
    static void nativeBlitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(SDL_Surface* fbDiffuse,
                                                                        SDL_Surface* fbDepth, int32_t x, int32_t y,
                                                                        int32_t z0, const RLEImage* rleDiffuse,
                                                                        const RLEImage* rleDepth);
    static void nativeBlitBitmapDepthBuffered_Translucent_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                                int32_t x, int32_t y, int32_t z0,
                                                                SDL_Surface* diffuse, SDL_Surface* depth,
                                                                int32_t bmWidth, int32_t bmHeight);
    static void nativeBlitBitmapDepthBuffered_Translucent_noRLE(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth,
                                                                int32_t x, int32_t y, int32_t z0,
                                                                SDL_Surface* diffuse, SDL_Surface* depth,
                                                                int32_t bmWidth, int32_t bmHeight, uint32_t mask);
    static void nativeBlitBitmapDepthBuffered_RLE_Alpha(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                        int32_t y, int32_t z0, const RLEImage* rleDiffuse,
                                                        const RLEImage* rleDepth, int32_t alpha);
    static void nativeBlitScaledBitmapDepthBuffered(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                    int32_t y, int32_t z0, SDL_Surface* bitmap,
                                                    int32_t scaledWidth, int32_t scaledHeight, int32_t alpha,
                                                    int32_t xBorder, int32_t yBorder);
    static void nativeBlitScaledBitmapDepthBuffered_MMX(SDL_Surface* fbDiffuse, SDL_Surface* fbDepth, int32_t x,
                                                        int32_t y, int32_t z0, SDL_Surface* bitmap,
                                                        int32_t scaledWidth, int32_t scaledHeight, int32_t alpha,
                                                        int32_t xBorder, int32_t yBorder);
    static void nativeBlitShadowMapDepthBuffered(SDL_Surface* fbDepth, int32_t x0, int32_t y0, int32_t z0,
                                                 const RLEImage* rleShadow);
    static void nativeBlitDepthMap(SDL_Surface* fbDepth, int32_t x, int32_t y, int32_t z0, SDL_Surface* depth,
                                   int32_t bmWidth, int32_t bmHeight);

protected:
    // For subclasses: className is the qualified name the grid's INFO line starts with.
    FrameBuffer(const char* className, int32_t width, int32_t height, int32_t depth);
    FrameBuffer(const char* className, int32_t width, int32_t height, int32_t depth, SDL_Surface* sdlSurfacePtr);

    // The alpha fill of fillRect, on the already clipped rectangle; MMX form by SDLWrapper::HAS_MMX.
    void fillRect_AlphaBlend(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color, int32_t alpha);

    // Members chosen by blitBitmap (FrameBufferBlits.cpp). Forms without
    // "Alpha" take (x, y, bitmap), the others (x, y, bitmap, alpha).
    void blitSolidBitmap(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitSolidBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitSolidBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitSolidBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTransparentBitmap(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTransparentBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTransparentRLEBitmap(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTransparentRLEBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTransparentAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTransparentAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTransparentRLEAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTransparentRLEAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTranslucentBitmap(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTranslucentBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTranslucentRLEBitmap(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTranslucentRLEBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap);
    void blitTranslucentAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTranslucentAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTranslucentRLEAlphaBitmap(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    void blitTranslucentRLEAlphaBitmapIndexed(int32_t x, int32_t y, const Bitmap& bitmap, int32_t alpha);
    // One glyph of the sheet, optionally with its outline map; no clipping.
    void drawChar(const Bitmap& bitmap, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h, int32_t xDst,
                  int32_t yDst, uint32_t color);
    void drawChar(const Bitmap& bitmap, const Bitmap& modmap, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h,
                  int32_t xDst, int32_t yDst, uint32_t color);

    // Workers of the depth-buffered entry points (FrameBufferDepth.cpp).
    void blitBitmapDepthBuffered_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0, const Bitmap& bitmap,
                                     const Bitmap& depthMap);
    void blitBitmapDepthBuffered_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0, const Bitmap& bitmap,
                                     const Bitmap& depthMap, uint32_t mask);
    void blitBitmapDepthBuffered_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                       const Bitmap& bitmap, const Bitmap& depthMap);
    void blitBitmapDepthBuffered_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                       const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask);
    void blitBitmapDepthBuffered_Translucent_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                 const Bitmap& bitmap, const Bitmap& depthMap);
    void blitBitmapDepthBuffered_Translucent_RLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                 const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask);
    void blitBitmapDepthBuffered_Translucent_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                   const Bitmap& bitmap, const Bitmap& depthMap);
    void blitBitmapDepthBuffered_Translucent_noRLE(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                                   const Bitmap& bitmap, const Bitmap& depthMap, uint32_t mask);
    void blitBitmapDepthBuffered_RLE_Alpha(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                           const Bitmap& bitmap, const Bitmap& depthMap, int32_t alpha);
    void blitScaledBitmapDepthBuffered_Indexed(FrameBuffer& fbDepth, int32_t x, int32_t y, int32_t z0,
                                               const Bitmap& bitmap, int32_t scaledWidth, int32_t scaledHeight,
                                               int32_t alpha, int32_t depth_xOffset, int32_t depth_yOffset);

public:
    // ---- Data, read directly by the drawing code ---------------------------

    // Dirty-region grid: one bit per 16x16 cell, the leftmost cell of a word in its top bit.
    std::vector<uint32_t> dirtyRegions;
    int32_t dirtyRegionsWidth = 0;
    int32_t dirtyRegionsHeight = 0;
    int32_t clipLeft = 0;
    int32_t clipTop = 0;
    int32_t clipRight = 0;
    int32_t clipBottom = 0;
    uint32_t bgColor = 0xFF000000u;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    // Only for a plane made without a surface.
    std::vector<uint32_t> pixelBuffer;
    SDL_Surface* sdlSurfacePtr = nullptr;
    // Occlusion grid: OCC_DATA_SIZE values per 16x16 block, block (bx, by) at (bx + by * occWidth) * 19.
    std::vector<int16_t> occData;
    int32_t occWidth = 0;
    int32_t occHeight = 0;
    // The values written since the last clear lie in [occTouchedFrom, occTouchedTo);
    // the clear restores only those, since a frame touches few blocks.
    size_t occTouchedFrom = 0;
    size_t occTouchedTo = 0;
    void touchOccData(size_t from, size_t to) {
        occTouchedFrom = std::min(occTouchedFrom, from);
        occTouchedTo = std::max(occTouchedTo, to);
    }

private:
    // Sizes and logs the grids (constructors).
    void initDirtyRegions(const char* className);

    bool ownsSurface = false;
};

}  // namespace zun::kestavel
