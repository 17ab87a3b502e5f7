#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/RLEImage.h"
#include "image/Rand48.h"

struct SDL_Surface;

namespace zun::image {

struct RLEImage;
class DesktopImage;

// The one image type of the engine, the toolkit and the client. Its pixels are
// held in exactly one storage form, checked in this order: an SDL surface, a
// run-length image, an ARGB word array (plain or run-length coded), or an index
// array with a 256-colour palette (plain or coded). The drawing code reads the
// fields directly. A bitmap owns its surface and run-length image and frees
// them only in unload(); arrays passed in are taken over, not copied.
class Bitmap : public std::enable_shared_from_this<Bitmap> {
public:
    using Pixels = std::shared_ptr<std::vector<uint32_t>>;
    using Indices = std::shared_ptr<std::vector<uint8_t>>;
    using Palette = std::shared_ptr<std::vector<uint32_t>>;
    using LineOffsets = std::shared_ptr<std::vector<int32_t>>;

    static constexpr int32_t MIN_WIDTH = 2;
    static constexpr int32_t MIN_HEIGHT = 2;
    static constexpr int8_t TRANS_OPAQUE = 0;
    static constexpr int8_t TRANS_COLOR_KEY = 1;
    static constexpr int8_t TRANS_ALPHA = 2;
    static constexpr uint32_t DEFAULT_COLOR_KEY = 0xFF00FF;
    static constexpr int16_t OPAQUE = 255;
    static constexpr int16_t SEMI_TRANSPARENT = 127;
    static constexpr int32_t SHADE_RED = 48;
    static constexpr int32_t SHADE_GREEN = 48;
    static constexpr int32_t SHADE_BLUE = 48;
    static constexpr int64_t INIT_SEED = 0x12345678DEADBEEF;

    // For subclasses: no storage.
    Bitmap();
    // Over a surface, sized by it.
    Bitmap(std::string name, SDL_Surface* sdlImagePtr);
    Bitmap(std::string name, SDL_Surface* sdlImagePtr, int32_t width, int32_t height);
    // Over a run-length image, sized by it; isRLE set.
    explicit Bitmap(RLEImage* rleImagePtr);
    // Indexed over the given palette and index array.
    Bitmap(std::string name, int32_t width, int32_t height, Palette palette, Indices indices, int8_t transparency);
    // Blank indexed image on a new 8-bit surface; its palette is given with setPalette.
    Bitmap(std::string name, int32_t width, int32_t height, int8_t transparency);
    // Blank ARGB image of zero words, without a name.
    Bitmap(int32_t width, int32_t height, int8_t transparency);
    // ARGB over the given pixel array.
    Bitmap(std::string name, int32_t width, int32_t height, Pixels pixels, int8_t transparency);

