// The depth-buffered sprite blits on tiny planes: each member's pixel rule by
// table, clipping, corrupt streams, and a random comparison of every
// run-length and plain member against a per-pixel model of its rule.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <functional>
#include <limits>
#include <ostream>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "image/Bitmap.h"
#include "PlaneWords.h"
#include "image/RLEImage.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/FrameBufferExt.h"
#include "kestavel/Model.h"
#include "sdl/SDLWrapper.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"
#include "support/VectorState.h"

using quilmar::sdl::SDLWrapper;
using zun::image::Bitmap;
using zun::image::RLEImage;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Model;

namespace {

// Depth words are ordered by their FIELD bits read as a signed 32-bit number. Read that way
// CLEARED is negative, so every field from 0 to 0x7FFE0000 counts as nearer than a cleared plane
// word.
constexpr uint32_t CLEARED = 0x84000000u;
// A sample normal in the low bits. The model copies the source's bits below bit 17 into each depth
// word it writes but never compares them, so finding NORMAL in a plane word shows that the word
// came from the sprite.
constexpr uint32_t NORMAL = 0x1234u;
// Bit 16 of a depth word. Plain members set it on the plane for alpha-0 source pixels that carry
// it and lie near enough (see model). The shadow-map blits set it on plane words within a row's
// limit.
constexpr uint32_t SHADOW = 0x10000u;
// The depth field, bits 17 to 31. A step of 0x20000 is one unit, and z0 << 21 adds z0 steps of 16
// units, so z0 = 1 adds 0x00200000.
constexpr uint32_t FIELD = 0xFFFE0000u;

// A 32-bit software surface filled with one word.
class WordSurface {
public:
    // The masks place red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, with no alpha
    // mask, so the top byte is stored and read back untouched. Filling goes through at(), so row
    // padding is never written.
    WordSurface(int w, int h, uint32_t fill) : s(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) at(x, y) = fill;
    }
    // A plane over words the caller owns (to choose its alignment).
    WordSurface(uint32_t* words, int w, int h)
        : s(SDL_CreateRGBSurfaceFrom(words, w, h, 32, w * 4, 0xFF0000, 0xFF00, 0xFF, 0)) {}
    // Frees the SDL surface. With the second constructor the words stay the caller's, and they
    // must outlive this object because the surface points into them.
    ~WordSurface() { SDL_FreeSurface(s); }
    // Copies are deleted because two copies would free the same surface in their destructors.
    WordSurface(const WordSurface&) = delete;
    WordSurface& operator=(const WordSurface&) = delete;

    // Rows are found through the pitch in bytes rather than w * 4, since SDL may pad rows. There
    // is no bounds check, so x and y must lie on the plane.
    uint32_t& at(int x, int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
    }
    // Takes edges, with right and bottom exclusive, and turns them into SDL's origin and size.
    // SDL_SetClipRect intersects the rectangle with the surface, so a rectangle that starts past
    // the plane leaves an empty clip.
    void clip(int left, int top, int right, int bottom) {
        SDL_Rect r{static_cast<Sint16>(left), static_cast<Sint16>(top), static_cast<Uint16>(right - left),
                   static_cast<Uint16>(bottom - top)};
        SDL_SetClipRect(s, &r);
    }
    // A row-major copy of every word, the form in which the tests compare whole planes. Rows are
    // read through at(), so padding is left out.
    std::vector<uint32_t> words() {
        std::vector<uint32_t> out;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) out.push_back(at(x, y));
        return out;
    }

    // Owned by this object: created in the constructors and freed in the destructor.
    SDL_Surface* s;
};

// Whether the sprites below get span tables, as loaded files do; without one
// the blits walk the streams.
bool spanTables = false;

// A run-length sprite pair coded as the editor codes it: pixels whose depth
// word is 0 are transparent runs, the colour stream shares the layout.
struct Sprite {
    // Both images are filled together and keep identical lineOffsets and stream lengths. At a
    // transparent run, the colour stream holds the same {0, count} pair as the depth stream.
    std::unique_ptr<RLEImage> colour = std::make_unique<RLEImage>();
    std::unique_ptr<RLEImage> depth = std::make_unique<RLEImage>();
};

// Declared ahead because rleSprite and rawSprite call it before its definition.
void addSpanTables(Sprite& sprite);

// Codes each row left to right. A drawn pixel adds its depth word and its colour word; a stretch
// of depth-0 pixels adds the pair {0, count} to both streams. Example: a row of depths {0, 0, 5,
// 0} gives the depth stream {0, 2, 5, 0, 1}, and the row's offset is the stream length before it.
// A drawn pixel's depth word must not be 0, or it would be read as transparent.
Sprite rleSprite(int w, int h, const std::vector<uint32_t>& colours, const std::vector<uint32_t>& depths) {
    Sprite sprite;
    for (RLEImage* image : {sprite.colour.get(), sprite.depth.get()}) {
        image->w = static_cast<uint16_t>(w);
        image->h = static_cast<uint16_t>(h);
    }
    for (int y = 0; y < h; ++y) {
        // Taken from the depth stream. The colour stream grows word for word with it, so the same
        // offset serves both images.
        uint32_t start = static_cast<uint32_t>(sprite.depth->pixels.size());
        sprite.colour->lineOffsets.push_back(start);
        sprite.depth->lineOffsets.push_back(start);
        uint32_t run = 0;
        // Emits the pending transparent run, if any, to both streams. It is called before each
        // drawn pixel and at the end of the row, so runs never cross rows and never have a count
        // of 0.
        auto flush = [&] {
            if (run == 0) return;
            for (RLEImage* image : {sprite.colour.get(), sprite.depth.get()}) {
                image->pixels.push_back(0);
                image->pixels.push_back(run);
            }
            run = 0;
        };
        for (int x = 0; x < w; ++x) {
            // Only the depth word decides transparency here; the colour at a transparent pixel is
            // never read.
            uint32_t d = depths[y * w + x];
            if (d == 0) {
                ++run;
                continue;
            }
            flush();
            sprite.depth->pixels.push_back(d);
            sprite.colour->pixels.push_back(colours[y * w + x]);
        }
        // Without this, a row ending in transparent pixels would lose its last run and end short
        // of its width.
        flush();
    }
    // nPixels is the stream length in words, run pairs included, not the count of drawn pixels.
    for (RLEImage* image : {sprite.colour.get(), sprite.depth.get()})
        image->nPixels = static_cast<uint32_t>(image->pixels.size());
    // Tables are built only if spanTables is set when the sprite is made. Changing the flag later
    // does not touch a sprite already built.
    addSpanTables(sprite);
    return sprite;
}

// buildSpans runs on the finished streams, so it comes after every word and offset is in place.
void addSpanTables(Sprite& sprite) {
    if (!spanTables) return;
    sprite.colour->buildSpans();
    sprite.depth->buildSpans();
}

// A one-row sprite of the given streams (same layout for both), unchecked.
Sprite rawSprite(int w, int h, std::vector<uint32_t> offsets, std::vector<uint32_t> depthStream,
                 std::vector<uint32_t> colourStream) {
    // Unlike rleSprite, takes the offsets and streams exactly as given, with nothing checked or
    // derived, so tests can hand in layouts that do not add up. nPixels follows each stream's own
    // length.
    Sprite sprite;
    sprite.colour->w = sprite.depth->w = static_cast<uint16_t>(w);
    sprite.colour->h = sprite.depth->h = static_cast<uint16_t>(h);
    sprite.colour->lineOffsets = offsets;
    sprite.depth->lineOffsets = offsets;
    sprite.depth->pixels = std::move(depthStream);
    sprite.colour->pixels = std::move(colourStream);
    sprite.colour->nPixels = static_cast<uint32_t>(sprite.colour->pixels.size());
    sprite.depth->nPixels = static_cast<uint32_t>(sprite.depth->pixels.size());
    addSpanTables(sprite);
    return sprite;
}

// Plain images as 32-bit surfaces.
std::unique_ptr<WordSurface> image(int w, int h, const std::vector<uint32_t>& words) {
    // Starts from a zero-filled surface and writes words[y * w + x] to each pixel, so the vector
    // must hold at least w * h words.
    auto p = std::make_unique<WordSurface>(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p->at(x, y) = words[y * w + x];
    return p;
}

// The members, each as a call on (colour plane, depth plane, x, y, z0).
enum class Member {
    // The order matters. isPlain is true from PLAIN on. The random tests loop over every value up
    // to TRANSLUCENT_PLAIN_TINTED, and the AVX2 comparisons loop over those up to RLE_ALPHA, the
    // run-length members only.
    RLE,
    RLE_TINTED,
    RLE_READ_ONLY,
    RLE_READ_ONLY_TINTED,
    TRANSLUCENT_RLE,
    TRANSLUCENT_RLE_TINTED,
    TRANSLUCENT_RLE_READ_ONLY,
    RLE_ALPHA,
    PLAIN,
    PLAIN_TINTED,
    TRANSLUCENT_PLAIN,
    TRANSLUCENT_PLAIN_TINTED,
};

// Relies on the enum order: every member from PLAIN on takes plain surfaces, and every earlier one
// takes run-length streams.
bool isPlain(Member m) { return m >= Member::PLAIN; }

// mask is the tint for the tinted members; alpha is the global alpha, read only by RLE_ALPHA. The
// defaults give an untinted call at full alpha.
struct Params {
    uint32_t mask = 0;
    int32_t alpha = 255;
};

// Declared ahead so run can hand built sprites to it.
void runSprite(Member m, WordSurface& c, WordSurface& d, int x, int y, int z0, const Sprite& sp, Params p);

// Runs one member over a sprite given as per-pixel words (depth 0 = transparent
// for the run-length members).
void run(Member m, WordSurface& c, WordSurface& d, int x, int y, int z0, int w, int h, const std::vector<uint32_t>& colours,
         const std::vector<uint32_t>& depths, Params p = {}) {
    // Plain members get two surfaces made from the same per-pixel words and are passed w and h.
    // For them, in the model, the alpha byte marks a hole rather than a zero depth word.
    if (isPlain(m)) {
        // Both surfaces live to the end of this block, which covers the blit.
        auto ci = image(w, h, colours), di = image(w, h, depths);
        switch (m) {
            case Member::PLAIN:
                // Calls without a mask argument are the untinted forms; the tinted ones pass
                // p.mask as the last argument.
                FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE(c.s, d.s, x, y, z0, ci->s, di->s, w, h);
                break;
            case Member::PLAIN_TINTED:
                FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE(c.s, d.s, x, y, z0, ci->s, di->s, w, h, p.mask);
                break;
            case Member::TRANSLUCENT_PLAIN:
                FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE(c.s, d.s, x, y, z0, ci->s, di->s, w, h);
                break;
            // The default case is TRANSLUCENT_PLAIN_TINTED, the only plain member left.
            default:
                FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_noRLE(c.s, d.s, x, y, z0, ci->s, di->s, w, h,
                                                                             p.mask);
        }
        return;
    }
    // Run-length members: rleSprite codes the per-pixel words and also builds span tables when
    // spanTables is set.
    runSprite(m, c, d, x, y, z0, rleSprite(w, h, colours, depths), p);
}

// One run-length member on a prepared sprite pair.
void runSprite(Member m, WordSurface& c, WordSurface& d, int x, int y, int z0, const Sprite& sp, Params p) {
    // Any member not matched earlier in the switch reaches the RLE_ALPHA call, so only run-length
    // members may be passed. run never sends plain ones here.
    const RLEImage* sc = sp.colour.get();
    const RLEImage* sd = sp.depth.get();
    switch (m) {
        case Member::RLE: FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, x, y, z0, sc, sd); break;
        case Member::RLE_TINTED:
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, x, y, z0, sc, sd, p.mask);
            break;
        case Member::RLE_READ_ONLY:
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(c.s, d.s, x, y, z0, sc, sd);
            break;
        case Member::RLE_READ_ONLY_TINTED:
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(c.s, d.s, x, y, z0, sc, sd, p.mask);
            break;
        case Member::TRANSLUCENT_RLE:
            FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(c.s, d.s, x, y, z0, sc, sd);
            break;
        case Member::TRANSLUCENT_RLE_TINTED:
            FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(c.s, d.s, x, y, z0, sc, sd, p.mask);
            break;
        case Member::TRANSLUCENT_RLE_READ_ONLY:
            FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(c.s, d.s, x, y, z0, sc, sd);
            break;
        // RLE_ALPHA is the only member that takes p.alpha; it does not read p.mask.
        default: FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_Alpha(c.s, d.s, x, y, z0, sc, sd, p.alpha);
    }
}

// One pixel through one member on a 1 x 1 plane: the resulting colour and depth words.
struct Result {
    // The words read back from the single plane pixel after the blit.
    uint32_t colour;
    uint32_t depth;
};
// Builds a 1 x 1 colour plane holding dstColour and a 1 x 1 depth plane holding dstDepth, draws
// the one-pixel sprite at (0, 0) and returns both words. A pixel that is not drawn returns the
// starting words unchanged.
Result onePixel(Member m, uint32_t colour, uint32_t depth, int z0, uint32_t dstColour, uint32_t dstDepth,
                Params p = {}) {
    WordSurface c(1, 1, dstColour), d(1, 1, dstDepth);
    run(m, c, d, 0, 0, z0, 1, 1, {colour}, {depth}, p);
    return {c.at(0, 0), d.at(0, 0)};
}

// ---- The per-pixel model of each member's rule ----------------------------

uint32_t blend50(uint32_t p, uint32_t m) { return (((p & 0xFEFEFF) + (m & 0xFEFEFF)) >> 1) | (p & 0xFF000000); }
// Mixes the three low bytes per channel as (s * a + d * (255 - a)) >> 8, and the top byte of the
// result is always 0. Example: white at a = 0x80 over black gives 255 * 128 >> 8 = 127, so
// 0x007F7F7F. At a = 0xFF over 0 it gives 254, not 255.
uint32_t mix(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8)
        out |= ((((s >> sh) & 0xFF) * a + ((d >> sh) & 0xFF) * (255 - a)) >> 8) << sh;
    return out;
}

// Applies one member's rule to one pixel, updating the expected destination words dc and dd in
// place; c and d are the source colour and depth words. Sprite pixels fall on distinct plane
// pixels, so the order of calls over a sprite does not matter. Run-length holes never reach here,
// while plain holes arrive as alpha-0 pixels.
void model(Member m, uint32_t c, uint32_t d, int z0, uint32_t& dc, uint32_t& dd, Params p) {
    // The new depth word: the source field plus z0 steps of 16 units, wrapping in 32 bits.
    // Example: field 0x00200000 with z0 = -1 adds 0xFFE00000 and gives 0. Field 0x7FFE0000 with z0
    // = 1 gives 0x801E0000, which is negative as int32.
    uint32_t nw = (d & FIELD) + (static_cast<uint32_t>(z0) << 21);
    // The new and old fields, both signed. The plane's low 17 bits, shadow bit and normal
    // included, never take part.
    int32_t n = static_cast<int32_t>(nw), o = static_cast<int32_t>(dd & FIELD);
    bool tinted = m == Member::RLE_TINTED || m == Member::RLE_READ_ONLY_TINTED ||
                  m == Member::TRANSLUCENT_RLE_TINTED || m == Member::PLAIN_TINTED ||
                  m == Member::TRANSLUCENT_PLAIN_TINTED;
    // blend50 halves the sum of colour and mask per channel and keeps the colour's top byte. It
    // first clears the low bit of red and green in both words, so the shift moves no bit of one
    // channel into the next. Example: red 0xFFFF0000 with mask 0 gives 0xFF7F0000; 0xFF204060 with
    // 0x00FFFFFF gives 0xFF8F9FAF.
    uint32_t s = tinted ? blend50(c, p.mask) : c;
    // The source alpha comes from the untinted colour. blend50 keeps the top byte, so the alpha is
    // the same after tinting.
    uint32_t a = c >> 24;
    // What the opaque and alpha members write to the depth plane: the new field with the source's
    // own shadow bit and low bits.
    uint32_t written = nw | (d & 0x1FFFF);
    // Plain members never draw an alpha-0 pixel; they may only mark the plane's shadow bit.
    // Run-length members never take this branch.
    if (isPlain(m) && a == 0) {
        // The difference of the fields, wrapping in 32 bits. Example: new 0x80000000 against old
        // 0x7FFE0000 gives 0x20000, inside the window, although the signed fields lie far apart.
        int32_t diff = static_cast<int32_t>(nw - (dd & FIELD));
        // Marks when the source pixel carries SHADOW and the fields lie within 0x580000 (44 steps)
        // either way. Example: new 0x00580000 over old 0x00001111 gives a difference of 0x580000,
        // and the word becomes 0x00011111. At 0x5A0000 nothing changes.
        if ((d & SHADOW) && diff >= -0x580000 && diff <= 0x580000) dd |= SHADOW;
        return;
    }
    switch (m) {
        case Member::RLE:
        case Member::RLE_TINTED:
            // Opaque run-length members draw only alpha 0xFF pixels that are strictly nearer, so a
            // tie keeps the plane and alpha 0xFE is skipped.
            if (a == 0xFF && n > o) dc = s, dd = written;
            break;
        case Member::RLE_READ_ONLY:
        case Member::RLE_READ_ONLY_TINTED:
            // These forms draw every alpha 0xFF pixel whatever the plane holds, and they still
            // write the depth word.
            if (a == 0xFF) dc = s, dd = written;
            break;
        case Member::TRANSLUCENT_RLE:
        case Member::TRANSLUCENT_RLE_TINTED:
            // Translucent run-length members mix by the pixel's own alpha and draw strictly nearer
            // pixels only. The depth plane is left as it was, and mix clears the colour's top
            // byte.
            if (a != 0 && n > o) dc = mix(s, dc, a);
            break;
        case Member::TRANSLUCENT_RLE_READ_ONLY:
            // Same as above but with no depth test.
            if (a != 0) dc = mix(s, dc, a);
            break;
        case Member::RLE_ALPHA:
            // Draws any non-zero source alpha and draws ties. It mixes at the global alpha rather
            // than the pixel's, forces the top byte to 0xFF and writes the depth. Example: red
            // over 0xFF0000FF at alpha 255 gives 0xFFFE0000.
            if (a != 0 && n >= o) dc = mix(s, dc, static_cast<uint32_t>(p.alpha)) | 0xFF000000u, dd = written;
            break;
        case Member::PLAIN:
            // Plain opaque copies any non-zero alpha unchanged, top byte included, using a
            // wrapping difference test. Over CLEARED, field 0x03FE0000 gives 0x7FFE0000 and is
            // drawn; 0x04000000 gives 0x80000000 and is not, although both are nearer as signed
            // fields.
            if (static_cast<int32_t>(nw - (dd & FIELD)) >= 0) dc = s, dd = written;
            break;
        case Member::PLAIN_TINTED:
            // Plain tinted compares signed fields instead, draws ties and sets the top byte to
            // 0xFF, so 0x04000000 over CLEARED is drawn here.
            if (n >= o) dc = s | 0xFF000000u, dd = written;
            break;
        default:
            // The default covers TRANSLUCENT_PLAIN and its tinted form: strictly nearer only,
            // mixed by the pixel's alpha, top byte 0xFF and the depth written, unlike the
            // run-length translucent members.
            if (n > o) dc = mix(s, dc, a) | 0xFF000000u, dd = written;
    }
}

// ---- Tables of single pixels ----------------------------------------------

struct PixelCase {
    // Printed when a case fails, and turned into the test's name by caseName.
    const char* what;
    Member member;
    uint32_t colour, depth;
    int z0;
    uint32_t dstColour, dstDepth;
    // Only the tinted members read mask, and only RLE_ALPHA reads alpha. {0} gives mask 0; {0,
    // 255} gives alpha 255.
    Params params;
    uint32_t wantColour, wantDepth;
};

// gtest calls this to print a parameter. Printing only the text keeps failure messages readable,
// where the default would dump the struct's bytes.
void PrintTo(const PixelCase& k, std::ostream* os) { *os << k.what; }

class PixelRules : public ::testing::TestWithParam<PixelCase> {};

// Each case runs one pixel through onePixel and checks both resulting words against the stated
// ones.
TEST_P(PixelRules, GiveTheStatedWords) {
    const PixelCase& k = GetParam();
    Result r = onePixel(k.member, k.colour, k.depth, k.z0, k.dstColour, k.dstDepth, k.params);
    EXPECT_EQ(r.colour, k.wantColour) << k.what;
    EXPECT_EQ(r.depth, k.wantDepth) << k.what;
}

// Test names from the case texts: letters and digits only.
std::string caseName(const ::testing::TestParamInfo<PixelCase>& info) {
    // Keeps letters and digits only and upper-cases the first one after any other character.
    // Example: "RLE: a tie is not drawn" at index 0 becomes RLEATieIsNotDrawn_0.
    std::string out;
    bool upper = true;
    for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    // The index suffix keeps names distinct even when two texts reduce to the same letters.
    return out + "_" + std::to_string(info.index);
}

// Opaque red, the usual source colour in the tables.
constexpr uint32_t RED = 0xFFFF0000u;
// The colour plane's starting word. Finding it after a blit means the pixel was not drawn.
constexpr uint32_t OLD = 0xFF0000FFu;

// Ties. Strictly-nearer members keep the plane at equal fields; the plain opaque, plain tinted and
// alpha members draw them. In the last case the plane word 0x0041FFFF has field 0x00400000, so the
// source's 0x00420000 is nearer even though the plane's low bits are all set.
INSTANTIATE_TEST_SUITE_P(
    DepthTies, PixelRules,
    ::testing::Values(
        PixelCase{"RLE: a tie is not drawn", Member::RLE, RED, 0x00400000 | NORMAL, 0, OLD, 0x00400000, {}, OLD,
                  0x00400000},
        PixelCase{"RLE: one step nearer is drawn", Member::RLE, RED, 0x00420000 | NORMAL, 0, OLD, 0x00400000, {}, RED,
                  0x00420000 | NORMAL},
        PixelCase{"plain: a tie is drawn", Member::PLAIN, RED, 0x00400000 | NORMAL, 0, OLD, 0x00400000, {}, RED,
                  0x00400000 | NORMAL},
        PixelCase{"plain tinted: a tie is drawn", Member::PLAIN_TINTED, RED, 0x00400000, 0, OLD, 0x00400000, {0},
                  0xFF7F0000u, 0x00400000},
        PixelCase{"translucent RLE: a tie is not drawn", Member::TRANSLUCENT_RLE, RED, 0x00400000, 0, OLD,
                  0x00400000, {}, OLD, 0x00400000},
        PixelCase{"translucent plain: a tie is not drawn", Member::TRANSLUCENT_PLAIN, RED, 0x00400000, 0, OLD,
                  0x00400000, {}, OLD, 0x00400000},
        PixelCase{"alpha: a tie is drawn", Member::RLE_ALPHA, RED, 0x00400000, 0, OLD, 0x00400000, {0, 255},
                  0xFFFE0000u, 0x00400000},
        PixelCase{"read-only: drawn behind", Member::RLE_READ_ONLY, RED, 0x00400000 | NORMAL, 0, OLD, 0x7FFE0000,
                  {}, RED, 0x00400000 | NORMAL},
        PixelCase{"the plane's shadow bit and normal do not count", Member::RLE, RED, 0x00420000, 0, OLD,
                  0x0041FFFF, {}, RED, 0x00420000}), caseName);

// The z0 shift and the plain member's wrapping difference test, against a cleared plane. Example:
// z0 1024 turns field 0 into 0x80000000, the most negative field, which lies behind CLEARED's
// 0x84000000. 0x7FFE0000 with z0 1 wraps to 0x801E0000, which is also behind.
INSTANTIATE_TEST_SUITE_P(
    DepthShift, PixelRules,
    ::testing::Values(
        PixelCase{"cleared plane, z0 0: drawn, depth kept", Member::RLE, RED, 0x00200000 | NORMAL, 0, OLD, CLEARED,
                  {}, RED, 0x00200000 | NORMAL},
        PixelCase{"z0 1024 gives 0x80000000: behind a cleared pixel", Member::RLE, RED, 0x00000000 | NORMAL, 1024,
                  OLD, CLEARED, {}, OLD, CLEARED},
        PixelCase{"z0 -1 gives 0xFFE00000", Member::RLE, RED, 0x00200000 | NORMAL, -1, OLD, CLEARED, {}, RED,
                  0x00000000 | NORMAL},
        PixelCase{"the addition wraps", Member::RLE, RED, 0x7FFE0000 | NORMAL, 1, OLD, CLEARED, {}, OLD, CLEARED},
        PixelCase{"plain: the last value the difference test draws over a cleared pixel", Member::PLAIN, RED,
                  0x03FE0000 | NORMAL, 0, OLD, CLEARED, {}, RED, 0x03FE0000 | NORMAL},
        PixelCase{"plain: the first it does not draw", Member::PLAIN, RED, 0x04000000 | NORMAL, 0, OLD, CLEARED, {},
                  OLD, CLEARED},
        PixelCase{"RLE draws that value", Member::RLE, RED, 0x04000000 | NORMAL, 0, OLD, CLEARED, {}, RED,
                  0x04000000 | NORMAL},
        PixelCase{"plain tinted compares and draws it", Member::PLAIN_TINTED, RED, 0x04000000, 0, OLD, CLEARED,
                  {0}, 0xFF7F0000u, 0x04000000}), caseName);