    virtual ~Bitmap() = default;
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    // Codes the ARGB pixels in place: pixels of alpha 0 become transparent runs.
    virtual void doRLE();
    // Codes the ARGB pixels in place, a pixel p with (p & mask) == value being
    // transparent, and the word 0 always (a drawn word is never 0); an indexed
    // bitmap is coded by the indexed coder instead.
    virtual void doRLE(uint32_t mask, uint32_t value);
    // Codes the ARGB pixels with the run layout of pattern, a coded bitmap of
    // the same size; a drawn pixel with (p & mask) == 0 is stored as 0x00FFFFFF.
    virtual void doRLE(const Bitmap& pattern, uint32_t mask);
    // The decoded copy of a coded bitmap, named "unpacked"; this bitmap when
    // it is not coded. A run past the row end ends the process with -1.
    virtual std::shared_ptr<Bitmap> unpack();
    virtual bool isIndexed() const;
    // This bitmap when its palette has maxColors entries; otherwise an indexed
    // copy with at most maxColors (1 to 256) colours, transparency TRANS_COLOR_KEY.
    virtual std::shared_ptr<Bitmap> getIndexedBitmap(int32_t maxColors);
    // An image for the desktop tools: 32-bit ARGB.
    virtual std::shared_ptr<DesktopImage> toImage();
    // An indexed bitmap becomes an indexed image over its palette, any other an
    // image of the given integer pixel type (1 to 4); null after an ERROR line
    // for another type.
    virtual std::shared_ptr<DesktopImage> toImage(int32_t type);
    // Sets every pixel to value (every index to its low byte); a coded array becomes plain.
    virtual void clear(uint32_t value);
    // scale to the powers of two that hold width and height; this bitmap when unchanged.
    virtual std::shared_ptr<Bitmap> reScalePower2();
    // A new ARGB bitmap of the w x h pixels from (x0, y0); pixels outside are 0.
    virtual std::shared_ptr<Bitmap> crop(int32_t x0, int32_t y0, int32_t w, int32_t h);
    // A new ARGB bitmap named name + "lighted": each pixel lit by its RGB-coded
    // normal against the light direction (x, y, z) and darkened to shade/256
    // where the shadow map's pixel has alpha of 128 or more.
    virtual std::shared_ptr<Bitmap> addLightAndShadow(const Bitmap& normals, const Bitmap& shadowMap, int32_t x,
                                                      int32_t y, int32_t z, int32_t ambient, int32_t shade);
    // Nearest-neighbour scaling in 17.15 fixed point; this bitmap when the size
    // is unchanged; null for a run-length coded bitmap or a failed surface.
    virtual std::shared_ptr<Bitmap> scale(int32_t newWidth, int32_t newHeight);
    // Bilinear sample at real coordinates wrapped once into the image; red,
    // green and blue with alpha 0.
    virtual uint32_t getFilteredPixel(float x, float y) const;
    // The file name of name without folders and extension.
    virtual std::string getName() const;
    // Nearest-neighbour rotation by angle radians; this bitmap for 0.
    virtual std::shared_ptr<Bitmap> rotate(double angle);
    // Pixels with alpha become opaque greys, the others 0.
    virtual std::shared_ptr<Bitmap> grayScale();
    // Half the width (odd widths rounded up): pairs of pixels averaged.
    virtual std::shared_ptr<Bitmap> halfWidth();
    // Every pixel's alpha replaced; transparency TRANS_ALPHA.
    virtual std::shared_ptr<Bitmap> setAlpha(int32_t alpha);
    // Half the height (odd heights rounded up): pairs of rows averaged.
    virtual std::shared_ptr<Bitmap> halfHeight();
    // Builds the mip chain down to sides of 2, freeing an older chain.
    virtual void buildMipMaps();
    // Pixels with alpha become fully opaque, the others 0; transparency TRANS_COLOR_KEY.
    virtual std::shared_ptr<Bitmap> binaryAlphas();
    // Copies src into this ARGB bitmap with its top-left corner at (xPos, yPos);
    // pixels falling outside are dropped.
    virtual void add(const Bitmap& src, int32_t xPos, int32_t yPos);
    uint32_t getPixel(int32_t x0, int32_t y0) const { return getPixel(x0, y0, 0); }
    // The ARGB colour at (x0, y0); value for a pixel in a transparent run. Points
    // outside the image give value (0 over a surface).
    virtual uint32_t getPixel(int32_t x0, int32_t y0, uint32_t value) const;
    // True when the alpha of the pixel is below alpha.
    virtual bool checkAlpha(int32_t x0, int32_t y0, int32_t alpha) const;
    // The channel averages over the pixels whose alpha is not 0.
    virtual uint32_t getAvgPixel() const;
    // Bytes held, for the memory accounting of the model cache.
    virtual int64_t getSize() const;
    // Frees the mip levels above 0, the run-length image and the surface.
    virtual void unload();
    // Reuses the bitmap as a drawing buffer of a new size: storage only grows,
    // and new storage loses the old content.
    virtual void resizeCanvas(int32_t width, int32_t height);
    // Fills the top-left w x h pixels with color.
    virtual void fill(int32_t w, int32_t h, uint32_t color);
    // A copy that shares no pixels with this bitmap, named name + "_copy".
    virtual std::shared_ptr<Bitmap> getCopy() const;
    // Alpha-blends src onto this bitmap of the same size; the blended pixels
    // become opaque. Sizes that differ are refused with an ERROR line.
    virtual void blend(const Bitmap& src);
    virtual void setIndex(int32_t x, int32_t y, uint8_t index);
    virtual void setPalette(Palette colors);

    // width x height ARGB words: the pixel array itself when it is plain,
    // otherwise read through getPixel.
    std::shared_ptr<const std::vector<uint32_t>> plainPixels() const;
    // width x height indices, decoded when coded (zeros without indices).
    std::shared_ptr<const std::vector<uint8_t>> plainIndices() const;