// Tints, per-pixel alpha and global alpha through blend50 and mix. Grey 0x808080 tinted with 0
// halves to 0x404040. The translucent tinted case tints white to 0x7F7F7F, then mixes it at 0x80
// over black to 0x3F. A global alpha of 1000 gives 0xFE per channel, the same as alpha 255.
INSTANTIATE_TEST_SUITE_P(
    TintsAndAlpha, PixelRules,
    ::testing::Values(
        PixelCase{"tint with white of alpha 0", Member::RLE_TINTED, 0xFF204060u, 0x00400000, 0, OLD, CLEARED,
                  {0x00FFFFFF}, 0xFF8F9FAFu, 0x00400000},
        PixelCase{"tint grey with 0", Member::RLE_TINTED, 0xFF808080u, 0x00400000, 0, OLD, CLEARED, {0},
                  0xFF404040u, 0x00400000},
        PixelCase{"read-only tint", Member::RLE_READ_ONLY_TINTED, 0xFF808080u, 0x00400000, 0, OLD, 0x7FFE0000, {0},
                  0xFF404040u, 0x00400000},
        PixelCase{"plain tint sets the top byte", Member::PLAIN_TINTED, 0x01808080u, 0x00400000, 0, OLD, CLEARED,
                  {0}, 0xFF404040u, 0x00400000},
        PixelCase{"alpha 0xFE is ignored by the opaque members", Member::RLE, 0xFEFFFFFFu, 0x00400000, 0, OLD,
                  CLEARED, {}, OLD, CLEARED},
        PixelCase{"and mixed by the translucent ones", Member::TRANSLUCENT_RLE, 0xFEFFFFFFu, 0x00400000, 0,
                  0xFF000000u, CLEARED, {}, 0x00FDFDFDu, CLEARED},
        PixelCase{"plain opaque member draws any alpha but 0 unchanged", Member::PLAIN, 0x10ABCDEFu, 0x00400000, 0,
                  OLD, CLEARED, {}, 0x10ABCDEFu, 0x00400000},
        PixelCase{"white alpha 0x80 over black, RLE: 127, top byte 0", Member::TRANSLUCENT_RLE, 0x80FFFFFFu,
                  0x00400000, 0, 0xFF000000u, CLEARED, {}, 0x007F7F7Fu, CLEARED},
        PixelCase{"read-only translucent", Member::TRANSLUCENT_RLE_READ_ONLY, 0x80FFFFFFu, 0x00400000, 0,
                  0xFF000000u, 0x7FFE0000, {}, 0x007F7F7Fu, 0x7FFE0000},
        PixelCase{"translucent tint mixes the tinted colour", Member::TRANSLUCENT_RLE_TINTED, 0x80FFFFFFu,
                  0x00400000, 0, 0xFF000000u, CLEARED, {0}, 0x003F3F3Fu, CLEARED},
        PixelCase{"white alpha 0x80 over black, plain: 127, top byte 0xFF", Member::TRANSLUCENT_PLAIN, 0x80FFFFFFu,
                  0x00400000 | NORMAL, 0, 0x00000000u, CLEARED, {}, 0xFF7F7F7Fu, 0x00400000 | NORMAL},
        PixelCase{"translucent plain tinted", Member::TRANSLUCENT_PLAIN_TINTED, 0x80FFFFFFu, 0x00400000, 0,
                  0x00000000u, CLEARED, {0}, 0xFF3F3F3Fu, 0x00400000},
        PixelCase{"global alpha 128 of white over black", Member::RLE_ALPHA, 0x01FFFFFFu, 0x00400000, 0,
                  0x00000000u, CLEARED, {0, 128}, 0xFF7F7F7Fu, 0x00400000},
        PixelCase{"global alpha outside 0..255 is held to it", Member::RLE_ALPHA, 0x01FFFFFFu, 0x00400000, 0,
                  0x00000000u, CLEARED, {0, 1000}, 0xFFFEFEFEu, 0x00400000},
        PixelCase{"global alpha skips source alpha 0", Member::RLE_ALPHA, 0x00FFFFFFu, 0x00400000, 0, 0x00000000u,
                  CLEARED, {0, 128}, 0x00000000u, CLEARED}), caseName);

// Alpha-0 pixels of the plain members, tested against the 0x580000 window on the wrapping
// difference. Example: in "z0 counts", source field 0 plus z0 1 gives 0x00200000, which is
// 0x400000 from the plane's 0x00600000, so the shadow bit is set. The last case shows a run-length
// member leaving the same pixel alone.
INSTANTIATE_TEST_SUITE_P(
    ShadowMarking, PixelRules,
    ::testing::Values(
        PixelCase{"+0x580000 marks", Member::PLAIN, 0x00FFFFFFu, 0x00580000 | SHADOW | NORMAL, 0, OLD, 0x00001111,
                  {}, OLD, 0x00011111},
        PixelCase{"-0x580000 marks", Member::PLAIN, 0x00FFFFFFu, 0x00000000 | SHADOW, 0, OLD, 0x00580000, {}, OLD,
                  0x00590000},
        PixelCase{"0x5A0000 does not", Member::PLAIN, 0x00FFFFFFu, 0x005A0000 | SHADOW, 0, OLD, 0x00000000, {}, OLD,
                  0x00000000},
        PixelCase{"-0x5A0000 does not", Member::PLAIN, 0x00FFFFFFu, 0x00000000 | SHADOW, 0, OLD, 0x005A0000, {},
                  OLD, 0x005A0000},
        PixelCase{"without the shadow bit nothing", Member::PLAIN, 0x00FFFFFFu, 0x00400000, 0, OLD, 0x00400000, {},
                  OLD, 0x00400000},
        PixelCase{"z0 counts", Member::PLAIN_TINTED, 0x00FFFFFFu, 0x00000000 | SHADOW, 1, OLD, 0x00600000, {0}, OLD,
                  0x00610000},
        PixelCase{"the difference wraps", Member::TRANSLUCENT_PLAIN, 0x00FFFFFFu, 0x80000000u | SHADOW, 0, OLD,
                  0x7FFE0000, {}, OLD, 0x7FFF0000},
        PixelCase{"run-length members never mark", Member::RLE, 0x00FFFFFFu, 0x00400000 | SHADOW, 0, OLD,
                  0x00400000, {}, OLD, 0x00400000}), caseName);

// ---- Whole sprites --------------------------------------------------------

class DepthBlits : public ::testing::Test {
protected:
    // An opaque source colour. Tests add small numbers to it so each drawn column can be
    // recognised.
    static constexpr uint32_t P = 0xFF102030u;
    // A depth word with field 0x00400000, nearer than CLEARED, so at z0 0 every drawn pixel lands
    // on a cleared plane.
    static constexpr uint32_t D = 0x00400000u | NORMAL;
};

// Run-length, walking the stream. The clip's left edge at column 3 falls inside a 5-pixel run, so
// the first drawn column is 5 and the plane's columns 3 and 4 keep their words.
TEST_F(DepthBlits, TransparentRunCrossingTheLeftClipEdgeStartsTheDrawingFurtherRight) {
    // One row: 5 transparent pixels, then 3 drawn ones; the clip starts at column 3.
    Sprite sp = rawSprite(8, 1, {0}, {0, 5, D, D + 0x20000, D + 0x40000}, {0, 5, P, P + 1, P + 2});
    WordSurface c(10, 1, OLD), d(10, 1, CLEARED);
    c.clip(3, 0, 10, 1);
    // Placed at (0, 0) with z0 0, so plane columns equal sprite columns.
    FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, 0, 0, 0, sp.colour.get(), sp.depth.get());
    std::vector<uint32_t> want{OLD, OLD, OLD, OLD, OLD, P, P + 1, P + 2, OLD, OLD};
    EXPECT_EQ(c.words(), want);
    EXPECT_EQ(d.at(5, 0), D);
    EXPECT_EQ(d.at(7, 0), D + 0x40000);
    EXPECT_EQ(d.at(4, 0), CLEARED);
}

// The row holds three drawn pixels, a 2-pixel run and one more drawn pixel. With the clip [2, 4),
// the first two drawn pixels are passed over, the third is drawn at column 2, column 3 lies in the
// run and column 5 is outside the clip.
TEST_F(DepthBlits, DrawnPixelsLeftOfTheClipAreSkippedOneByOne) {
    Sprite sp = rawSprite(6, 1, {0}, {D, D, D, 0, 2, D}, {P, P + 1, P + 2, 0, 2, P + 3});
    WordSurface c(6, 1, OLD), d(6, 1, CLEARED);
    c.clip(2, 0, 4, 1);
    FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, 0, 0, 0, sp.colour.get(), sp.depth.get());
    std::vector<uint32_t> want{OLD, OLD, P + 2, OLD, OLD, OLD};
    EXPECT_EQ(c.words(), want);
}

// A row walked from the stream skips drawn pixels 32 at a time. After a block
// the walk must look at the next word afresh: the clip edge may lie there, or a
// transparent run may start there, with fewer than eight columns left to draw.
TEST_F(DepthBlits, SkippingWholeBlocksOfDrawnPixelsStopsAtTheClipEdgeAndAtRuns) {
    // width is the row length; skip is the clip's left edge, so columns before it must stay OLD.
    // The widths and edges sit at, just past and just short of multiples of 32.
    struct Case {
        int width, skip, runAt;  // runAt: column of a one-pixel run, -1 for none
    };
    // The cases: an edge exactly at one or two blocks, leaving 7, 1 or 6 columns; an edge one past
    // a block; and a one-pixel run right after the first or second block, with the edge a few
    // columns later.
    for (const Case& k : {Case{39, 32, -1}, Case{33, 32, -1}, Case{70, 64, -1}, Case{39, 33, -1}, Case{39, 37, 32},
                          Case{39, 34, 32}, Case{70, 65, 64}}) {
        std::vector<uint32_t> depth, colour;
        // Each column is either one drawn word or, at runAt, a {0, 1} run. The row therefore keeps
        // exactly width columns, and column col carries colour P + col.
        for (int col = 0; col < k.width; ++col) {
            if (col == k.runAt) {
                depth.insert(depth.end(), {0, 1});
                colour.insert(colour.end(), {0, 1});
            } else {
                depth.push_back(D);
                colour.push_back(P + static_cast<uint32_t>(col));
            }
        }
        Sprite sp = rawSprite(k.width, 1, {0}, depth, colour);
        WordSurface c(k.width, 1, OLD), d(k.width, 1, CLEARED);
        // The clip spans from skip to the row's end over the full height.
        c.clip(k.skip, 0, k.width, 1);
        FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, 0, 0, 0, sp.colour.get(), sp.depth.get());
        // Expected: OLD left of the clip and at the run, otherwise the column's own colour.
        for (int col = 0; col < k.width; ++col)
            EXPECT_EQ(c.at(col, 0), col < k.skip || col == k.runAt ? OLD : P + col)
                << k.width << " " << k.skip << " " << k.runAt << " column " << col;
    }
}

// Every member, for sprites that miss the clip rectangle or the planes.
TEST_F(DepthBlits, FullyClippedSpritesChangeNothing) {
    // Twelve opaque white pixels for a 4 x 3 sprite; run reads the same words for every member.
    std::vector<uint32_t> colours(12, 0xFFFFFFFFu), depths(12, 0x7FFE0000u | SHADOW | NORMAL);
    struct Place {
        int x, y;
    };
    for (Member m : {Member::RLE, Member::RLE_TINTED, Member::RLE_READ_ONLY, Member::RLE_READ_ONLY_TINTED,
                     Member::TRANSLUCENT_RLE, Member::TRANSLUCENT_RLE_TINTED, Member::TRANSLUCENT_RLE_READ_ONLY,
                     Member::RLE_ALPHA, Member::PLAIN, Member::PLAIN_TINTED, Member::TRANSLUCENT_PLAIN,
                     Member::TRANSLUCENT_PLAIN_TINTED}) {
        // Positions left of, right of, above and below the clip [4, 12) x [2, 6). (6, 3) would lie
        // inside the clip, so it gets an empty clip instead. The last three sit far out, at both
        // ends of int's range.
        for (Place at : {Place{-4, 0}, Place{12, 0}, Place{0, -3}, Place{0, 8}, Place{6, 3}, Place{-100000, 5},
                         Place{2147483600, 0}, Place{-2147483647, -2147483647}}) {
            // The depth plane starts at 0x7FFE0000 everywhere; before keeps a copy to compare
            // with.
            WordSurface c(16, 8, OLD), d(16, 8, 0x7FFE0000);
            c.clip(4, 2, 12, 6);
            // The rectangle starts at column 50, past the 16 x 8 plane, so SDL_SetClipRect leaves
            // an empty clip.
            if (at.x == 6 && at.y == 3) c.clip(50, 50, 40, 40);  // an empty clip
            auto before = d.words();
            // z0 1, with mask 0 and alpha 128 for the members that read them.
            run(m, c, d, at.x, at.y, 1, 4, 3, colours, depths, {0, 128});
            EXPECT_EQ(c.words(), std::vector<uint32_t>(16 * 8, OLD)) << static_cast<int>(m) << " " << at.x;
            EXPECT_EQ(d.words(), before) << static_cast<int>(m) << " " << at.x;
        }
    }
}

// The depth plane is 3 x 2 while the colour plane is 8 x 8. The 4 x 4 sprite at (1, 0) may only
// touch pixels that exist on both planes: columns 1 and 2 of rows 0 and 1.
TEST_F(DepthBlits, ClipsToTheSmallerDepthPlane) {
    std::vector<uint32_t> colours(16, P), depths(16, D);
    for (Member m : {Member::RLE, Member::PLAIN}) {
        WordSurface c(8, 8, OLD), d(3, 2, CLEARED);
        run(m, c, d, 1, 0, 0, 4, 4, colours, depths);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) EXPECT_EQ(c.at(x, y), x >= 1 && x < 3 && y < 2 ? P : OLD) << x << "," << y;
        // (0, 0) lies left of the sprite, so its cleared word stays. (2, 1) is the last depth word
        // both planes share, and it is written.
        EXPECT_EQ(d.at(0, 0), CLEARED);
        EXPECT_EQ(d.at(2, 1), D);
    }
}

// The colour image is 4 x 4 and the depth image 2 x 3, while the call asks for 100 x 100. Only the
// 2 x 3 part that both images cover is drawn.
TEST_F(DepthBlits, PlainImagesAreCutToTheSmallerImage) {
    auto ci = image(4, 4, std::vector<uint32_t>(16, P));
    auto di = image(2, 3, std::vector<uint32_t>(6, D));
    WordSurface c(8, 8, OLD), d(8, 8, CLEARED);
    FrameBuffer::nativeBlitBitmapDepthBuffered_noRLE(c.s, d.s, 0, 0, 0, ci->s, di->s, 100, 100);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(c.at(x, y), x < 2 && y < 3 ? P : OLD) << x << "," << y;
}

// Streams that do not add up are never read past their end and never loop.
TEST_F(DepthBlits, CorruptStreamsStayInsideTheirData) {
    struct Corrupt {
        const char* what;
        std::vector<uint32_t> offsets, depth, colour;
        uint32_t width;
    };
    // Each case gives two row offsets over streams that do not match the stated width: an offset
    // past the end, a row short of its width, a run of count 0 that must not stall the walk, a run
    // word with no count, a count far larger than the row, a colour stream shorter than the depth
    // stream, and the largest offset a word can hold.
    std::vector<Corrupt> cases{
        {"a row starting past the data", {0, 99}, {D, D}, {P, P}, 2},
        {"a row ending early", {0, 1}, {D, D}, {P, P}, 4},
        {"a zero count", {0, 3}, {D, 0, 0, D}, {P, 0, 0, P}, 4},
        {"a run word at the very end", {0, 1}, {D, 0}, {P, 0}, 4},
        {"a huge count", {0, 4}, {0, 0xFFFFFFFFu, D, D, D}, {0, 0xFFFFFFFFu, P, P, P}, 3},
        {"a shorter colour stream", {0, 2}, {D, D, D, D}, {P, P}, 2},
        {"an offset of 2^32 - 1", {0xFFFFFFFFu, 0}, {D, D}, {P, P}, 2},
    };
    for (const Corrupt& k : cases) {
        // Bit 0 moves the clip's left edge from 0 to 1, so the walk has to skip pixels. Variants 2
        // and 3 build span tables, so both ways of finding rows get the same streams.
        for (int variant = 0; variant < 4; ++variant) {  // clip at 0 or 1, span tables or none
            int clipLeft = variant & 1;
            spanTables = variant >= 2;
            Sprite sp = rawSprite(static_cast<int>(k.width), 2, k.offsets, k.depth, k.colour);
            WordSurface c(8, 4, OLD), d(8, 4, CLEARED);
            c.clip(clipLeft, 0, 8, 4);
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, 0, 0, 0, sp.colour.get(), sp.depth.get());
            // Raised z0 keeps the translucent and read-only calls' pixels nearer than the depth
            // words the first call wrote.
            FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(c.s, d.s, 0, 0, 1, sp.colour.get(),
                                                                       sp.depth.get());
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(c.s, d.s, 0, 0, 2, sp.colour.get(),
                                                                     sp.depth.get());
            // The sprite has two rows at y = 0, so plane rows 2 and 3 must keep OLD whatever the
            // streams say.
            for (int y = 2; y < 4; ++y)
                for (int x = 0; x < 8; ++x) EXPECT_EQ(c.at(x, y), OLD) << k.what;
        }
    }
    // Reset so the sprite below, and later tests, are built without span tables.
    spanTables = false;
    // A row offset table shorter than the height, and null images, draw what they can.
    Sprite sp = rawSprite(2, 5, {0}, {D, D}, {P, P});
    // The sprite above is 5 rows high but has one row offset, so only row 0 can be found.
    WordSurface c(4, 8, OLD), d(4, 8, CLEARED);
    FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, 0, 0, 0, sp.colour.get(), sp.depth.get());
    // A null colour image, then a null colour plane: both calls must return.
    FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(c.s, d.s, 0, 0, 0, nullptr, sp.depth.get());
    FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(nullptr, d.s, 0, 0, 0, sp.colour.get(), sp.depth.get());
    // Row 0's two pixels are drawn. Row 1, which has no offset, is not.
    EXPECT_EQ(c.at(1, 0), P);
    EXPECT_EQ(c.at(0, 1), OLD);
}

// Long drawn stretches take the four-pixel path; the result must equal the
// per-pixel rule for every member, clip and depth mix, walking the streams
// and looping over span tables alike, with the SSE2 and the AVX2 kernels.
// Parameter: bit 0 span tables, bit 1 AVX2 (where the processor has it).
class RandomSprites : public DepthBlits, public ::testing::WithParamInterface<int> {
protected:
    // Restores the flag and the AVX2 switch even when an ASSERT ends the test early, so the next
    // test starts without span tables and with setDepthBlitAVX2(true).
    void TearDown() override {
        spanTables = false;
        zun::kestavel::FrameBufferExt::setDepthBlitAVX2(true);
        DepthBlits::TearDown();
    }
};

TEST_P(RandomSprites, EveryMemberMatchesItsPixelRule) {
    // Bit 0 of the parameter selects span tables for every sprite built here; bit 1 selects the
    // AVX2 kernels.
    spanTables = (GetParam() & 1) != 0;
    zun::kestavel::FrameBufferExt::setDepthBlitAVX2((GetParam() & 2) != 0);
    // A fixed seed, so every run draws the same sprites and a failure names a round that can be
    // replayed.
    std::mt19937 rng(11);
    // Depth fields at the values the rules split on: 0, two ordinary ones, the largest positive,
    // the most negative, CLEARED's, and 0x03FE0000, the last field the plain difference test draws
    // over CLEARED.
    const uint32_t fields[] = {0x00000000, 0x00200000, 0x00400000, 0x7FFE0000, 0x80000000, 0x84000000, 0x03FE0000};
    // Opaque half the time, otherwise 0xFE, 0x80, 0x01 or 0: the values where the opaque,
    // translucent and alpha members part ways.
    const uint32_t alphas[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x80, 0x01, 0x00};
    // Rounds from 60 on draw through narrow, cell-like clips over rows whose
    // spans lie wholly left or right of the clip; from 90 on the clips are 9
    // to 16 columns wide over longer stretches, so that the one- and two-group
    // pieces of a cell row (whole, cut at either end or both) come up.
    for (int round = 0; round < 130; ++round) {
        // A 37 x 9 sprite on 48 x 14 planes, so the placements cut it on every side.
        const int w = 37, h = 9, pw = 48, ph = 14;
        const bool narrow = round >= 60;
        std::vector<uint32_t> colours(w * h), depths(w * h);
        for (int i = 0; i < w * h; ++i) {
            const int row = i / w, col = i % w;
            // Holes come from three sources: random ones (1 in 9, or 1 in 40 from round 90 for
            // longer stretches); columns 21 to 23 in every row; and, in narrow rounds, the left
            // part of each row 1 mod 3 and the right part of each row 2 mod 3.
            bool hole = rng() % (round >= 90 ? 40 : 9) == 0 || (col > 20 && col < 24) ||
                        (narrow && ((row % 3 == 1 && col < 18) || (row % 3 == 2 && col > 16)));
            // A random colour under one of the listed alphas.
            colours[i] = alphas[rng() % 8] << 24 | (rng() & 0xFFFFFF);
            // Drawn pixels take a listed field and random low bits, shadow bit and normal
            // included.
            depths[i] = hole ? 0 : fields[rng() % 7] | (rng() & 0x1FFFF);
            // A drawn pixel that came out as 0 would be coded as a transparent run, so 0x20000
            // keeps it drawn, one step from 0.
            if (depths[i] == 0 && !hole) depths[i] = 0x20000;
        }
        // A random tint mask and a global alpha from 0 to 255 for the round.
        Params p{static_cast<uint32_t>(rng()), static_cast<int32_t>(rng() % 256)};
        // x runs from -8 to 11 and y from -3 to 6, so the sprite overhangs the planes; z0 runs
        // from -2 to 2.
        int x = static_cast<int>(rng() % 20) - 8, y = static_cast<int>(rng() % 10) - 3;
        int z0 = static_cast<int>(rng() % 5) - 2;
        int cl = static_cast<int>(rng() % 12), ct = static_cast<int>(rng() % 4);
        // The clip's right and bottom may pass the planes' edges; both the clip call and the model
        // cut them with min.
        int cr = cl + 4 + static_cast<int>(rng() % 40), cb = ct + 1 + static_cast<int>(rng() % 12);
        if (narrow) {
            cl = static_cast<int>(rng() % 40);
            // Narrow clips are 1 to 8 columns wide, or 9 to 16 from round 90, over the full
            // height.
            cr = cl + 1 + static_cast<int>(rng() % 8) + (round >= 90 ? 8 : 0);
            ct = 0;
            cb = ph;
        }
        // Every member in enum order over the same sprite, each on freshly filled planes.
        for (int mi = 0; mi <= static_cast<int>(Member::TRANSLUCENT_PLAIN_TINTED); ++mi) {
            Member m = static_cast<Member>(mi);
            // Random colour words and listed depth fields go on the planes; wantC and wantD start
            // as copies, and the model edits them.
            WordSurface c(pw, ph, 0), d(pw, ph, 0);
            std::vector<uint32_t> wantC(pw * ph), wantD(pw * ph);
            for (int i = 0; i < pw * ph; ++i) {
                wantC[i] = rng();
                wantD[i] = fields[rng() % 7] | (rng() & 0x1FFFF);
                c.at(i % pw, i / pw) = wantC[i];
                d.at(i % pw, i / pw) = wantD[i];
            }
            c.clip(cl, ct, std::min(cr, pw), std::min(cb, ph));
            // Copied per member because plain members replace the hole depths. The in-place
            // masking of colours only touches holes, whose colours rleSprite never reads, so the
            // run-length members are unaffected.
            std::vector<uint32_t> srcDepths = depths;
            if (isPlain(m))  // plain images: a hole is a pixel of alpha 0 that may carry the shadow bit
                for (int i = 0; i < w * h; ++i)
                    if (depths[i] == 0) srcDepths[i] = 0x00200000u | SHADOW, colours[i] &= 0x00FFFFFF;
            // Expected words: every sprite pixel that lands inside the clip and the planes goes
            // through model, except run-length holes.
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    int px = x + i, py = y + j;
                    if (px < cl || px >= std::min(cr, pw) || py < ct || py >= std::min(cb, ph)) continue;
                    if (!isPlain(m) && depths[j * w + i] == 0) continue;
                    model(m, colours[j * w + i], srcDepths[j * w + i], z0, wantC[py * pw + px], wantD[py * pw + px],
                          p);
                }
            // The upper-half check runs only where AVX2 kernels can run; __builtin_cpu_supports
            // asks the processor at run time.
            const bool avx2 = (GetParam() & 2) != 0 && __builtin_cpu_supports("avx2");
            if (avx2) testsupport::clearUpperVectorHalves();
            run(m, c, d, x, y, z0, w, h, colours, srcDepths, p);
            if (avx2) {  // the AVX2 kernels clear what they used
                ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << "member " << mi << " round " << round;
            }
            // ASSERT stops at the first mismatch, so the message names a single member and round.
            ASSERT_EQ(c.words(), wantC) << "member " << mi << " round " << round;
            ASSERT_EQ(d.words(), wantD) << "member " << mi << " round " << round;
        }
    }
}
// Four instances, named by their bits, from StreamWalkSSE2 to SpanTablesAVX2.
INSTANTIATE_TEST_SUITE_P(DepthBlits, RandomSprites, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param & 1 ? "SpanTables" : "StreamWalk") +
                                    (info.param & 2 ? "AVX2" : "SSE2");
                         });

// Stretches of 32 pixels or more under a wide clip start with a masked group
// up to the planes' 32-byte boundary: at every offset of the sprite against
// that boundary the AVX2 kernels leave the words the SSE2 kernels leave, and
// return with the upper register halves cleared.
TEST_F(DepthBlits, LongStretchesGiveTheSameWordsAtEveryPlaneAlignment) {
    // Skipped where the processor lacks AVX2, since the comparison would have no AVX2 side.
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
    // Rows of 70 pixels hold stretches longer than 32. Plane rows of 96 words are 384 bytes, a
    // multiple of 32, so every row starts at the same alignment as the first.
    const int w = 70, h = 3, pw = 96, ph = 4;
    std::mt19937 rng(23);
    std::vector<uint32_t> colours(w * h), depths(w * h);
    for (int i = 0; i < w * h; ++i) {
        colours[i] = (rng() % 6 == 0 ? 0x80u : 0xFFu) << 24 | (rng() & 0xFFFFFF);
        // Column 50 is a hole in every row, splitting it into 50 and 19 drawn pixels. Fields run
        // from 0x00200000 up by as many as 63 steps; with z0 1 they become 0x00400000 and up, the
        // range the planes start in, so nearer, farther and tied pixels all occur.
        depths[i] = i % w == 50 ? 0 : 0x00200000u + ((rng() & 63u) << 17) + (rng() & 0x1FFFF);
    }
    // Both planes in one 32-byte aligned block, so they share their alignment.
    std::vector<uint32_t> store(2 * pw * ph + 8);
    // Moves forward by 0 to 7 words to the next 32-byte boundary. Example: data at address 0x1008
    // has word index 0x402, (0 - 0x402) & 7 = 6, and 0x1008 + 24 = 0x1020. The 8 spare words in
    // store cover the move.
    uint32_t* base = store.data() + ((0u - reinterpret_cast<uintptr_t>(store.data()) / 4) & 7u);
    // x from 0 to 8 places the sprite at each word of the 8-word span and once more at its start;
    // only run-length members are run.
    for (int tables = 0; tables < 2; ++tables)
        for (int x = 0; x <= 8; ++x)
            for (int mi = 0; mi <= static_cast<int>(Member::RLE_ALPHA); ++mi) {
                spanTables = tables != 0;
                Params p{static_cast<uint32_t>(rng()), static_cast<int32_t>(rng() % 256)};
                std::vector<uint32_t> start(2 * pw * ph);
                // Random start words, shared by the SSE2 and AVX2 passes.
                for (uint32_t& v : start) v = 0x00400000u + ((rng() & 63u) << 17) + (rng() & 0x1FFFF);
                std::vector<uint32_t> words[2];
                for (int avx2 = 0; avx2 < 2; ++avx2) {
                    zun::kestavel::FrameBufferExt::setDepthBlitAVX2(avx2 != 0);
                    // Both passes begin from the same words in the same aligned memory.
                    std::copy(start.begin(), start.end(), base);
                    WordSurface c(base, pw, ph), d(base + pw * ph, pw, ph);
                    testsupport::clearUpperVectorHalves();
                    run(static_cast<Member>(mi), c, d, x, 0, 1, w, h, colours, depths, p);
                    ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << "member " << mi;
                    // Colour and depth planes together, as one vector per kernel.
                    words[avx2].assign(base, base + 2 * pw * ph);
                }
                EXPECT_EQ(words[1], words[0]) << "member " << mi << " x " << x << " tables " << tables;
            }
    spanTables = false;
    zun::kestavel::FrameBufferExt::setDepthBlitAVX2(true);
}