    // The 16-bit sizes of a run-length image (0 for null).
    static int32_t getWidth(const RLEImage* rleImagePtr);
    static int32_t getHeight(const RLEImage* rleImagePtr);
    // The sizes of a bitmap, 0 for none.
    static int32_t widthOf(const Bitmap* bitmap) { return bitmap != nullptr ? bitmap->width : 0; }
    static int32_t heightOf(const Bitmap* bitmap) { return bitmap != nullptr ? bitmap->height : 0; }
    static int32_t widthOf(const std::shared_ptr<Bitmap>& bitmap) { return widthOf(bitmap.get()); }
    static int32_t heightOf(const std::shared_ptr<Bitmap>& bitmap) { return heightOf(bitmap.get()); }
    // Fills the w x h rectangle at (0, 0) of a surface (clipped by SDL).
    static void fill(SDL_Surface* sdlSurface, int32_t w, int32_t h, uint32_t color);
    // A new 32-bit surface scaled from image in 17.15 fixed point, the source
    // index clamped to the last row and column; null after an ERROR line. An
    // 8-bit image ends the process with -1.
    static SDL_Surface* nativeScale(SDL_Surface* image, int32_t newWidth, int32_t newHeight);
    // A new 32-bit surface of half the width or height (rounded up); null after
    // an ERROR line for a surface that is not 32-bit. A failed creation ends
    // the process with -1.
    static SDL_Surface* nativeHalfWidth(SDL_Surface* image);
    static SDL_Surface* nativeHalfHeight(SDL_Surface* image);
    // Alpha-blends the 32-bit surface src into dst of the same size.
    static void nativeBlend(SDL_Surface* src, SDL_Surface* dst);
    // The smallest power of two >= oldSize (1 for 0).
    static int32_t getPow2Size(int32_t oldSize);
    // The editor's tile outline: an indexed bitmap named "grid".
    static std::shared_ptr<Bitmap> getGrid(int32_t ux, int32_t uy, int32_t vx, int32_t vy);
    // Reads an RLE image file (UTF-8 path); null after an ERROR line when the
    // file cannot be read, is corrupt, is wider or higher than
    // ImageHeader::MAX_SIDE, or is longer than its picture can fill (two
    // words a pixel), which is refused before it is read.
    static RLEImage* nativeLoadRLE(const std::string& s);
    // Reads a shadow RLE file likewise.
    static RLEImage* nativeLoadShadowRLE(const std::string& s);
    // Deletes a run-length image; null is ignored.
    static void nativeUnloadRLEImage(RLEImage* rleImagePtr);
    // 4 x the length of the image's data (words, or bytes of a shadow image).
    static int64_t nativeGetRLESize(const RLEImage* rleImagePtr);

    // Codes a shadow mask of w x h flags (row-major) into a shadow bitmap named
    // "floor shadow"; null after an ERROR line when the mask is too short.
    static std::shared_ptr<Bitmap> encodeShadow(const std::vector<bool>& shadow, int32_t w, int32_t h);
    // Writes the RLE image file of a coded ARGB bitmap (editor side); false
    // after an ERROR line when it is not one or the file cannot be written.
    bool writeRLE(const std::string& path) const;
    // Writes the shadow RLE file of a coded shadow bitmap likewise.
    bool writeShadowRLE(const std::string& path) const;
    // Decodes one row of an RLE stream into width words; false when the row
    // runs past its end or past the stream.
    static bool decodeRow(const uint32_t* stream, const uint32_t* streamEnd, uint32_t* out, int32_t width);

    // Data, read directly by the drawing code.
    Rand48 rnd{INIT_SEED};
    int32_t width = 0;
    int32_t height = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    int8_t transparency = TRANS_OPAQUE;
    Pixels pixels;
    Indices indices;
    Palette palette;
    SDL_Surface* sdlImagePtr = nullptr;
    RLEImage* rleImagePtr = nullptr;
    bool isRLE = false;
    LineOffsets lineOffsets;

    // The span table of a coded pixel array (see RLEImage::Span), built by the
    // word coders and buildSpans for the arrays it names.
    struct SpanTable {
        std::vector<RLEImage::Span> spans;
        std::vector<uint32_t> rowSpans;
        const std::vector<uint32_t>* pixels = nullptr;
        size_t words = 0;
        const std::vector<int32_t>* offsets = nullptr;
        size_t rows = 0;
    };
    std::shared_ptr<const SpanTable> spanTable;
    // Builds the span table of the coded pixels; call again after changing them.
    void buildSpans();
    // The span table while pixels and lineOffsets are still the arrays it was
    // built for; null otherwise.
    const SpanTable* currentSpans() const {
        const SpanTable* t = spanTable.get();
        if (t == nullptr || !isRLE || !pixels || !lineOffsets) return nullptr;
        if (t->pixels != pixels.get() || t->words != pixels->size() || t->offsets != lineOffsets.get() ||
            t->rows > lineOffsets->size())
            return nullptr;
        return t;
    }
    // Empty when the bitmap has no name.
    std::string name;
    // The mip chain: entry 0 is this bitmap, the others are owned by it.
    std::vector<Bitmap*> mipMaps;
    int8_t lastMipMapIndex = 0;

protected:
    // The class name written by the coders' log lines.
    virtual const char* className() const { return "zun::image::Bitmap"; }
    // This bitmap as a shared pointer (not owning when it is not held by one).
    std::shared_ptr<Bitmap> self();
    bool inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Whether the tool operations take their indexed forms: plain or coded
    // indices with a palette and no other storage.
    bool usesIndexArray() const;
    // The same indices over a new palette, each colour mapped by f.
    template <typename F>
    std::shared_ptr<Bitmap> withPalette(F f, int8_t newTransparency) const;
    // Builds the mip chain by halving, each new level passed through makeLevel.
    void buildMipChain(const std::function<std::shared_ptr<Bitmap>(std::shared_ptr<Bitmap>)>& makeLevel);
    // Frees and drops the levels of the mip chain above 0.
    void dropMipMaps();

    // Owners of mip levels 1 and up.
    std::vector<std::shared_ptr<Bitmap>> mipMapLevels;
};

}  // namespace zun::image