// A cell-wide clip (16 columns) over one row per stretch [s, e) of image
// columns 0..26, some followed by a second stretch: every way a piece can sit
// in a cell row (whole, cut at either end, short, one or two groups). The
// AVX2 cell kernel must leave the words the SSE2 kernel leaves, with the span
// table and without, and return with the upper register halves cleared.
TEST_F(DepthBlits, CellRowsGiveTheSameWordsForEveryPieceOfTheRow) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
    // 27 columns and one row per stretch, drawn onto plane rows 40 words wide.
    const int w = 27, pw = 40;
    std::mt19937 rng(31);
    std::vector<uint32_t> colours, depths;
    for (int s = 0; s < w; ++s)
        for (int e = s + 1; e <= w; ++e)
            for (int col = 0; col < w; ++col) {
                // The row for stretch [s, e) has those columns drawn. When s + e is a multiple of
                // 3 it also gets a second stretch from e + 1 to e + 4, after a one-column gap.
                // Example: s = 1, e = 5 draws columns 1 to 4 and 6 to 9.
                bool drawn = (col >= s && col < e) || ((s + e) % 3 == 0 && col > e && col < e + 5);
                colours.push_back((rng() % 7 == 0 ? 0x80u : 0xFFu) << 24 | (rng() & 0xFFFFFF));
                depths.push_back(drawn ? 0x00200000u + ((rng() & 63u) << 17) + (rng() & 0x1FFFF) : 0);
            }
    // One row per pair s < e: 27 * 28 / 2 = 378 rows.
    const int h = static_cast<int>(depths.size()) / w;
    for (int tables = 0; tables < 2; ++tables)
        for (int x : {-3, 0, 5}) {  // the clip [8, 24) at image columns 11.., 8.. and 3..
            // Run-length members only.
            for (int mi = 0; mi <= static_cast<int>(Member::RLE_ALPHA); ++mi) {
                spanTables = tables != 0;
                Params p{static_cast<uint32_t>(rng()), static_cast<int32_t>(rng() % 256)};
                std::vector<uint32_t> start(2 * pw * h);
                for (uint32_t& v : start) v = 0x00400000u + ((rng() & 63u) << 17) + (rng() & 0x1FFFF);
                std::vector<uint32_t> words[2];
                for (int avx2 = 0; avx2 < 2; ++avx2) {
                    zun::kestavel::FrameBufferExt::setDepthBlitAVX2(avx2 != 0);
                    // Both planes live in start itself; keep restores it after the pass, so the
                    // second pass begins from the same words.
                    WordSurface c(start.data(), pw, h), d(start.data() + pw * h, pw, h);
                    std::vector<uint32_t> keep = start;
                    c.clip(8, 0, 24, h);
                    testsupport::clearUpperVectorHalves();
                    run(static_cast<Member>(mi), c, d, x, 0, 1, w, h, colours, depths, p);
                    ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << "member " << mi;
                    // The pass's result is taken before start is restored.
                    words[avx2] = start;
                    start = keep;
                }
                EXPECT_EQ(words[1], words[0]) << "member " << mi << " x " << x << " tables " << tables;
            }
        }
    spanTables = false;
    zun::kestavel::FrameBufferExt::setDepthBlitAVX2(true);
}

// Cell clips over rows of up to 14 spans, every third clip position, with the sprite
// as loaded and with the two faults the span table must not hide: a colour
// stream that ends early and a colour row that starts elsewhere than the depth
// table's row. The AVX2 kernels with span tables leave what the SSE2 stream
// walk leaves.
TEST_F(DepthBlits, CellClipsOverManySpansMatchTheStreamWalk) {
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2";
    // A 44 x 6 sprite, drawn at x = 4 onto planes 52 words wide.
    const int w = 44, h = 6, pw = 52;
    std::mt19937 rng(47);
    std::vector<uint32_t> colours(w * h), depths(w * h);
    for (int i = 0; i < w * h; ++i) {
        const int row = i / w, col = i % w;
        // Row 0 alternates stretch lengths 1..3 around a hole wider than a
        // cell; the others have random holes.
        bool hole = row == 0 ? (col >= 12 && col < 32) || (col / (1 + col % 3)) % 2 == 1 : rng() % (2 + row) == 0;
        colours[i] = (rng() % 9 == 0 ? 0x40u : 0xFFu) << 24 | (rng() & 0xFFFFFF);
        depths[i] = hole ? 0 : 0x00200000u + ((rng() & 63u) << 17) + (rng() & 0x1FFFF);
    }
    // Each change is applied after the sprite is coded, so any span table was built before the
    // colour image was altered.
    struct Fault {
        const char* what;
        size_t colourCut;  // words taken off the colour stream's end
        int movedRow;      // a colour row started at the next row's offset (-1: none)
    };
    for (const Fault& f : {Fault{"as loaded", 0, -1}, Fault{"colour stream ends early", 37, -1},
                           Fault{"a colour row starts elsewhere", 0, 3}}) {
        for (int width : {16, 9}) {
            for (int left = 0; left + width <= pw; left += 3) {
                // Members cycle with the clip position, as left / 3 modulo 8, so every run-length
                // member meets several positions.
                const int mi = (left / 3) % (static_cast<int>(Member::RLE_ALPHA) + 1);
                Params p{static_cast<uint32_t>(rng()), static_cast<int32_t>(rng() % 256)};
                std::vector<uint32_t> start(2 * pw * h);
                for (uint32_t& v : start) v = 0x00400000u + ((rng() & 63u) << 17) + (rng() & 0x1FFFF);
                std::vector<uint32_t> words[2];
                for (int avx2 = 0; avx2 < 2; ++avx2) {
                    // The first pass walks the streams with SSE2 and the second uses span tables
                    // with AVX2: one pass for each side of the comparison.
                    spanTables = avx2 != 0;
                    // Rebuilt on each pass because spanTables changes between the passes.
                    Sprite sp = rleSprite(w, h, colours, depths);
                    sp.colour->pixels.resize(sp.colour->pixels.size() - f.colourCut);
                    // The colour image's row movedRow now starts at the next row's offset, while
                    // the depth image keeps its own.
                    if (f.movedRow >= 0) sp.colour->lineOffsets[f.movedRow] = sp.colour->lineOffsets[f.movedRow + 1];
                    zun::kestavel::FrameBufferExt::setDepthBlitAVX2(avx2 != 0);
                    std::vector<uint32_t> planes = start;
                    WordSurface c(planes.data(), pw, h), d(planes.data() + pw * h, pw, h);
                    c.clip(left, 0, left + width, h);
                    testsupport::clearUpperVectorHalves();
                    runSprite(static_cast<Member>(mi), c, d, 4, 0, 1, sp, p);
                    ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << "member " << mi;
                    words[avx2] = planes;
                }
                EXPECT_EQ(words[1], words[0]) << f.what << ", member " << mi << ", clip " << left << " wide " << width;
            }
        }
    }
    spanTables = false;
    zun::kestavel::FrameBufferExt::setDepthBlitAVX2(true);
}

// ---- Floor shadows ----------------------------------------------------------

std::unique_ptr<RLEImage> shadowImage(int w, int h, std::vector<uint32_t> offsets, std::vector<int8_t> runs) {
    // Shadow images keep signed run bytes in shadowPixels. By the tests, a positive count is
    // shadowed and a negative count lit; lineOffsets index into shadowPixels.
    auto s = std::make_unique<RLEImage>();
    s->w = static_cast<uint16_t>(w);
    s->h = static_cast<uint16_t>(h);
    s->isShadow = true;
    s->lineOffsets = std::move(offsets);
    s->shadowPixels = std::move(runs);
    // nPixels counts run bytes, not pixels.
    s->nPixels = static_cast<uint32_t>(s->shadowPixels.size());
    return s;
}

// A plane word is marked when its field goes no further than the row's limit. Equal at row 3 is
// marked; one step (0x20000) nearer is not.
TEST(ShadowMap, MarksWordsUpToTheRowsLimit) {
    // Four rows of one shadowed pixel each; row 3 has the limit (10 + 3) << 21.
    auto s = shadowImage(1, 4, {0, 1, 2, 3}, {1, 1, 1, 1});
    WordSurface d(1, 4, 0);
    // The field sits exactly at row 3's limit, with low bits that must survive the marking.
    d.at(0, 3) = (13u << 21) | 0x1FBF;
    FrameBuffer::nativeBlitShadowMapDepthBuffered(d.s, 0, 0, 10, s.get());
    EXPECT_EQ(d.at(0, 3), (13u << 21) | SHADOW | 0x1FBF);
    WordSurface nearer(1, 4, 0);
    nearer.at(0, 3) = (13u << 21) + 0x20000;
    FrameBuffer::nativeBlitShadowMapDepthBuffered(nearer.s, 0, 0, 10, s.get());
    EXPECT_EQ(nearer.at(0, 3), (13u << 21) + 0x20000);
    // A clipped top row still counts in the limit.
    WordSurface clipped(1, 4, 0);
    // Only row 3 lies inside the clip, but the limit still counts the three rows above it, so 13
    // << 21 is still marked.
    clipped.at(0, 3) = 13u << 21;
    clipped.clip(0, 3, 1, 4);
    FrameBuffer::nativeBlitShadowMapDepthBuffered(clipped.s, 0, 0, 10, s.get());
    EXPECT_EQ(clipped.at(0, 3), (13u << 21) | SHADOW);
    EXPECT_EQ(clipped.at(0, 0), 0u);
}

// Runs of 3 shadowed, 2 lit and 5 shadowed give shadowed columns 0 to 2 and 5 to 9. The clip keeps
// columns 2 to 6, so only 2, 5 and 6 are marked. CLEARED's field, negative as int32, lies below
// row 0's limit of 0.
TEST(ShadowMap, CutsRunsAtTheClipAndSkipsLitRuns) {
    // Width 10: 3 shadowed, 2 lit, 5 shadowed; clip columns 2..7 of the plane, image at x = 0.
    auto s = shadowImage(10, 1, {0}, {3, -2, 5});
    WordSurface d(12, 1, CLEARED);
    d.clip(2, 0, 7, 1);
    FrameBuffer::nativeBlitShadowMapDepthBuffered(d.s, 0, 0, 0, s.get());
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(d.at(x, 0), (x == 2 || x == 5 || x == 6) ? CLEARED | SHADOW : CLEARED) << x;
}

TEST(ShadowMap, CorruptAndClippedShadowsStayInside) {
    WordSurface d(4, 4, CLEARED);
    // Row 0 is a run of count 0 that must not stall the walk; row 1 is a run of 4, marked across
    // the row.
    auto zeroRun = shadowImage(4, 2, {0, 1}, {0, 4});
    // Row 0 is a run of 127 on a 4-wide image and is marked across its 4 columns only. Row 1's
    // offset lies past the two bytes.
    auto longRun = shadowImage(4, 2, {0, 50}, {127, 4});
    auto notShadow = shadowImage(4, 1, {0}, {4});
    // With isShadow cleared, the blit leaves the plane alone.
    notShadow->isShadow = false;
    FrameBuffer::nativeBlitShadowMapDepthBuffered(d.s, 0, 0, 0, zeroRun.get());
    FrameBuffer::nativeBlitShadowMapDepthBuffered(d.s, 0, 0, 0, longRun.get());
    FrameBuffer::nativeBlitShadowMapDepthBuffered(d.s, 0, 0, 0, notShadow.get());
    // At x = -10 the 4-wide image lies wholly left of the plane.
    FrameBuffer::nativeBlitShadowMapDepthBuffered(d.s, -10, 0, 0, zeroRun.get());
    FrameBuffer::nativeBlitShadowMapDepthBuffered(d.s, 0, 0, 0, nullptr);
    std::vector<uint32_t> want(16, CLEARED);
    for (int x = 0; x < 4; ++x) want[4 + x] |= SHADOW, want[x] |= SHADOW;  // rows 1 of zeroRun, 0 of longRun
    EXPECT_EQ(d.words(), want);
}

// ---- Scaled particles -------------------------------------------------------

class ScaledBlit : public ::testing::Test {
protected:
    // Restores the MMX flag saved at construction, since tests switch it.
    void TearDown() override { SDLWrapper::setHasMMX(savedMMX); }
    // Read when the fixture is built, before any test changes it.
    bool savedMMX = SDLWrapper::HAS_MMX();
};

TEST_F(ScaledBlit, PlainAndMMXFormsWeightTheDestinationDifferently) {
    struct Case {
        bool mmx;
        uint32_t src, dst, want;
    };
    // level = source alpha * 255 >> 8 = 254. The plain form mixes three channels as (s * 254 + d *
    // 1) >> 8 with top byte 0, so white over 0xFF000000 gives 0x00FDFDFD. The MMX form mixes all
    // four bytes with weight 256 - 254 = 2, so black over 0x00FFFFFF gives 0xFD010101.
    for (Case k : {Case{false, 0xFFFFFFFFu, 0xFF000000u, 0x00FDFDFDu},
                   Case{true, 0xFFFFFFFFu, 0x00000000u, 0xFDFDFDFDu},
                   Case{false, 0xFF000000u, 0x00FFFFFFu, 0x00000000u},
                   Case{true, 0xFF000000u, 0x00FFFFFFu, 0xFD010101u}}) {
        auto img = image(1, 1, {k.src});
        WordSurface c(1, 1, k.dst), d(1, 1, CLEARED);
        if (k.mmx)
            FrameBuffer::nativeBlitScaledBitmapDepthBuffered_MMX(c.s, d.s, 0, 0, 0, img->s, 1, 1, 255, 0, 0);
        else
            FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 0, img->s, 1, 1, 255, 0, 0);
        EXPECT_EQ(c.at(0, 0), k.want) << k.mmx << std::hex << " " << k.src;
        // Scaled blits read the depth plane but never write it.
        EXPECT_EQ(d.at(0, 0), CLEARED);
    }
}

TEST_F(ScaledBlit, SamplesNearestSourcePixelsInFixedPointSteps) {
    std::vector<uint32_t> row(10);
    for (int i = 0; i < 10; ++i) row[i] = 0xFF000000u | static_cast<uint32_t>(i * 20);
    auto img = image(10, 1, row);
    WordSurface c(5, 1, 0), d(5, 1, CLEARED);
    // Ten source columns scaled to 3 at x = 1. The step is (10 << 8) / 3 = 853, so plane columns
    // 1, 2 and 3 take source columns 0, 853 >> 8 = 3 and 1706 >> 8 = 6.
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 1, 0, 0, img->s, 3, 1, 255, 0, 0);
    // Columns 0, 3 and 6 at weight 254.
    EXPECT_EQ(c.at(1, 0), (0u * 254) >> 8);
    EXPECT_EQ(c.at(2, 0), (60u * 254) >> 8);
    EXPECT_EQ(c.at(3, 0), (120u * 254) >> 8);
    EXPECT_EQ(c.at(0, 0), 0u);
    EXPECT_EQ(c.at(4, 0), 0u);
    // Clipped columns advance the source: the clip starts at plane column 2.
    WordSurface c2(5, 1, 0), d2(5, 1, CLEARED);
    c2.clip(2, 0, 5, 1);
    // With the clip starting at column 2, the sprite's first column is cut, yet the second still
    // samples source column 3. The source position follows the sprite column, not the first drawn
    // one.
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c2.s, d2.s, 1, 0, 0, img->s, 3, 1, 255, 0, 0);
    EXPECT_EQ(c2.at(1, 0), 0u);
    EXPECT_EQ(c2.at(2, 0), (60u * 254) >> 8);
}

TEST_F(ScaledBlit, DepthTestsAndTheDepthOffset) {
    auto img = image(1, 1, {0xFFFFFFFFu});
    // A depth word equal to z0 << 21 hides the pixel, one step below shows it.
    for (uint32_t depthWord : {5u << 21, (5u << 21) - 0x20000}) {
        WordSurface c(1, 1, 0), d(1, 1, depthWord);
        FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 5, img->s, 1, 1, 255, 0, 0);
        EXPECT_EQ(c.at(0, 0), depthWord == 5u << 21 ? 0u : 0x00FDFDFDu);
    }
    // The depth plane is read at the offset; positions outside it hide the pixel.
    WordSurface c(4, 1, 0), d(6, 3, 0x7FFE0000);
    d.at(3, 2) = CLEARED;
    d.at(4, 2) = CLEARED;
    // Depth is read at (x + 2, y + 2). Plane columns 1 and 2 read the cleared words at (3, 2) and
    // (4, 2) and are drawn; columns 0 and 3 read 0x7FFE0000 and are hidden.
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 0, img->s, 4, 1, 255, 2, 2);
    std::vector<uint32_t> want{0, 0x00FDFDFDu, 0x00FDFDFDu, 0};
    EXPECT_EQ(c.words(), want);
    WordSurface c3(4, 1, 0), d3(2, 2, CLEARED);
    // xBorder -3 on a 2 x 2 depth plane: columns 0 to 2 read columns -3 to -1 and are hidden, and
    // column 3 reads column 0.
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c3.s, d3.s, 0, 0, 0, img->s, 4, 1, 255, -3, 0);
    std::vector<uint32_t> want3{0, 0, 0, 0x00FDFDFDu};
    EXPECT_EQ(c3.words(), want3);
}

TEST_F(ScaledBlit, IndexedSurfacesUseTheirPaletteOpaque) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 8, 0, 0, 0, 0);
    SDL_Color colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    SDL_SetColors(s, colours, 0, 2);
    static_cast<uint8_t*>(s->pixels)[0] = 1;
    static_cast<uint8_t*>(s->pixels)[1] = 0;
    WordSurface c(2, 1, 0x00FFFFFFu), d(2, 1, CLEARED);
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 0, s, 2, 1, 255, 0, 0);
    // The palette colour counts as alpha 0xFF. White over 0x00FFFFFF gives (255 * 254 + 255 * 1)
    // >> 8 = 254 per channel; black gives (255 * 1) >> 8 = 0.
    EXPECT_EQ(c.at(0, 0), 0x00FEFEFEu);
    EXPECT_EQ(c.at(1, 0), 0u);
    SDL_FreeSurface(s);
}

TEST_F(ScaledBlit, NothingForEmptySizesOrNoAlpha) {
    auto img = image(1, 1, {0xFFFFFFFFu});
    WordSurface c(2, 2, 0), d(2, 2, CLEARED);
    // Width 0, height -1, alpha 0, an MMX call at alpha 1 (whose level is 255 * 1 >> 8 = 0 for
    // every pixel), a null image, and an x and width whose sum passes INT_MAX: none of them may
    // draw.
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 0, img->s, 0, 2, 255, 0, 0);
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 0, img->s, 2, -1, 255, 0, 0);
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 0, img->s, 2, 2, 0, 0, 0);
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered_MMX(c.s, d.s, 0, 0, 0, img->s, 2, 2, 1, 0, 0);  // L = 0
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0, 0, 0, nullptr, 2, 2, 255, 0, 0);
    FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, 0x7FFFFFF0, 0, 0, img->s, 0x7FFFFFFF, 2, 255, 0, 0);
    EXPECT_EQ(c.words(), std::vector<uint32_t>(4, 0));
}

// Random sprites scaled to sizes whose width and height differ, up and down,
// clipped on every side and read through a depth offset, against the rule
// written out pixel by pixel.
TEST_F(ScaledBlit, MatchesThePerPixelRuleOnAsymmetricSizes) {
    // Per case: the source size, scaled size, position, global alpha and depth offset.
    struct Case {
        int imageW, imageH, scaledW, scaledH, x, y, alpha, xBorder, yBorder;
    };
    const Case cases[] = {
        {11, 7, 33, 35, -4, 3, 255, 3, 2},  // larger, cut at the left
        {11, 7, 7, 3, 265, 33, 200, 3, 2},  // smaller, cut at the right and bottom
        {5, 9, 29, 5, 2, -2, 96, 0, 5},     // wider than high, cut at the top
        {3, 2, 300, 2, -20, 10, 255, 1, 0},  // more columns than one gathered chunk
        {13, 4, 6, 37, 17, 0, 1, 2, 1},     // alpha 1: every level is 0
        {12, 5, 12, 17, 3, 5, 180, 2, 3},   // the image's own width, taller
    };
    std::mt19937 random(33);
    auto word = [&] { return static_cast<uint32_t>(random()); };
    for (bool mmx : {false, true}) {
        for (const Case& k : cases) {
            std::vector<uint32_t> pixels(static_cast<size_t>(k.imageW) * k.imageH);
            for (uint32_t& p : pixels) {
                p = word();
                if ((p & 7) == 0) p &= 0x00FFFFFFu;  // some fully transparent pixels
            }
            auto img = image(k.imageW, k.imageH, pixels);
            const int w = 270, h = 37, dw = 275, dh = 39;  // the depth plane ends above the last rows for yBorder 5
            const int z0 = 5;
            // Both planes start with random words.
            WordSurface c(w, h, 0), d(dw, dh, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) c.at(x, y) = word();
            // Depth words around the particle's depth, ties included.
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) d.at(x, y) = (static_cast<uint32_t>(z0 - 1 + word() % 3) << 21) | (word() & 0x1FFFFu);
            c.clip(1, 2, w - 2, h - 1);
            std::vector<uint32_t> want = c.words();
            // Source steps in 8.8 fixed point. The model samples (row * stepY >> 8, col * stepX >>
            // 8), truncating. Example: 3 columns scaled to 300 gives a step of 768 / 300 = 2, so
            // column 299 samples source column 598 >> 8 = 2.
            const uint32_t stepX = (static_cast<uint32_t>(k.imageW) << 8) / k.scaledW;
            const uint32_t stepY = (static_cast<uint32_t>(k.imageH) << 8) / k.scaledH;
            for (int row = 0; row < k.scaledH; ++row)
                for (int col = 0; col < k.scaledW; ++col) {
                    const int px = k.x + col, py = k.y + row;
                    // Outside the colour clip: no change.
                    if (px < 1 || px >= w - 2 || py < 2 || py >= h - 1) continue;
                    const int ddx = px + k.xBorder, ddy = py + k.yBorder;
                    // A depth read outside its plane hides the pixel.
                    if (ddx < 0 || ddx >= dw || ddy < 0 || ddy >= dh) continue;
                    const uint32_t s = pixels[(row * stepY >> 8) * k.imageW + (col * stepX >> 8)];
                    const uint32_t level = ((s >> 24) * static_cast<uint32_t>(k.alpha)) >> 8;
                    // A level of 0 skips the pixel. Otherwise it is drawn only when the plane's
                    // signed field is below z0 << 21, so ties hide it.
                    if (level == 0 || static_cast<int32_t>(d.at(ddx, ddy) & FIELD) >= (z0 << 21)) continue;
                    uint32_t& dst = want[static_cast<size_t>(py) * w + px];
                    uint32_t out = 0;
                    // The plain form mixes three channels with weight 255 - level and leaves the
                    // top byte 0; the MMX form mixes all four bytes with weight 256 - level.
                    for (int shift = 0; shift < (mmx ? 32 : 24); shift += 8) {
                        const uint32_t sc = (s >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
                        out |= ((sc * level + dc * ((mmx ? 256 : 255) - level)) >> 8) << shift;
                    }
                    dst = out;
                }
            if (mmx)
                FrameBuffer::nativeBlitScaledBitmapDepthBuffered_MMX(c.s, d.s, k.x, k.y, z0, img->s, k.scaledW, k.scaledH,
                                                                     k.alpha, k.xBorder, k.yBorder);
            else
                FrameBuffer::nativeBlitScaledBitmapDepthBuffered(c.s, d.s, k.x, k.y, z0, img->s, k.scaledW, k.scaledH,
                                                                 k.alpha, k.xBorder, k.yBorder);
            EXPECT_EQ(c.words(), want) << (mmx ? "MMX " : "plain ") << k.imageW << "x" << k.imageH << " to "
                                       << k.scaledW << "x" << k.scaledH;
        }
    }
}

// ---- Plain depth images -----------------------------------------------------

TEST(DepthMap, StoresPixelsWithNormalsAndMarksShadowsWithout) {
    // A low-bit pattern the depth-map blit treats as carrying no normal; pixels with it are not
    // stored.
    const uint32_t noNormal = 0x1FBF;
    auto img = image(4, 1, {0x00400000 | NORMAL, 0x00400000 | SHADOW | noNormal, 0x00400000 | noNormal,
                            0x00400000 | SHADOW | noNormal});
    // The plane starts at field 0x00600000, which equals the pixels' 0x00400000 plus z0 1.
    WordSurface d(4, 1, 0x00600000);
    d.at(3, 0) = 0x00600000 - 0x40000;  // behind the shadow pixel at z0 1: not marked
    // Column 0 has a normal and is stored with its field moved by z0. Column 1 has no normal but
    // has the shadow bit, so the plane keeps its word and gains SHADOW. Column 2 has neither and
    // changes nothing. Column 3's plane word lies behind the pixel and is not marked.
    FrameBuffer::nativeBlitDepthMap(d.s, 0, 0, 1, img->s, 4, 1);
    EXPECT_EQ(d.at(0, 0), 0x00600000 | NORMAL);
    EXPECT_EQ(d.at(1, 0), 0x00600000 | SHADOW);
    EXPECT_EQ(d.at(2, 0), 0x00600000u);
    EXPECT_EQ(d.at(3, 0), 0x00600000u - 0x40000);
    // Clipped to the plane's clip rectangle.
    WordSurface clipped(4, 1, 0);
    clipped.clip(1, 0, 2, 1);
    // With clip [1, 2) and the image at x = 1, only the image's column 0 lands, at z0 0.
    FrameBuffer::nativeBlitDepthMap(clipped.s, 1, 0, 0, img->s, 4, 1);
    std::vector<uint32_t> want{0, 0x00400000u | NORMAL, 0, 0};
    EXPECT_EQ(clipped.words(), want);
}


// ---- The entry points on planes ---------------------------------------------

using testsupport::word;
// The whole plane of a FrameBuffer, row-major, read through testsupport::word.
std::vector<uint32_t> words(FrameBuffer& fb) {
    std::vector<uint32_t> out;
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) out.push_back(word(fb, x, y));
    return out;
}
void fillSurface(FrameBuffer& fb, uint32_t value) {
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) word(fb, x, y) = value;
}

// Bitmaps that free their surface or run-length image at the end of the test.
struct Owned {
    // Shared so the Bitmap can be passed on; Owned unloads it once, in its destructor.
    std::shared_ptr<Bitmap> bitmap;
    explicit Owned(std::shared_ptr<Bitmap> b) : bitmap(std::move(b)) {}
    // unload runs when the test scope ends, releasing whatever the bitmap holds.
    ~Owned() { bitmap->unload(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    const Bitmap& operator*() const { return *bitmap; }
};

// A sprite pair in each storage form the blits take.
struct SpritePair {
    // The colour and depth bitmaps, each unloaded when the pair is destroyed.
    std::unique_ptr<Owned> colour, depth;
};

SpritePair nativePair(int w, int h, const std::vector<uint32_t>& colours, const std::vector<uint32_t>& depths) {
    Sprite sp = rleSprite(w, h, colours, depths);
    // The Bitmaps take the raw run-length images released from the Sprite; Owned unloads them at
    // the end.
    return {std::make_unique<Owned>(std::make_shared<Bitmap>(sp.colour.release())),
            std::make_unique<Owned>(std::make_shared<Bitmap>(sp.depth.release()))};
}

// Coded in memory by the editor's coders: depth words of the depth field of
// NO_DEPTH are the transparent runs.
SpritePair codedPair(int w, int h, const std::vector<uint32_t>& colours, std::vector<uint32_t> depths) {
    // Transparent pixels get Model::NO_DEPTH, the value the depth coder below is told to treat as
    // transparent.
    for (uint32_t& d : depths)
        if (d == 0) d = Model::NO_DEPTH;
    auto array = [&](const std::vector<uint32_t>& v) {
        return std::make_shared<Bitmap>("a", w, h, std::make_shared<std::vector<uint32_t>>(v), Bitmap::TRANS_ALPHA);
    };
    auto depth = array(depths);
    auto colour = array(colours);
    // The depth array is coded first; the colour array is then coded against that coded bitmap.
    depth->doRLE(Model::DEPTH_MASK, Model::NO_DEPTH);
    colour->doRLE(*depth, 0xFF000000u);
    return {std::make_unique<Owned>(colour), std::make_unique<Owned>(depth)};
}

SpritePair surfacePair(int w, int h, const std::vector<uint32_t>& colours, const std::vector<uint32_t>& depths) {
    auto surface = [&](const std::vector<uint32_t>& v) {
        // Plain 32-bit surfaces from SDLWrapper, filled through the pitch.
        SDL_Surface* s = SDLWrapper::createSurface32(w, h, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = v[y * w + x];
        return std::make_shared<Bitmap>("s", s);
    };
    return {std::make_unique<Owned>(surface(colours)), std::make_unique<Owned>(surface(depths))};
}

SpritePair arrayPair(int w, int h, const std::vector<uint32_t>& colours, const std::vector<uint32_t>& depths) {
    // Plain word arrays with alpha transparency, left uncoded.
    auto array = [&](const std::vector<uint32_t>& v) {
        return std::make_shared<Bitmap>("a", w, h, std::make_shared<std::vector<uint32_t>>(v), Bitmap::TRANS_ALPHA);
    };
    return {std::make_unique<Owned>(array(colours)), std::make_unique<Owned>(array(depths))};
}

// Starts the display before the planes of the fixture are made.
struct StartsDisplay {
    // As a base class, this is built before PlaneBlits' FrameBuffer members, so the display is up
    // when they are created.
    bool started = testsupport::startDisplay();
};

class PlaneBlits : public ::testing::Test, protected StartsDisplay {
protected:
    // Checks that the display started, then fills colour with OLD and depth with field 0x00400000,
    // the field of the sprite's tie.
    void SetUp() override {
        ASSERT_TRUE(started);
        mmx = SDLWrapper::HAS_MMX();
        fillSurface(colour, OLD);
        fillSurface(depth, 0x00400000);
    }
    void TearDown() override { SDLWrapper::setHasMMX(mmx); }

    bool mmx = false;
    // Two 8 x 4 planes at 32 bits.
    FrameBuffer colour{8, 4, 32};
    FrameBuffer depth{8, 4, 32};
    // A 3 x 2 sprite: a tie, a nearer pixel, a transparent one; then alpha 0x80
    // nearer, alpha 0xFE nearer, a transparent one.
    const std::vector<uint32_t> colours{RED, RED, 0, 0x80FFFFFFu, 0xFEFFFFFFu, 0};
    const std::vector<uint32_t> depths{0x00400000u | NORMAL, 0x00420000u | NORMAL, 0, 0x00420000u, 0x00420000u, 0};
};

// The dispatch by storage: run-length pairs (native or coded in memory) do not
// draw ties, plain pairs (surfaces or arrays) do.
TEST_F(PlaneBlits, OpaqueBlitDispatchesByStorage) {
    using Maker = SpritePair (*)(int, int, const std::vector<uint32_t>&, const std::vector<uint32_t>&);
    // tieDrawn marks the plain forms, which also draw the alpha 0x80 and 0xFE pixels.
    struct Form {
        const char* what;
        Maker make;
        bool tieDrawn;
    };
    std::vector<uint32_t> plainDepths = depths;
    // Plain forms have no depth-0 holes. The two transparent pixels keep colour 0, so alpha 0, and
    // get a field behind the plane.
    plainDepths[2] = plainDepths[5] = 0x00200000u;  // transparent by alpha 0 in plain images
    for (Form f : {Form{"native", nativePair, false}, Form{"coded", [](int w, int h, const std::vector<uint32_t>& c,
                                                                        const std::vector<uint32_t>& d) {
                                                                         return codedPair(w, h, c, d);
                                                                     },
                                                           false},
                   Form{"surface", surfacePair, true}, Form{"array", arrayPair, true}}) {
        testsupport::LogCapture log;  // the coders' size lines
        bool plain = f.tieDrawn;
        SpritePair sp = f.make(3, 2, colours, plain ? plainDepths : depths);
        fillSurface(colour, OLD);
        fillSurface(depth, 0x00400000);
        // Sprite at (2, 1): its column 0 ties with the plane, and column 1 is one step nearer.
        colour.blitBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth);
        EXPECT_EQ(word(colour, 2, 1), f.tieDrawn ? RED : OLD) << f.what;
        EXPECT_EQ(word(colour, 3, 1), RED) << f.what;
        EXPECT_EQ(word(depth, 3, 1), 0x00420000u | NORMAL) << f.what;
        EXPECT_EQ(word(colour, 4, 1), OLD) << f.what;
        // The sprite's row 1 lands at y = 2. Opaque run-length forms need alpha 0xFF; plain forms
        // copy any non-zero alpha.
        EXPECT_EQ(word(colour, 2, 2), plain ? 0x80FFFFFFu : OLD) << f.what;  // alpha 0x80: only plain draws it
        EXPECT_EQ(word(colour, 3, 2), plain ? 0xFEFFFFFFu : OLD) << f.what;
        EXPECT_EQ(word(colour, 1, 1), OLD) << f.what;

        // The tinted entry point takes the same members.
        fillSurface(colour, OLD);
        fillSurface(depth, 0x00400000);
        colour.blitBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth, 0u);
        EXPECT_EQ(word(colour, 2, 1), f.tieDrawn ? 0xFF7F0000u : OLD) << f.what;
        EXPECT_EQ(word(colour, 3, 1), 0xFF7F0000u) << f.what;

        // Translucent: RLE forms write no depth and top byte 0, plain forms both.
        fillSurface(colour, 0xFF000000u);
        fillSurface(depth, 0x00400000);
        // Alpha 0x80 white over black at (2, 2), one step nearer, gives 127 per channel.
        colour.blitTranslucentBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth);
        EXPECT_EQ(word(colour, 2, 2), plain ? 0xFF7F7F7Fu : 0x007F7F7Fu) << f.what;
        EXPECT_EQ(word(depth, 2, 2), plain ? 0x00420000u : 0x00400000u) << f.what;
        fillSurface(colour, 0xFF000000u);
        fillSurface(depth, 0x00400000);
        colour.blitTranslucentBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth, 0u);
        EXPECT_EQ(word(colour, 2, 2), plain ? 0xFF3F3F3Fu : 0x003F3F3Fu) << f.what;

        // The global-alpha member draws run-length sprites only.
        fillSurface(colour, 0xFF000000u);
        fillSurface(depth, 0x00400000);
        // Global alpha 32 with red over 0xFF000000 gives 255 * 32 >> 8 = 31 = 0x1F on the tie.
        colour.blitBitmapDepthBuffered_Alpha(depth, 2, 1, 0, **sp.colour, **sp.depth, 32);
        EXPECT_EQ(word(colour, 2, 1), plain ? 0xFF000000u : 0xFF1F0000u) << f.what;  // a tie is drawn

        // The read-only entry points are checked on the run-length forms only.
        if (plain) continue;
        fillSurface(colour, OLD);
        // The plane's field 0x7FFE0000 is nearer than every sprite pixel, so only a member without
        // a depth test draws.
        fillSurface(depth, 0x7FFE0000);
        colour.blitBitmapDepthBuffered_RLE_ZReadOnly(depth, 2, 1, 0, **sp.colour, **sp.depth);
        EXPECT_EQ(word(colour, 2, 1), RED) << f.what;
        EXPECT_EQ(word(depth, 2, 1), 0x00400000u | NORMAL) << f.what;
        fillSurface(colour, OLD);
        colour.blitBitmapDepthBuffered_RLE_ZReadOnly(depth, 2, 1, 0, **sp.colour, **sp.depth, 0u);
        EXPECT_EQ(word(colour, 2, 1), 0xFF7F0000u) << f.what;
        fillSurface(colour, 0xFF000000u);
        fillSurface(depth, 0x7FFE0000);
        colour.blitBitmapDepthBuffered_Translucent_RLE_ZReadOnly(depth, 2, 1, 0, **sp.colour, **sp.depth);
        EXPECT_EQ(word(colour, 2, 2), 0x007F7F7Fu) << f.what;
        EXPECT_EQ(word(depth, 2, 2), 0x7FFE0000u) << f.what;
    }
}

TEST_F(PlaneBlits, TheColourPlanesClipRectangleBoundsEveryMember) {
    SpritePair sp = nativePair(3, 2, colours, depths);
    // Sprite column 1 lands at plane column 3, outside this clip, so it stays OLD.
    colour.setClipRect(4, 0, 8, 4);
    colour.blitBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth);
    EXPECT_EQ(word(colour, 3, 1), OLD);
    colour.setClipRect(50, 50, 40, 40);
    // Cleared so that any depth write would show.
    fillSurface(depth, CLEARED);
    colour.blitBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth);
    colour.blitTranslucentBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth);
    colour.blitBitmapDepthBuffered_RLE_ZReadOnly(depth, 2, 1, 0, **sp.colour, **sp.depth);
    EXPECT_EQ(words(colour), std::vector<uint32_t>(32, OLD));
    EXPECT_EQ(words(depth), std::vector<uint32_t>(32, CLEARED));
    // After the reset, the same blit reaches column 3.
    colour.resetClipRect();
    colour.blitBitmapDepthBuffered(depth, 2, 1, 0, **sp.colour, **sp.depth);
    EXPECT_EQ(word(colour, 3, 1), RED);
}

TEST_F(PlaneBlits, BlitsLockSurfacesThatNeedIt) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 5, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0);
    std::fill_n(static_cast<uint32_t*>(s->pixels), 8 * 5, CLEARED);
    // h lowered to 4 and offset set to one pitch. SDL_MUSTLOCK is true for a surface with an
    // offset, and the plane then uses rows 1 to 4 of the 5 allocated.
    s->h = 4;
    s->offset = s->pitch;  // the locked pixels start one row down
    SDL_SetClipRect(s, nullptr);
    ASSERT_TRUE(SDL_MUSTLOCK(s));
    {
        FrameBuffer lockedDepth(8, 4, 32, s);
        SpritePair sp = nativePair(3, 2, colours, depths);
        colour.blitBitmapDepthBuffered(lockedDepth, 2, 1, 0, **sp.colour, **sp.depth);
        EXPECT_EQ(word(colour, 3, 1), RED);
        // Plane row 1 is allocated row 2 once the offset applies, while allocated row 1 (the
        // plane's row 0) keeps CLEARED. locked back at 0 shows the blit unlocked the surface.
        EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[2 * 8 + 3], 0x00420000u | NORMAL);
        EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[1 * 8 + 3], CLEARED);
        EXPECT_EQ(s->locked, 0);
        auto shadow = std::make_unique<RLEImage>();
        shadow->w = 1;
        shadow->h = 1;
        shadow->isShadow = true;
        shadow->lineOffsets = {0};
        shadow->shadowPixels = {1};
        Owned shadowMap(std::make_shared<Bitmap>(shadow.release()));
        // A one-pixel shadow at (0, 0) marks plane row 0, which is allocated row 1.
        lockedDepth.blitShadowMapDepthBuffered(0, 0, 0, *shadowMap);
        EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[1 * 8], CLEARED | SHADOW);
        EXPECT_EQ(s->locked, 0);
    }
    // Puts h and offset back to their created values before the surface is freed.
    s->offset = 0;
    s->h = 5;
    SDL_FreeSurface(s);
}

// Images held as a word array and as a surface go through the same float-alpha conversion.
TEST_F(PlaneBlits, ScaledBlitConvertsTheOpacityAndPicksTheForm) {
    Owned white(std::make_shared<Bitmap>("w", 1, 1, std::make_shared<std::vector<uint32_t>>(1, 0xFFFFFFFFu),
                                         Bitmap::TRANS_ALPHA));
    SDL_Surface* s = SDLWrapper::createSurface32(1, 1, false);
    *static_cast<uint32_t*>(s->pixels) = 0xFFFFFFFFu;
    Owned whiteSurface(std::make_shared<Bitmap>("ws", s));
    struct Case {
        float alphaF;
        bool mmx;
        uint32_t want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Owned* img : {&white, &whiteSurface}) {
        // 1.0 gives level 254, as in the native tests; 5.0 gives the same as 1.0; 0.002, NaN and
        // -1 draw nothing; 0.5 gives 0x7E per channel. The MMX flag selects the four-byte form.
        for (Case k : {Case{1.0f, false, 0x00FDFDFDu}, Case{1.0f, true, 0xFDFDFDFDu}, Case{5.0f, false, 0x00FDFDFDu},
                       Case{0.002f, false, 0u}, Case{0.002f, true, 0u}, Case{nan, false, 0u}, Case{-1.0f, true, 0u},
                       Case{0.5f, false, 0x007E7E7Eu}}) {
            // The entry point follows SDLWrapper's MMX flag, which TearDown restores.
            SDLWrapper::setHasMMX(k.mmx);
            fillSurface(colour, 0);
            fillSurface(depth, CLEARED);
            colour.blitScaledBitmapDepthBuffered(depth, 0, 0, 0, **img, 2, 1, k.alphaF, 0, 0);
            EXPECT_EQ(word(colour, 1, 0), k.want) << k.alphaF << " " << k.mmx;
            EXPECT_EQ(word(colour, 2, 0), 0u);
            EXPECT_EQ(words(depth), std::vector<uint32_t>(32, CLEARED));
        }
    }
}

TEST_F(PlaneBlits, ScaledBlitOfPaletteIndices) {
    auto palette = std::make_shared<std::vector<uint32_t>>(256, 0u);
    (*palette)[3] = 0xFFFFFFFFu;
    // A 2 x 1 indexed image: pixel 0 is index 3, white in the palette, and pixel 1 is index 0,
    // with colour-key transparency.
    Owned indexed(std::make_shared<Bitmap>("i", 2, 1, palette, std::make_shared<std::vector<uint8_t>>(
                                                                  std::vector<uint8_t>{3, 0}),
                                           Bitmap::TRANS_COLOR_KEY));
    SDLWrapper::setHasMMX(false);
    fillSurface(colour, 0);
    fillSurface(depth, CLEARED);
    // Scaled to 4 x 1 with step (2 << 8) / 4 = 128. Columns 0 and 1 sample pixel 0 and come out as
    // opaque white over 0; columns 2 and 3 sample index 0, word 0, and leave 0.
    colour.blitScaledBitmapDepthBuffered(depth, 0, 0, 0, *indexed, 4, 1, 1.0f, 0, 0);
    std::vector<uint32_t> row{0x00FDFDFDu, 0x00FDFDFDu, 0, 0, 0, 0, 0, 0};
    std::vector<uint32_t> all = words(colour);
    EXPECT_EQ(std::vector<uint32_t>(all.begin(), all.begin() + 8), row);
}

TEST_F(PlaneBlits, ShadowMapsFromFilesAndFromTheCoder) {
    // Width 3: row 0 all shadowed, row 1 shadowed in its middle pixel.
    std::vector<bool> mask{true, true, true, false, true, false};
    // Coded from a row-major mask of 3 x 2 booleans.
    auto coded = Bitmap::encodeShadow(mask, 3, 2);
    ASSERT_NE(coded, nullptr);
    auto native = std::make_unique<RLEImage>();
    native->w = 3;
    native->h = 2;
    native->isShadow = true;
    native->lineOffsets = {0, 1};
    // The same shadow written by hand. Row 0 is one run of 3 shadowed; row 1, from offset 1, is 1
    // lit, 1 shadowed, 1 lit.
    native->shadowPixels = {3, -1, 1, -1};
    Owned file(std::make_shared<Bitmap>(native.release()));
    for (const Bitmap* shadow : {coded.get(), file.bitmap.get()}) {
        fillSurface(depth, 0x00200000);  // depth field 1 << 21
        depth.setClipRect(0, 0, 3, 4);
        // At (1, 1) with z0 0, row 0's limit of 0 lies below the plane's field 1 << 21, while row
        // 1's limit of 1 << 21 equals it, so only plane (2, 2) is marked.
        depth.blitShadowMapDepthBuffered(1, 1, 0, *shadow);  // row 0 limit 0: nothing; row 1 limit 1 << 21
        depth.resetClipRect();
        std::vector<uint32_t> want(32, 0x00200000u);
        want[2 * 8 + 2] |= SHADOW;
        EXPECT_EQ(words(depth), want);
    }
}

TEST_F(PlaneBlits, DepthMapOfSurfacesAndArrays) {
    const uint32_t noNormal = Model::NO_NORMAL();
    std::vector<uint32_t> img{0x00400000u | NORMAL, 0x00400000u | SHADOW | noNormal};
    SDL_Surface* s = SDLWrapper::createSurface32(2, 1, false);
    std::copy(img.begin(), img.end(), static_cast<uint32_t*>(s->pixels));
    Owned surface(std::make_shared<Bitmap>("s", s));
    Owned array(std::make_shared<Bitmap>("a", 2, 1, std::make_shared<std::vector<uint32_t>>(img), Bitmap::TRANS_ALPHA));
    for (const Owned* b : {&surface, &array}) {
        fillSurface(depth, 0x00600000);
        // At (3, 2) with z0 1, the pixel with a normal is stored at field 0x00600000, the one with
        // only the shadow bit marks the plane, and column 5, beyond the 2-wide image, stays as it
        // was.
        depth.blitDepthMap(3, 2, **b, 1);
        EXPECT_EQ(word(depth, 3, 2), 0x00600000u | NORMAL);
        EXPECT_EQ(word(depth, 4, 2), 0x00600000u | SHADOW);
        EXPECT_EQ(word(depth, 5, 2), 0x00600000u);
    }
}

// The x-ray split: the 8 x 4 x-ray planes sit at (4, 2) of 16 x 8 planes; a
// pixel inside them goes there when its new depth reaches zLimit + factor *
// (column - 4), uFactor left of column 4 and vFactor from it on.
TEST_F(PlaneBlits, XRaySplitSendsNearPixelsInsideTheWindowToTheXRayPlanes) {
    // 16 x 8 main planes and 8 x 4 x-ray planes; the x-ray window sits at (4, 2) in main-plane
    // coordinates.
    FrameBuffer c(16, 8, 32), d(16, 8, 32), xc(8, 4, 32), xd(8, 4, 32);
    // 10 << 17 is field 0x140000, ten steps.
    const uint32_t field = 10u << 17;  // the sprite pixels' depth
    struct Case {
        const char* what;
        int x, y;
        int32_t zLimit;
        float uFactor, vFactor;
        bool toXRay;
    };
    for (bool translucent : {false, true}) {
        // Window column = plane column - 4, so the slant centre, window column 4, is plane column
        // 8. At plane column 7 (window column 3) the limit is 10 << 17 + 1.0 * (3 - 4), just below
        // the field, so the pixel goes to the x-ray planes. At plane column 9, a vFactor of 1.0
        // raises the limit above the field and keeps the pixel on the main planes.
        for (Case k : {Case{"inside, at the limit", 6, 3, 10 << 17, 0, 0, true},
                       Case{"inside, one step short", 6, 3, 11 << 17, 0, 0, false},
                       Case{"outside the window", 3, 3, 0, 0, 0, false},
                       Case{"below the window", 6, 6, 0, 0, 0, false},
                       Case{"left of the centre: uFactor", 7, 3, 10 << 17, 1.0f, -1e9f, true},
                       Case{"from the centre on: vFactor", 9, 3, 10 << 17, 1e9f, -1.0f, true},
                       Case{"vFactor can lift the limit", 9, 3, 10 << 17, -1e9f, 1.0f, false},
                       Case{"the centre column has no slant", 8, 3, 10 << 17, 1e9f, 1e9f, true}}) {
            for (FrameBuffer* fb : {&c, &xc}) fillSurface(*fb, OLD);
            for (FrameBuffer* fb : {&d, &xd}) fillSurface(*fb, CLEARED);
            // A one-pixel opaque sprite with field 10 << 17 and a normal.
            SpritePair sp = nativePair(1, 1, {0xFF123456u}, {field | NORMAL});
            if (translucent)
                c.blitTranslucentBitmapDepthBuffered(d, xc, xd, 4, 2, k.x, k.y, 0, **sp.colour, **sp.depth, k.zLimit,
                                                     k.uFactor, k.vFactor);
            else
                c.blitBitmapDepthBuffered(d, xc, xd, 4, 2, k.x, k.y, 0, **sp.colour, **sp.depth, k.zLimit, k.uFactor,
                                          k.vFactor);
            FrameBuffer& target = k.toXRay ? xc : c;
            FrameBuffer& targetDepth = k.toXRay ? xd : d;
            // The x-ray targets are read at window coordinates, (x - 4, y - 2).
            int tx = k.toXRay ? k.x - 4 : k.x, ty = k.toXRay ? k.y - 2 : k.y;
            EXPECT_EQ(word(target, tx, ty), 0xFF123456u) << k.what;
            EXPECT_EQ(word(targetDepth, tx, ty), field | NORMAL) << k.what;
            // The colour plane not chosen must stay wholly OLD.
            FrameBuffer& other = k.toXRay ? c : xc;
            EXPECT_EQ(words(other), std::vector<uint32_t>(other.width * other.height, OLD)) << k.what;
        }
    }
}

TEST_F(PlaneBlits, XRaySplitTintsMarksShadowsAndDrawsTies) {
    FrameBuffer c(8, 4, 32), d(8, 4, 32), xc(4, 4, 32), xd(4, 4, 32);
    for (FrameBuffer* fb : {&c, &xc}) fillSurface(*fb, OLD);
    for (FrameBuffer* fb : {&d, &xd}) fillSurface(*fb, 0x00400000);
    // Plain sprite: a tie with alpha 1, then an alpha-0 shadow pixel; tinted with 0.
    SpritePair sp = surfacePair(2, 1, {0x01808080u, 0x00FFFFFFu}, {0x00400000u | NORMAL, 0x00400000u | SHADOW});
    // The window at (100, 100) lies off the main planes, so every pixel stays on them. Tint mask
    // is 0, and zLimit and factors are 0.
    c.blitBitmapDepthBuffered(d, xc, xd, 100, 100, 0, 0, 0, **sp.colour, **sp.depth, 0, 0, 0, 0u);
    // The tie at alpha 1 is drawn: 0x01808080 tints to 0x01404040, and the top byte is set to
    // 0xFF.
    EXPECT_EQ(word(c, 0, 0), 0xFF404040u);
    EXPECT_EQ(word(d, 0, 0), 0x00400000u | NORMAL);
    EXPECT_EQ(word(c, 1, 0), OLD);
    // The alpha-0 shadow pixel sets SHADOW on the plane's field: 0x00400000 | 0x10000.
    EXPECT_EQ(word(d, 1, 0), 0x00410000u);
    // Run-length sprites need alpha 0xFF; the skipped pixel marks inside the window.
    SpritePair rle = nativePair(2, 1, {0xFF808080u, 0xFEFFFFFFu}, {0x00400000u, 0x00400000u | SHADOW});
    // Window at (0, 0), covering the sprite at (2, 2), through the translucent x-ray entry point
    // with tint 0.
    c.blitTranslucentBitmapDepthBuffered(d, xc, xd, 0, 0, 2, 2, 0, **rle.colour, **rle.depth, 0, 0, 0, 0u);
    // The opaque pixel is drawn at x-ray plane coordinates with top byte 0xFF. The alpha-0xFE
    // pixel is skipped, but its shadow bit marks the x-ray depth plane.
    EXPECT_EQ(word(xc, 2, 2), 0xFF404040u);
    EXPECT_EQ(word(xc, 3, 2), OLD);
    EXPECT_EQ(word(xd, 3, 2), 0x00410000u);
}

}  // namespace
