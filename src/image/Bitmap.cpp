/*
 * Holds a picture in one of several forms and converts between them: an SDL surface, an RLEImage
 * read from a file, a plain or run-coded array of ARGB words, or a plain or run-coded byte array
 * that holds palette indices when a palette is set and signed shadow runs when none is. doRLE
 * turns a plain array into a run-coded stream with each row's start in lineOffsets, and buildSpans
 * derives a span table for coded ARGB words. unpack, plainPixels and plainIndices turn coded forms
 * back into plain arrays, and getPixel reads any form directly. Most transformations read through
 * plainPixels or plainIndices and return a new Bitmap, or this one when nothing changes, while
 * clear, resizeCanvas, fill, add, blend and setIndex change this one in place. The file readers
 * and writers share one big-endian layout: two 16-bit sides, a transparency byte in ARGB files
 * only, one 32-bit start offset per row, then the stream.
 */
#include "image/Bitmap.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <unordered_map>

#include "image/DesktopImage.h"
#include "image/Pixel.h"
#include "image/RLEImage.h"
#include "sdl/ImageHeader.h"
#include "sdl/SDLWrapper.h"
#include "sdl/SDLWrapperExt.h"
#include "sdl/SurfaceLock.h"
#include "tools/Convert.h"
#include "tools/Fatal.h"
#include "tools/FunctionName.h"
#include "tools/Logger.h"
#include "tools/PrintStream.h"

using quilmar::sdl::SDLWrapper;
using quilmar::sdl::SDLWrapperExt;
using zun::tools::Logger;

namespace zun::image {

using zun::tools::Convert;
using zun::tools::FunctionName;

namespace {

// Negative sides are treated as 0 everywhere, so a bad size yields an empty picture instead of a
// huge unsigned count.
int32_t nonNegative(int32_t v) { return v < 0 ? 0 : v; }

// Multiplies in size_t so large sides do not overflow int32_t; 50000 x 50000 gives 2500000000,
// which is past the int32_t range, while -5 x 10 gives 0.
size_t area(int32_t w, int32_t h) { return static_cast<size_t>(nonNegative(w)) * static_cast<size_t>(nonNegative(h)); }

// Codes the width x height words from in, row by row: a run of transparent
// words becomes 0 and its length (at most maxRun, a longer run continuing in
// the next pair), other words are copied. offsets receives each row's start.
template <typename Word, typename IsTransparent>
void codeRuns(const Word* in, int32_t width, int32_t height, uint32_t maxRun, IsTransparent isTransparent,
              std::vector<Word>& out, std::vector<int32_t>& offsets) {
    // Each row is coded on its own, and endRun runs at the end of every row, so a run never
    // crosses into the next row and each offset starts a complete row.
    for (int32_t row = 0; row < height; ++row) {
        // The row's start is the index in out where its first pair or word will go, stored as
        // int32_t.
        offsets[static_cast<size_t>(row)] = static_cast<int32_t>(out.size());
        // k counts the transparent words seen since the last drawn word and not yet written out.
        uint32_t k = 0;
        // Writes the pending run as the pair (0, k); with nothing pending it writes nothing, so no
        // run of length 0 is ever produced.
        auto endRun = [&] {
            if (k == 0) return;
            out.push_back(0);
            out.push_back(static_cast<Word>(k));
            k = 0;
        };
        for (int32_t x = 0; x < width; ++x) {
            Word word = *in++;
            if (isTransparent(word)) {
                // A run is cut once it reaches maxRun, so its length always fits in a Word; with
                // maxRun 255, 300 transparent bytes become the pairs (0,255) and (0,45).
                if (++k == maxRun) endRun();
                continue;
            }
            // A drawn word first closes any pending run, keeping runs and drawn words in pixel
            // order.
            endRun();
            out.push_back(word);
        }
        endRun();
    }
}

// The word of column x in a coded ARGB row starting at index start, or value
// inside a transparent run or past the stream.
uint32_t walkWords(const std::vector<uint32_t>& stream, size_t start, int32_t x, uint32_t value) {
    // A coded stream never holds a drawn word of 0, because the coders treat every zero word as
    // transparent, so a 0 from wordAt can only mean a run or a column past the stream and is
    // replaced by value.
    uint32_t word = RLEImage::wordAt(stream.data(), stream.size(), start, static_cast<uint64_t>(x));
    return word != 0 ? word : value;
}

// The largest file a w x h picture can fill: its header and row table, then
// rows that follow each other, each at most two words a pixel (every pixel a
// run of one) and the spare bytes of an unfinished last word; a shadow row at
// most one byte a pixel (runs of at least one). Nothing past that belongs to
// a row.
uint64_t largestRLEFile(uint32_t w, uint32_t h, bool isShadow) {
    // Multiplies in 64 bits so 65535 x 65535 sides cannot overflow.
    const uint64_t pixels = uint64_t{w} * h;
    // For example, a 2 x 1 ARGB picture may fill at most 5 + 4 + 16 + 3 = 28 bytes, and a 2 x 1
    // shadow picture at most 4 + 4 + 2 = 10.
    return isShadow ? 4 + 4 * uint64_t{h} + pixels : 5 + 4 * uint64_t{h} + 8 * pixels + 3;
}

// Reads a whole RLE file into memory and parses it with RLEImage::fromFileBytes; returns an owning
// raw pointer, which nativeUnloadRLEImage deletes, or null after logging an error.
RLEImage* loadRLEFile(const std::string& path, bool isShadow) {
    std::error_code error;
    // The error_code overload turns a missing or unreadable file into a logged failure instead of
    // an exception.
    uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
    if (error) {
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::Model::nativeLoadRLE() failed: Could not read file size");
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::Model::nativeLoadRLE() failed: Could not open file '%s'",
                               path.c_str());
        return nullptr;
    }
    // The sides come first: rows may share an offset, so a small file can
    // claim a picture of gigabytes once unpacked, and its sides and pixels are
    // capped as for picture files. Then the file is read no further than its
    // picture can fill.
    uint8_t head[4] = {};
    // A file shorter than four bytes skips both size checks below; fromFileBytes then gets the few
    // bytes there are and has to reject them.
    const size_t headRead = std::fread(head, 1, sizeof head, file);
    // Sides are big-endian 16-bit values, as writeRLE and writeShadowRLE store them.
    const uint32_t w = uint32_t{head[0]} << 8 | head[1];
    const uint32_t h = uint32_t{head[2]} << 8 | head[3];
    const char* refusal = nullptr;
    using quilmar::sdl::ImageHeader;
    if (headRead == sizeof head &&
        (w > ImageHeader::MAX_SIDE || h > ImageHeader::MAX_SIDE || uint64_t{w} * h > ImageHeader::MAX_PIXELS))
        refusal = "Image too large";
    else if (headRead == sizeof head && size > largestRLEFile(w, h, isShadow))
        refusal = "File too large";
    if (refusal != nullptr) {
        std::fclose(file);
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::Model::nativeLoadRLE() failed: %s '%s'", refusal,
                               path.c_str());
        return nullptr;
    }
    // The buffer is sized from the earlier file_size call and not from what fread returns, so read
    // below carries the count actually obtained.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The header bytes already read are copied to the front instead of being read a second time;
    // min covers a file shorter than the header.
    size_t read = std::min(headRead, bytes.size());
    if (read > 0) std::memcpy(bytes.data(), head, read);
    // A short read is not an error here: only the bytes read are handed on, and the parser decides
    // whether they are enough.
    if (read < bytes.size()) read += std::fread(bytes.data() + read, 1, bytes.size() - read, file);
    std::fclose(file);
    std::unique_ptr<RLEImage> image = RLEImage::fromFileBytes(bytes.data(), read, isShadow);
    if (!image) {
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::Model::nativeLoadRLE() failed: Corrupt file '%s'",
                               path.c_str());
        return nullptr;
    }
    // Ownership passes to the caller.
    return image.release();
}

// Big-endian, high byte first, matching the order in which loadRLEFile reads the sides.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Big-endian 32-bit word, used for the row offsets and the ARGB stream words.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Writes bytes to path in one call; routine names the caller in the log message. Returns false
// when the file cannot be opened or written.
bool writeFile(const std::string& routine, const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "%s() failed: Could not open file '%s'", routine.c_str(), path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose is checked too, because buffered data that fails to reach the file may only show up
    // as an error when the file is closed.
    if (std::fclose(file) != 0) ok = false;
    if (!ok)
        SDLWrapperExt::println(Logger::ERROR, "%s() failed: Could not write file '%s'", routine.c_str(), path.c_str());
    return ok;
}

// Marked noreturn, so the decoders can call it in place of returning a value.
[[noreturn]] void unpackFailed() { tools::Fatal::error("Bitmap.unpack() failed", -1); }

// Decodes one row of an indexed RLE stream; false when it runs past its end.
bool decodeIndexRow(const uint8_t* s, const uint8_t* end, uint8_t* out, int32_t width) {
    uint8_t* o = out;
    uint8_t* oend = out + width;
    while (o < oend) {
        if (s >= end) return false;
        uint8_t index = *s++;
        if (index != 0) {
            *o++ = index;
            continue;
        }
        if (s >= end) return false;
        uint32_t n = *s++;
        // A run longer than what remains of the row is rejected, so a row can never spill into the
        // next row's memory.
        if (n > static_cast<uint32_t>(oend - o)) return false;
        std::memset(o, 0, n);
        o += n;
    }
    return true;
}

// Decodes one row of a shadow stream into 1 (in shadow) and 0 (lit).
bool decodeShadowRow(const int8_t* s, const int8_t* end, uint8_t* out, int32_t width) {
    uint8_t* o = out;
    uint8_t* oend = out + width;
    while (o < oend) {
        if (s >= end) return false;
        int32_t run = *s++;
        // Negation happens in int32_t, so -128 becomes a run of 128 and does not overflow.
        uint32_t n = static_cast<uint32_t>(run < 0 ? -run : run);
        if (n > static_cast<uint32_t>(oend - o)) return false;
        std::memset(o, run > 0 ? 1 : 0, n);
        o += n;
    }
    return true;
}

}  // namespace

Bitmap::Bitmap() = default;

// The sides are taken from the surface itself.
Bitmap::Bitmap(std::string name, SDL_Surface* sdlImagePtr)
    : Bitmap(std::move(name), sdlImagePtr, SDLWrapper::getImageWidth(sdlImagePtr),
             SDLWrapper::getImageHeight(sdlImagePtr)) {}

// maxWidth and maxHeight start at the given size; resizeCanvas later treats them as the size the
// buffer was allocated for. The surface is freed by unload.
Bitmap::Bitmap(std::string name, SDL_Surface* sdlImagePtr, int32_t width, int32_t height)
    : width(width), height(height), maxWidth(width), maxHeight(height), sdlImagePtr(sdlImagePtr),
      name(std::move(name)) {}

// A null RLEImage gives a 0 x 0 bitmap; isRLE marks it as coded, so unpack decodes it.
Bitmap::Bitmap(RLEImage* rleImagePtr)
    : width(getWidth(rleImagePtr)), height(getHeight(rleImagePtr)), maxWidth(width), maxHeight(height),
      rleImagePtr(rleImagePtr), isRLE(true) {}

// An index-byte bitmap; a null palette makes getPixel and unpack read the bytes as signed shadow
// runs instead of indices.
Bitmap::Bitmap(std::string name, int32_t width, int32_t height, Palette palette, Indices indices,
               int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      indices(std::move(indices)), palette(std::move(palette)), name(std::move(name)) {}

Bitmap::Bitmap(std::string name, int32_t width, int32_t height, int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      sdlImagePtr(SDLWrapper::createSurface8(width, height, false)), name(std::move(name)) {}

// A blank ARGB bitmap whose words are all 0, which every reader here treats as transparent.
Bitmap::Bitmap(int32_t width, int32_t height, int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      pixels(std::make_shared<std::vector<uint32_t>>(area(width, height), 0u)) {}

Bitmap::Bitmap(std::string name, int32_t width, int32_t height, Pixels pixels, int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      pixels(std::move(pixels)), name(std::move(name)) {}

// When a shared_ptr already owns this object, that owner is shared. Otherwise the result is a
// non-owning pointer with a no-op deleter, which must not outlive this bitmap.
std::shared_ptr<Bitmap> Bitmap::self() {
    std::shared_ptr<Bitmap> owner = weak_from_this().lock();
    if (owner) return owner;
    return std::shared_ptr<Bitmap>(this, [](Bitmap*) {});
}

// The mask keeps only the alpha byte, so pixels with alpha 0 become runs.
void Bitmap::doRLE() { doRLE(0xFF000000u, 0u); }

void Bitmap::doRLE(uint32_t mask, uint32_t value) {
    // Coding twice is refused, because the stream would be read as plain pixels and coded again.
    if (isRLE) {
        Logger::println(std::string(className()) + ".doRLE(), " + name + " : already coded", Logger::WARNING);
        return;
    }
    size_t count = area(width, height);
    // With no ARGB array, the index bytes are coded instead, with 0 as the transparent index.
    if (!pixels) {
        if (!indices || indices->size() < count) {
            Logger::println(std::string(className()) + ".doRLE(), " + name + " : no pixel array to code",
                            Logger::ERROR);
            return;
        }
        // The indexed coder: runs of index 0, at most 255 long.
        std::vector<uint8_t> out;
        out.reserve(count + static_cast<size_t>(height));
        auto offsets = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(height));
        // A maximum run of 255 keeps each run length within the byte that follows its 0.
        codeRuns(indices->data(), width, height, 255, [](uint8_t index) { return index == 0; }, out, *offsets);
        // The palette is kept; only the index array and the offsets change, and no span table is
        // built for index bytes.
        indices = std::make_shared<std::vector<uint8_t>>(std::move(out));
        lineOffsets = std::move(offsets);
        isRLE = true;
        return;
    }
    if (pixels->size() < count) {
        Logger::println(std::string(className()) + ".doRLE(), " + name + " : pixel array shorter than the image",
                        Logger::ERROR);
        return;
    }
    std::vector<uint32_t> scratch;
    // The coded stream takes at most two words per pixel, as for a transparent pixel standing
    // alone in its row.
    scratch.reserve(2 * count);
    auto offsets = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(height));
    // A zero word would read back as a run, so it is transparent under any mask,
    // as index 0 is for the indexed coder.
    codeRuns(pixels->data(), width, height, UINT32_MAX,
             [mask, value](uint32_t p) { return p == 0 || (p & mask) == value; }, scratch, *offsets);
    Logger::println(std::string(className()) + ".doRLE(), " + name + " : oldSize: " + std::to_string(pixels->size()) +
                    ", new Size: " + std::to_string(scratch.size()));
    // The coded words go into a new shared vector, so anyone still holding the old plain array
    // keeps it unchanged.
    pixels = std::make_shared<std::vector<uint32_t>>(scratch.begin(), scratch.end());
    lineOffsets = std::move(offsets);
    isRLE = true;
    // Must follow the swap of pixels and lineOffsets, because the span table describes those exact
    // arrays.
    buildSpans();
}

// Codes this plain ARGB bitmap with another coded bitmap's run layout: runs are copied from the
// pattern, and drawn slots take this bitmap's pixel in the same column.
void Bitmap::doRLE(const Bitmap& pattern, uint32_t mask) {
    std::string prefix = std::string(className()) + ".doRLE(pattern,patternMask,mask), " + name;
    // The loop below indexes the pattern's words with no bounds checks of its own, so it depends
    // on this size match and on RLEImage::checkStream accepting the pattern.
    bool fits = pattern.isRLE && pattern.pixels && pattern.lineOffsets && pattern.width == width &&
                pattern.height == height && width >= 0 && height >= 0 &&
                pattern.lineOffsets->size() >= static_cast<size_t>(height) &&
                RLEImage::checkStream(pattern.pixels->data(), pattern.pixels->size(), pattern.lineOffsets->data(),
                                      static_cast<size_t>(height), static_cast<uint32_t>(width));
    if (!fits) {
        Logger::println(prefix + " : the pattern is no coded bitmap of the same size", Logger::ERROR);
        return;
    }
    if (isRLE || !pixels || pixels->size() < area(width, height)) {
        Logger::println(prefix + " : no plain pixels to code", Logger::ERROR);
        return;
    }
    const std::vector<uint32_t>& layout = *pattern.pixels;
    // The result has exactly the pattern's length and layout, so the pattern's row offsets hold
    // for it unchanged.
    auto out = std::make_shared<std::vector<uint32_t>>(layout.size(), 0u);
    const uint32_t* in = pixels->data();
    for (int32_t row = 0; row < height; ++row) {
        size_t i = static_cast<size_t>((*pattern.lineOffsets)[row]);
        const uint32_t* source = in + static_cast<size_t>(row) * static_cast<size_t>(width);
        // c counts columns of the row; a run advances it by its whole length.
        int64_t c = 0;
        while (c < width) {
            if (layout[i] != 0) {
                uint32_t d = source[c];
                (*out)[i++] = (d & mask) != 0 ? d : 0x00FFFFFFu;
                ++c;
            } else {
                (*out)[i] = 0;
                (*out)[i + 1] = layout[i + 1];
                c += layout[i + 1];
                i += 2;
            }
        }
    }
    Logger::println(prefix + " : oldSize: " + std::to_string(pixels->size()) + ", new Size: " +
                    std::to_string(out->size()));
    pixels = std::move(out);
    // The offsets are copied rather than shared, so later changes to the pattern's offsets cannot
    // alter this bitmap.
    lineOffsets = std::make_shared<std::vector<int32_t>>(*pattern.lineOffsets);
    isRLE = true;
    buildSpans();
}

void Bitmap::buildSpans() {
    // The old table is dropped first, so a failed build leaves no table describing arrays that
    // have just been replaced.
    spanTable.reset();
    if (!isRLE || !pixels || !lineOffsets) return;
    auto table = std::make_shared<SpanTable>();
    // Rows are limited to the offsets actually present, so a short offset table cannot be read
    // past its end.
    table->rows = std::min<size_t>(static_cast<size_t>(std::max(height, 0)), lineOffsets->size());
    // Signed and unsigned forms of one type may alias: a negative offset lies past the stream.
    if (!RLEImage::buildSpanTable(pixels->data(), pixels->size(),
                                  reinterpret_cast<const uint32_t*>(lineOffsets->data()), table->rows,
                                  static_cast<uint64_t>(std::max(width, 0)), table->spans, table->rowSpans))
        return;
    // The table stores raw, non-owning pointers to these arrays, so buildSpans has to run again
    // whenever pixels or lineOffsets are replaced, as both doRLE methods do.
    table->pixels = pixels.get();
    table->words = pixels->size();
    table->offsets = lineOffsets.get();
    spanTable = std::move(table);
}

// Returns a plain copy of a coded bitmap, or this one when it is not coded. Any offset or stream
// that does not decode into full rows ends the program through unpackFailed.
std::shared_ptr<Bitmap> Bitmap::unpack() {
    if (!isRLE) return self();
    size_t count = area(width, height);
    if (rleImagePtr != nullptr) {
        const RLEImage& image = *rleImagePtr;
        // A shadow RLEImage decodes to bytes of 1 and 0 in a bitmap with no palette, the same form
        // encodeShadow produces after decoding.
        if (image.isShadow) {
            auto out = std::make_shared<std::vector<uint8_t>>(count);
            const int8_t* stream = image.shadowPixels.data();
            for (int32_t row = 0; row < height; ++row) {
                // Each row's offset is checked against the offset table and the stream length
                // before decoding; decodeShadowRow then refuses to run past the stream's end.
                if (static_cast<size_t>(row) >= image.lineOffsets.size() ||
                    image.lineOffsets[row] > image.shadowPixels.size() ||
                    !decodeShadowRow(stream + image.lineOffsets[row], stream + image.shadowPixels.size(),
                                     out->data() + static_cast<size_t>(row) * width, width))
                    unpackFailed();
            }
            return std::make_shared<Bitmap>("unpacked", width, height, nullptr, out, TRANS_COLOR_KEY);
        }
        auto out = std::make_shared<std::vector<uint32_t>>(count);
        const uint32_t* stream = image.pixels.data();
        for (int32_t row = 0; row < height; ++row) {
            if (static_cast<size_t>(row) >= image.lineOffsets.size() || image.lineOffsets[row] > image.pixels.size() ||
                !decodeRow(stream + image.lineOffsets[row], stream + image.pixels.size(),
                           out->data() + static_cast<size_t>(row) * width, width))
                unpackFailed();
        }
        // The decoded ARGB words form a plain bitmap with the colour-key transparency.
        return std::make_shared<Bitmap>("unpacked", width, height, out, TRANS_COLOR_KEY);
    }
    if (!pixels && !indices) {
        // Nothing coded is held (a bitmap over a null image): a blank picture.
        return std::make_shared<Bitmap>("unpacked", width, height, std::make_shared<std::vector<uint32_t>>(count),
                                        TRANS_COLOR_KEY);
    }
    if (!lineOffsets || lineOffsets->size() < static_cast<size_t>(height)) unpackFailed();
    // Rejects a negative offset or one past the stream's end. An offset equal to the length is let
    // through, and the decoder then fails unless the row has width 0.
    auto rowStart = [&](int32_t row, size_t length) {
        int32_t start = (*lineOffsets)[row];
        if (start < 0 || static_cast<size_t>(start) > length) unpackFailed();
        return static_cast<size_t>(start);
    };
    if (pixels) {
        auto out = std::make_shared<std::vector<uint32_t>>(count);
        const uint32_t* stream = pixels->data();
        for (int32_t row = 0; row < height; ++row) {
            size_t start = rowStart(row, pixels->size());
            if (!decodeRow(stream + start, stream + pixels->size(), out->data() + static_cast<size_t>(row) * width,
                           width))
                unpackFailed();
        }
        return std::make_shared<Bitmap>("unpacked", width, height, out, TRANS_COLOR_KEY);
    }
    if (!indices) unpackFailed();
    auto out = std::make_shared<std::vector<uint8_t>>(count);
    const uint8_t* stream = indices->data();
    for (int32_t row = 0; row < height; ++row) {
        size_t start = rowStart(row, indices->size());
        uint8_t* target = out->data() + static_cast<size_t>(row) * width;
        // A palette means index bytes; without one the bytes are the signed shadow runs that
        // encodeShadow writes.
        bool ok = palette ? decodeIndexRow(stream + start, stream + indices->size(), target, width)
                          : decodeShadowRow(reinterpret_cast<const int8_t*>(stream) + start,
                                            reinterpret_cast<const int8_t*>(stream) + indices->size(), target, width);
        if (!ok) unpackFailed();
    }
    return std::make_shared<Bitmap>("unpacked", width, height, palette, out, TRANS_COLOR_KEY);
}

// Format: a nonzero word is a drawn pixel; a 0 is followed by a count n of transparent pixels. For
// example, A,B,0,3,C with width 6 gives A,B,0,0,0,C. Returns false if the stream ends before the
// row is full or a run overflows it.
bool Bitmap::decodeRow(const uint32_t* stream, const uint32_t* streamEnd, uint32_t* out, int32_t width) {
    uint32_t* o = out;
    uint32_t* oend = out + width;
    while (o < oend) {
        // Drawn pixels up to the next zero word; neither end can be passed
        // within span words.
        size_t span = std::min(static_cast<size_t>(oend - o), static_cast<size_t>(streamEnd - stream));
        if (span == 0) return false;
        const uint32_t* stop = stream + span;
        // A stretch of drawn pixels ends at the next zero word, found by the
        // C library's vectorised search for a 32-bit zero.
        static_assert(sizeof(wchar_t) == sizeof(uint32_t));
        // wmemchr counts in wchar_t units, and the static_assert above makes those the same size
        // as a pixel word.
        const auto* zero = reinterpret_cast<const uint32_t*>(
            std::wmemchr(reinterpret_cast<const wchar_t*>(stream), L'\0', span));
        // Without a zero inside the span, all span words are drawn pixels.
        const uint32_t* drawnEnd = zero ? zero : stop;
        size_t drawn = static_cast<size_t>(drawnEnd - stream);
        std::memcpy(o, stream, 4 * drawn);
        o += drawn;
        stream = drawnEnd;
        // Reaching stop means either the row is full or the stream ran out; the next pass tells
        // the two apart, because span becomes 0 only if the row is unfinished.
        if (stream == stop) continue;
        // Steps over the 0 marker; the count word must follow before the end of the stream.
        if (++stream >= streamEnd) return false;
        uint32_t n = *stream++;
        // A run longer than the rest of the row is refused, so out is never written past width
        // words.
        if (n > static_cast<uint32_t>(oend - o)) return false;
        if (n <= 8) {
            for (uint32_t k = 0; k < n; ++k) o[k] = 0;
        } else {
            std::memset(o, 0, 4 * static_cast<size_t>(n));
        }
        o += n;
    }
    return true;
}

// Codes a row-major w x h mask of flags into shadow runs: a byte of n > 0 is n shadowed pixels and
// a byte of -n is n lit ones. Returns null, after logging, when the sides are negative or the mask
// is too short.
std::shared_ptr<Bitmap> Bitmap::encodeShadow(const std::vector<bool>& shadow, int32_t w, int32_t h) {
    if (w < 0 || h < 0 || shadow.size() < area(w, h)) {
        SDLWrapperExt::println(Logger::ERROR, "%s(%d,%d) failed: mask of %zu flags", FunctionName::of().c_str(), w, h,
                               shadow.size());
        return nullptr;
    }
    std::vector<uint8_t> out;
    out.reserve(area(w, h));
    auto offsets = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(h));
    auto write = [&out](bool inShadow, int32_t n) { out.push_back(static_cast<uint8_t>(inShadow ? n : -n)); };
    size_t i = 0;
    for (int32_t row = 0; row < h; ++row) {
        (*offsets)[row] = static_cast<int32_t>(out.size());
        // An empty row keeps its offset but writes no bytes, and shadow[i] is not read.
        if (w == 0) continue;
        // The first run takes the colour of the row's first flag, so the first pass through the
        // inner loop only counts and never writes an empty run.
        bool current = shadow[i];
        int32_t n = 0;
        for (int32_t x = 0; x < w; ++x) {
            bool f = shadow[i++];
            // Runs are capped at 127 to fit a signed byte; 200 shadowed flags become the bytes 127
            // and 73.
            if (f != current || n == 127) {
                write(current, n);
                n = 1;
                current = f;
            } else {
                ++n;
            }
        }
        if (n > 0) write(current, n);
    }
    // The null palette marks the byte array as shadow runs for getPixel, unpack and
    // writeShadowRLE.
    auto bitmap = std::make_shared<Bitmap>("floor shadow", w, h, nullptr,
                                           std::make_shared<std::vector<uint8_t>>(std::move(out)), TRANS_OPAQUE);
    // The stream is already coded, so only the flag and offsets are set; buildSpans is not needed,
    // as it handles ARGB words only.
    bitmap->isRLE = true;
    bitmap->lineOffsets = std::move(offsets);
    return bitmap;
}

// Writes a coded ARGB bitmap in the layout loadRLEFile reads: 16-bit sides, one transparency byte,
// 32-bit row offsets, then every stream word, all big-endian.
bool Bitmap::writeRLE(const std::string& path) const {
    // Sides must fit the 16-bit header fields, and the stream must pass RLEImage::checkStream, so
    // nothing is written that the loader would reject.
    bool coded = isRLE && pixels && lineOffsets && width >= 0 && width <= 0xFFFF && height >= 0 &&
                 height <= 0xFFFF && lineOffsets->size() >= static_cast<size_t>(height) &&
                 RLEImage::checkStream(pixels->data(), pixels->size(), lineOffsets->data(),
                                       static_cast<size_t>(height), static_cast<uint32_t>(width));
    if (!coded) {
        SDLWrapperExt::println(Logger::ERROR, "%s() failed: '%s' is no coded ARGB bitmap", FunctionName::of().c_str(),
                               name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    // An exact reserve: 5 header bytes, 4 per row offset and 4 per stream word.
    bytes.reserve(5 + 4 * static_cast<size_t>(height) + 4 * pixels->size());
    put16(bytes, static_cast<uint32_t>(width));
    put16(bytes, static_cast<uint32_t>(height));
    bytes.push_back(static_cast<uint8_t>(transparency));
    // Offsets are written as unsigned words; checkStream has already accepted them.
    for (int32_t row = 0; row < height; ++row) put32(bytes, static_cast<uint32_t>((*lineOffsets)[row]));
    for (uint32_t word : *pixels) put32(bytes, word);
    return writeFile(FunctionName::of(), path, bytes);
}

// Writes a shadow bitmap: the same header without the transparency byte, then the run bytes as
// they are, which is why largestRLEFile counts 4 header bytes for shadows and 5 for ARGB files.
bool Bitmap::writeShadowRLE(const std::string& path) const {
    // Only the shadow form is accepted: coded index bytes with neither a palette nor an ARGB
    // array.
    bool coded = isRLE && indices && !palette && !pixels && lineOffsets && width >= 0 && width <= 0xFFFF &&
                 height >= 0 && height <= 0xFFFF && lineOffsets->size() >= static_cast<size_t>(height) &&
                 RLEImage::checkShadowStream(reinterpret_cast<const int8_t*>(indices->data()), indices->size(),
                                             lineOffsets->data(), static_cast<size_t>(height),
                                             static_cast<uint32_t>(width));
    if (!coded) {
        SDLWrapperExt::println(Logger::ERROR, "%s() failed: '%s' is no coded shadow bitmap", FunctionName::of().c_str(),
                               name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + 4 * static_cast<size_t>(height) + indices->size());
    put16(bytes, static_cast<uint32_t>(width));
    put16(bytes, static_cast<uint32_t>(height));
    for (int32_t row = 0; row < height; ++row) put32(bytes, static_cast<uint32_t>((*lineOffsets)[row]));
    bytes.insert(bytes.end(), indices->begin(), indices->end());
    return writeFile(FunctionName::of(), path, bytes);
}

// A surface answers from its own format; otherwise any bitmap with a palette counts as indexed,
// coded or not.
bool Bitmap::isIndexed() const {
    if (sdlImagePtr != nullptr) return SDLWrapper::isIndexedImage(sdlImagePtr);
    return palette != nullptr;
}

// Sets every pixel to value; for index bytes only the low byte of value is used.
void Bitmap::clear(uint32_t value) {
    if (pixels) {
        // A coded stream cannot be filled in place, so it is replaced by a plain array and the
        // offsets are dropped.
        if (isRLE) {
            pixels = std::make_shared<std::vector<uint32_t>>(area(width, height), value);
            isRLE = false;
            lineOffsets.reset();
        } else {
            std::fill(pixels->begin(), pixels->end(), value);
        }
    } else if (indices) {
        uint8_t index = static_cast<uint8_t>(value);
        if (isRLE) {
            indices = std::make_shared<std::vector<uint8_t>>(area(width, height), index);
            isRLE = false;
            lineOffsets.reset();
        } else {
            std::fill(indices->begin(), indices->end(), index);
        }
    }
}

// Strips the directory and extension from name, with either slash as separator;
// "gfx/tiles\\floor.rle" gives "floor". A dot before the last separator is ignored, so "a.b/c"
// gives "c".
std::string Bitmap::getName() const {
    size_t slash = name.rfind('/');
    size_t backslash = name.rfind('\\');
    size_t start = 0;
    if (slash != std::string::npos) start = slash + 1;
    if (backslash != std::string::npos) start = std::max(start, backslash + 1);
    size_t dot = name.rfind('.');
    size_t end = dot == std::string::npos || dot < start ? name.size() : dot;
    return name.substr(start, end - start);
}

// Forms are tried in order: surface, RLEImage, then the bitmap's own arrays. value is returned for
// a transparent run, a missing row, or a pixel outside the arrays.
uint32_t Bitmap::getPixel(int32_t x0, int32_t y0, uint32_t value) const {
    if (sdlImagePtr != nullptr) return SDLWrapper::getImagePixel(sdlImagePtr, x0, y0);
    if (rleImagePtr != nullptr) return SDLWrapper::getRLEImagePixel(rleImagePtr, x0, y0, value);
    if (isRLE && !lineOffsets) return value;
    if (!inside(x0, y0)) return value;
    if (pixels) {
        if (isRLE) {
            if (static_cast<size_t>(y0) >= lineOffsets->size()) return value;
            int32_t start = (*lineOffsets)[y0];
            // A negative row offset is treated as a missing row.
            return start < 0 ? value : walkWords(*pixels, static_cast<size_t>(start), x0, value);
        }
        // Plain arrays are row-major with width words per row; the index is also checked against
        // the vector's actual size.
        size_t i = static_cast<size_t>(x0) + static_cast<size_t>(y0) * static_cast<size_t>(width);
        return i < pixels->size() ? (*pixels)[i] : value;
    }
    if (!indices) return value;
    const std::vector<uint8_t>& bytes = *indices;
    if (!isRLE) {
        size_t i = static_cast<size_t>(x0) + static_cast<size_t>(y0) * static_cast<size_t>(width);
        // In a plain index array, index 0 reads as palette entry 0; only in the coded form is 0 a
        // run, and there it yields value.
        if (i >= bytes.size() || !palette || bytes[i] >= palette->size()) return value;
        return (*palette)[bytes[i]];
    }
    if (static_cast<size_t>(y0) >= lineOffsets->size() || (*lineOffsets)[y0] < 0) return value;
    size_t start = static_cast<size_t>((*lineOffsets)[y0]);
    uint64_t x = static_cast<uint64_t>(x0);
    if (!palette) {
        // A shadow stream: signed runs, positive ones in shadow.
        const int8_t* runs = reinterpret_cast<const int8_t*>(bytes.data());
        // Any pixel inside a positive run reads as RLEImage::SHADOW_PIXEL; lit pixels and misses
        // give value.
        return RLEImage::inShadowAt(runs, bytes.size(), start, x) ? RLEImage::SHADOW_PIXEL : value;
    }
    uint8_t index = RLEImage::wordAt(bytes.data(), bytes.size(), start, x);
    return index != 0 && index < palette->size() ? (*palette)[index] : value;
}

// Pixels outside the picture read as 0, so their alpha of 0 passes for any threshold above 0. For
// example, with a threshold of 128, an alpha of 128 gives false.
bool Bitmap::checkAlpha(int32_t x0, int32_t y0, int32_t alpha) const {
    return static_cast<int32_t>(getPixel(x0, y0, 0) >> 24) < alpha;
}

// Averages each channel over the pixels whose alpha is nonzero, with integer division; the 64-bit
// sums cannot overflow for any picture size here. A picture with no such pixel gives 0.
uint32_t Bitmap::getAvgPixel() const {
    uint64_t a = 0, r = 0, g = 0, b = 0, count = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = getPixel(x, y, 0);
            if ((p >> 24) == 0) continue;
            a += p >> 24;
            r += (p >> 16) & 0xFF;
            g += (p >> 8) & 0xFF;
            b += p & 0xFF;
            ++count;
        }
    }
    if (count == 0) return 0;
    return static_cast<uint32_t>((a / count) << 24 | (r / count) << 16 | (g / count) << 8 | (b / count));
}

// Counts the bytes held: 4 per ARGB word, 1 per index or shadow byte, 4 per RLEImage pixel. For a
// surface it falls back to 4 times the picture's pixel count.
int64_t Bitmap::getSize() const {
    if (pixels) return 4 * static_cast<int64_t>(pixels->size());
    if (indices) return static_cast<int64_t>(indices->size());
    if (rleImagePtr != nullptr) return nativeGetRLESize(rleImagePtr);
    return 4 * static_cast<int64_t>(width) * height;
}

// Level 0 of mipMaps is this bitmap itself, so only the levels from 1 on are unloaded. The
// bitmap's own arrays are kept.
void Bitmap::unload() {
    if (mipMaps.size() > 1) {
        for (size_t i = 1; i < mipMaps.size(); ++i) mipMaps[i]->unload();
    }
    if (rleImagePtr != nullptr) {
        nativeUnloadRLEImage(rleImagePtr);
        rleImagePtr = nullptr;
    }
    if (sdlImagePtr != nullptr) {
        SDLWrapper::freeImage(sdlImagePtr);
        sdlImagePtr = nullptr;
    }
}

// maxWidth and maxHeight track the size the buffer was allocated for. A new size within it only
// changes width and height. Any growth allocates a new buffer of the new maximum and loses the old
// pixels; for example, 100 x 50 resized to 80 x 60 grows only maxHeight and reallocates at 100 x
// 60.
void Bitmap::resizeCanvas(int32_t width, int32_t height) {
    if (width < 0 || height < 0) {
        SDLWrapperExt::println(Logger::ERROR, "%s(%d,%d) failed: negative size", FunctionName::of().c_str(), width,
                               height);
        return;
    }
    // When the width grows, the height maximum is raised only if the new height exceeds it, so the
    // maximum never shrinks.
    if (maxWidth < width) {
        maxWidth = width;
        if (maxHeight < height) maxHeight = height;
    } else if (maxHeight >= height) {
        this->width = width;
        this->height = height;
        return;
    } else {
        maxHeight = height;
    }
    if (sdlImagePtr != nullptr) {
        SDLWrapper::freeImage(sdlImagePtr);
        // The new surface is 32-bit whatever the old one was; failing to create it ends the
        // program.
        sdlImagePtr = SDLWrapper::createSurface32(maxWidth, maxHeight, false);
        if (sdlImagePtr == nullptr)
            tools::Fatal::error(FunctionName::of() + " failed: no surface of " + std::to_string(maxWidth) + " x " +
                                    std::to_string(maxHeight),
                                -1);
    } else {
        // A new plain ARGB buffer replaces whatever the bitmap held.
        if (rleImagePtr != nullptr) {
            nativeUnloadRLEImage(rleImagePtr);
            rleImagePtr = nullptr;
        }
        pixels = std::make_shared<std::vector<uint32_t>>(area(maxWidth, maxHeight), 0u);
        indices.reset();
        palette.reset();
        isRLE = false;
        lineOffsets.reset();
    }
    this->width = width;
    this->height = height;
}

void Bitmap::fill(int32_t w, int32_t h, uint32_t color) {
    if (sdlImagePtr != nullptr) {
        fill(sdlImagePtr, w, h, color);
        return;
    }
    if (!pixels || w < 1 || h < 1) return;
    // Fills the first w*h words of the array in storage order, capped at the array's length.
    size_t count = std::min(area(w, h), pixels->size());
    std::fill(pixels->begin(), pixels->begin() + static_cast<ptrdiff_t>(count), color);
}

void Bitmap::fill(SDL_Surface* sdlSurface, int32_t w, int32_t h, uint32_t color) {
    if (sdlSurface == nullptr || w < 1 || h < 1) return;
    SDL_Rect rect;
    rect.x = 0;
    rect.y = 0;
    // The SDL_Rect sides are 16-bit, so larger requests are cut to 0xFFFF; SDL_FillRect reports
    // failure with a negative result.
    rect.w = static_cast<Uint16>(std::min(w, 0xFFFF));
    rect.h = static_cast<Uint16>(std::min(h, 0xFFFF));
    if (SDL_FillRect(sdlSurface, &rect, color) < 0)
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::FrameBuffer::nativeFillRect failed: %s\n",
                               SDL_GetError());
}

// A deep copy: every array, the surface and the RLEImage are duplicated, so the copy shares
// nothing with this bitmap.
std::shared_ptr<Bitmap> Bitmap::getCopy() const {
    std::string copyName = name + "_copy";
    if (sdlImagePtr != nullptr)
        return std::make_shared<Bitmap>(copyName, SDLWrapper::getImageCopy(sdlImagePtr, false), width, height);
    std::shared_ptr<Bitmap> copy;
    if (pixels) {
        copy = std::make_shared<Bitmap>(copyName, width, height, std::make_shared<std::vector<uint32_t>>(*pixels),
                                        transparency);
    } else if (indices) {
        copy = std::make_shared<Bitmap>(copyName, width, height,
                                        palette ? std::make_shared<std::vector<uint32_t>>(*palette) : nullptr,
                                        std::make_shared<std::vector<uint8_t>>(*indices), transparency);
    } else if (rleImagePtr != nullptr) {
        // An RLEImage-backed copy gets only its name and transparency set, and returns before the
        // coded-state copying below, which covers the bitmap's own arrays.
        copy = std::make_shared<Bitmap>(new RLEImage(*rleImagePtr));
        copy->name = copyName;
        copy->transparency = transparency;
        return copy;
    } else {
        // A bitmap with nothing behind it copies to a blank ARGB bitmap of the same size.
        copy = std::make_shared<Bitmap>(width, height, transparency);
        copy->name = copyName;
        return copy;
    }
    copy->isRLE = isRLE;
    if (lineOffsets) copy->lineOffsets = std::make_shared<std::vector<int32_t>>(*lineOffsets);
    // The copy's span table is rebuilt for its own arrays, and only when this bitmap currently has
    // one.
    if (currentSpans() != nullptr) copy->buildSpans();
    return copy;
}

void Bitmap::setIndex(int32_t x, int32_t y, uint8_t index) {
    if (sdlImagePtr != nullptr) {
        SDLWrapper::setIndex(sdlImagePtr, x, y, index);
        return;
    }
    // Only a plain index array can be written; coded streams and positions outside the picture are
    // ignored.
    if (!indices || isRLE || !inside(x, y)) return;
    size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (i < indices->size()) (*indices)[i] = index;
}

void Bitmap::setPalette(Palette colors) {
    if (sdlImagePtr != nullptr) {
        // For a surface the colours go to SDL and are not stored in palette; a null palette
        // changes nothing.
        if (colors) SDLWrapper::setPalette(sdlImagePtr, *colors);
        return;
    }
    palette = std::move(colors);
}

RLEImage* Bitmap::nativeLoadRLE(const std::string& s) { return loadRLEFile(s, false); }

RLEImage* Bitmap::nativeLoadShadowRLE(const std::string& s) { return loadRLEFile(s, true); }

// The counterpart of loadRLEFile: the images it returns are deleted here.
void Bitmap::nativeUnloadRLEImage(RLEImage* rleImagePtr) { delete rleImagePtr; }

// 4 bytes for each of the RLEImage's nPixels; a null image counts as 0.
int64_t Bitmap::nativeGetRLESize(const RLEImage* rleImagePtr) {
    return rleImagePtr ? 4 * static_cast<int64_t>(rleImagePtr->nPixels) : 0;
}

// Null gives 0, which the RLEImage constructor relies on for a null image.
int32_t Bitmap::getWidth(const RLEImage* rleImagePtr) { return rleImagePtr ? rleImagePtr->w : 0; }
int32_t Bitmap::getHeight(const RLEImage* rleImagePtr) { return rleImagePtr ? rleImagePtr->h : 0; }

}  // namespace zun::image

// ---------------------------------------------------------------------------
// Transformations

namespace zun::image {

namespace {

// The average of two pixels: alpha exactly, red and green with their lowest
// bit cleared first, blue exactly.
inline uint32_t halfPair(uint32_t p1, uint32_t p2) {
    // Clearing the low bit of red and green leaves room for the carry out of the channel below, so
    // a single add and shift averages all three colours. For example, blues of 0xFF and 0x01 sum
    // to 0x100, whose carry lands in green's cleared bit and shifts back to 0x80. Red and green
    // lose their lowest bit.
    return (((p1 >> 24) + (p2 >> 24)) >> 1) << 24 | ((p1 & 0xFEFEFFu) + (p2 & 0xFEFEFFu)) >> 1;
}

// The ratio of old to new size in 17.15 fixed point; for example, 100 to 50 gives 65536, which is
// 2.0.
int32_t fixedStep(int32_t oldSize, int32_t newSize) {
    return tools::Convert::toInt(static_cast<double>(oldSize) / newSize * 32768.0 + 0.5);
}

// Nearest-neighbour scaling with 17.15 fixed-point steps; the source index is
// clamped to the last row and column. Strides are in elements.
template <typename T>
void scaleRows(const T* src, int32_t sw, int32_t sh, size_t srcStride, T* dst, int32_t nw, int32_t nh,
               size_t dstStride) {
    // An empty source or target does nothing, so the target stays as its caller allocated it.
    if (sw <= 0 || sh <= 0 || nw <= 0 || nh <= 0) return;
    int64_t xScale = fixedStep(sw, nw);
    int64_t yScale = fixedStep(sh, nh);
    // Columns below limit need no clamping.
    int32_t limit = nw;
    // limit counts the columns c with c * xScale < sw << 15, whose source column is below sw
    // without clamping. For sw 3 and nw 2, xScale is 49152 and limit is (98303 / 49152) + 1 = 2.
    if (xScale > 0) limit = static_cast<int32_t>(std::min<int64_t>(nw, ((int64_t{sw} << 15) - 1) / xScale + 1));
    int64_t yAcc = 0;
    for (int32_t r = 0; r < nh; ++r, yAcc += yScale) {
        // The source row is clamped to the last one, since rounding in fixedStep can carry yAcc
        // past the source height.
        const T* row = src + static_cast<size_t>(std::min<int64_t>(yAcc >> 15, sh - 1)) * srcStride;
        T* out = dst + static_cast<size_t>(r) * dstStride;
        uint64_t xAcc = 0;
        int32_t c = 0;
        for (; c < limit; ++c, xAcc += static_cast<uint64_t>(xScale)) out[c] = row[xAcc >> 15];
        // Any remaining columns repeat the last source column.
        for (; c < nw; ++c) out[c] = row[sw - 1];
    }
}

// The raw pixel value of a 2-, 3- or 4-byte pixel.
uint32_t readRaw(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    if (bytes == 3) {
        if (SDL_BYTEORDER == SDL_LIL_ENDIAN) return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
    if (bytes == 2) {
        uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    std::memcpy(&v, p, 4);
    return v;
}

// pitch is the byte length of a surface row and may be larger than 4 * w, so rows are found
// through it.
uint32_t* rowOf(SDL_Surface* s, int32_t y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
}

// Halves a 32-bit surface along one axis by averaging pixel pairs with halfPair. An odd side keeps
// its last line unaveraged, so 5 becomes 3. Returns null for a missing or non-32-bit surface.
SDL_Surface* halve(SDL_Surface* image, bool alongWidth) {
    const char* failed = alongWidth ? "zun::image::Bitmap::nativeHalfWidth failed: %s\n"
                                    : "zun::image::Bitmap::nativeHalfHeight failed: %s\n";
    if (image == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, failed, "no image");
        return nullptr;
    }
    if (image->format->BytesPerPixel != 4) {
        SDLWrapperExt::println(Logger::ERROR, failed, "not a 32-bit surface");
        return nullptr;
    }
    int32_t w = image->w;
    int32_t h = image->h;
    int32_t nw = alongWidth ? (w & 1) + (w >> 1) : w;
    int32_t nh = alongWidth ? h : (h & 1) + (h >> 1);
    const SDL_PixelFormat* f = image->format;
    // The new surface keeps the source's channel masks and only the hardware, colour-key and alpha
    // flags.
    SDL_Surface* out = SDL_CreateRGBSurface(image->flags & (SDL_HWSURFACE | SDL_SRCCOLORKEY | SDL_SRCALPHA), nw, nh,
                                            32, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (out == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, failed, SDL_GetError());
        // Failing to create the surface ends the program rather than returning null.
        tools::Fatal::exit(-1);
    }
    // Both surfaces stay locked while their pixels are read and written, and are unlocked
    // explicitly once the copy is done.
    quilmar::sdl::SurfaceLock sourceLock(image, alongWidth
                                                    ? "zun::image::Bitmap::nativeHalfWidth lock surface surface failed: %s\n"
                                                    : "zun::image::Bitmap::nativeHalfHeight lock surface surface failed: %s\n");
    quilmar::sdl::SurfaceLock newLock(out, alongWidth
                                               ? "zun::image::Bitmap::nativeHalfWidth lock newSurface surface failed: %s\n"
                                               : "zun::image::Bitmap::nativeHalfHeight lock newSurface surface failed: %s\n");
    if (alongWidth) {
        for (int32_t y = 0; y < h; ++y) {
            const uint32_t* in = rowOf(image, y);
            uint32_t* o = rowOf(out, y);
            int32_t j = 0;
            for (; j < w - 1; j += 2) *o++ = halfPair(in[j], in[j + 1]);
            // An odd width copies the last column as it is.
            if (w & 1) *o = in[w - 1];
        }
    } else {
        int32_t k = 0;
        for (; 2 * k + 1 < h; ++k) {
            const uint32_t* a = rowOf(image, 2 * k);
            const uint32_t* b = rowOf(image, 2 * k + 1);
            uint32_t* o = rowOf(out, k);
            for (int32_t x = 0; x < w; ++x) o[x] = halfPair(a[x], b[x]);
        }
        // An empty row has no pixel memory behind it.
        if ((h & 1) && w > 0) std::memcpy(rowOf(out, k), rowOf(image, h - 1), 4 * static_cast<size_t>(w));
    }
    sourceLock.unlock();
    newLock.unlock();
    return out;
}

// Blends a row of source pixels onto a row of destination pixels.
inline void blendRow(const uint32_t* s, uint32_t* d, int32_t count) {
    for (int32_t x = 0; x < count; ++x) {
        uint32_t p = s[x];
        // A source pixel with alpha 0 leaves the destination untouched.
        if (p < 0x01000000u) continue;
        uint32_t a = p >> 24;
        uint32_t na = 255 - a;
        uint32_t q = d[x];
        // The weights a and 255 - a are divided by 256, so an opaque pixel comes out slightly
        // darker: a channel of 255 gives 255 * 255 >> 8 = 254.
        uint32_t r = (a * ((p >> 16) & 0xFF) + na * ((q >> 16) & 0xFF)) >> 8;
        uint32_t g = (a * ((p >> 8) & 0xFF) + na * ((q >> 8) & 0xFF)) >> 8;
        uint32_t b = (a * (p & 0xFF) + na * (q & 0xFF)) >> 8;
        d[x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

int32_t clampChannel(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255)); }

}  // namespace

// True for the bitmap's own palette-indexed bytes, coded or not, with no surface, RLEImage or ARGB
// array in play.
bool Bitmap::usesIndexArray() const {
    return sdlImagePtr == nullptr && rleImagePtr == nullptr && !pixels && indices && palette;
}

// A plain ARGB array of at least width*height words is shared as it is and not copied, so callers
// must only read it. Every other form is read pixel by pixel through getPixel, with 0 for misses.
std::shared_ptr<const std::vector<uint32_t>> Bitmap::plainPixels() const {
    size_t count = area(width, height);
    if (sdlImagePtr == nullptr && rleImagePtr == nullptr && pixels && !isRLE && pixels->size() >= count) return pixels;
    auto out = std::make_shared<std::vector<uint32_t>>(count);
    size_t i = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) (*out)[i++] = getPixel(x, y, 0);
    return out;
}

// Returns a plain index array, sharing it when it is already plain. Coded rows are decoded; a row
// with a bad offset stays all zeros, and a row that fails to decode keeps whatever was written
// before the failure.
std::shared_ptr<const std::vector<uint8_t>> Bitmap::plainIndices() const {
    size_t count = area(width, height);
    if (indices && !isRLE && indices->size() >= count) return indices;
    auto out = std::make_shared<std::vector<uint8_t>>(count, 0);
    if (indices && isRLE && lineOffsets && lineOffsets->size() >= static_cast<size_t>(height)) {
        const uint8_t* stream = indices->data();
        for (int32_t y = 0; y < height; ++y) {
            int32_t start = (*lineOffsets)[y];
            if (start < 0 || static_cast<size_t>(start) > indices->size()) continue;
            decodeIndexRow(stream + start, stream + indices->size(), out->data() + static_cast<size_t>(y) * width,
                           width);
        }
    }
    return out;
}

// Maps each palette entry through f after padding the palette to 256 entries, so every byte value
// has a colour. The index array and row offsets are shared with this bitmap, not copied. Callers
// must have a palette, which usesIndexArray ensures.
template <typename F>
std::shared_ptr<Bitmap> Bitmap::withPalette(F f, int8_t newTransparency) const {
    auto colors = std::make_shared<std::vector<uint32_t>>(*palette);
    colors->resize(256, 0u);
    for (uint32_t& c : *colors) c = f(c);
    auto out = std::make_shared<Bitmap>(name, width, height, colors, indices, newTransparency);
    out->isRLE = isRLE;
    out->lineOffsets = lineOffsets;
    return out;
}

// Nearest-neighbour scaling into a new bitmap. Indexed bitmaps keep their palette; all other forms
// become ARGB. Returns this bitmap for an unchanged size, and null for a coded bitmap or a
// negative size.
std::shared_ptr<Bitmap> Bitmap::scale(int32_t newWidth, int32_t newHeight) {
    if (newWidth == width && newHeight == height) return self();
    if (isRLE) {
        Logger::println("we are in big trouble", Logger::INFO);
        return nullptr;
    }
    if (sdlImagePtr != nullptr) {
        SDL_Surface* scaled = nativeScale(sdlImagePtr, newWidth, newHeight);
        if (scaled == nullptr) return nullptr;
        return std::make_shared<Bitmap>(name, scaled, newWidth, newHeight);
    }
    if (newWidth < 0 || newHeight < 0) {
        SDLWrapperExt::println(Logger::ERROR, "%s(%d,%d) failed: negative size", FunctionName::of().c_str(), newWidth,
                               newHeight);
        return nullptr;
    }
    size_t count = area(newWidth, newHeight);
    // isRLE was ruled out above, so plainIndices shares the plain array without decoding it.
    if (usesIndexArray()) {
        auto source = plainIndices();
        auto out = std::make_shared<std::vector<uint8_t>>(count, 0);
        scaleRows(source->data(), width, height, static_cast<size_t>(width), out->data(), newWidth, newHeight,
                  static_cast<size_t>(newWidth));
        return std::make_shared<Bitmap>(name, newWidth, newHeight, palette, out, transparency);
    }
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(count, 0u);
    scaleRows(source->data(), width, height, static_cast<size_t>(width), out->data(), newWidth, newHeight,
              static_cast<size_t>(newWidth));
    return std::make_shared<Bitmap>(name, newWidth, newHeight, out, transparency);
}

// Scales a surface into a new 32-bit surface with the source's channel masks. An 8-bit surface
// ends the program, and a negative size or a failed allocation returns null.
SDL_Surface* Bitmap::nativeScale(SDL_Surface* image, int32_t newWidth, int32_t newHeight) {
    if (image == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::nativeScale failed: %s\n", "no image");
        return nullptr;
    }
    if (image->format->BitsPerPixel == 8) {
        tools::PrintStream::standardOutput().println(
            "zun::image::Bitmap::nativeScale(), damn it sombeody wants to scale an indexed image");
        tools::Fatal::exit(-1);
    }
    if (newWidth < 0 || newHeight < 0) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::nativeScale failed: %s\n", "negative size");
        return nullptr;
    }
    const SDL_PixelFormat* f = image->format;
    SDL_Surface* out = SDL_CreateRGBSurface(image->flags & (SDL_HWSURFACE | SDL_SRCCOLORKEY | SDL_SRCALPHA), newWidth,
                                            newHeight, 32, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (out == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::nativeScale failed: %s\n", SDL_GetError());
        return nullptr;
    }
    quilmar::sdl::SurfaceLock sourceLock(image, "zun::image::Bitmap::nativeScale lock surface surface failed: %s\n");
    quilmar::sdl::SurfaceLock newLock(out, "zun::image::Bitmap::nativeScale lock newSurface surface failed: %s\n");
    int bytes = f->BytesPerPixel;
    if (bytes == 4) {
        // Strides are given in words, as pitch / 4, because scaleRows steps through T elements.
        scaleRows(static_cast<const uint32_t*>(image->pixels), image->w, image->h,
                  static_cast<size_t>(image->pitch) / 4, static_cast<uint32_t*>(out->pixels), newWidth, newHeight,
                  static_cast<size_t>(out->pitch) / 4);
    } else if (image->w > 0 && image->h > 0 && newWidth > 0 && newHeight > 0) {
        // Pixels of 2 or 3 bytes: the same steps, each value widened to a word.
        int64_t xScale = fixedStep(image->w, newWidth);
        int64_t yScale = fixedStep(image->h, newHeight);
        int64_t yAcc = 0;
        for (int32_t r = 0; r < newHeight; ++r, yAcc += yScale) {
            const uint8_t* row = static_cast<const uint8_t*>(image->pixels) +
                                 static_cast<ptrdiff_t>(std::min<int64_t>(yAcc >> 15, image->h - 1)) * image->pitch;
            uint32_t* o = rowOf(out, r);
            int64_t xAcc = 0;
            for (int32_t c = 0; c < newWidth; ++c, xAcc += xScale)
                o[c] = readRaw(row + std::min<int64_t>(xAcc >> 15, image->w - 1) * bytes, bytes);
        }
    }
    sourceLock.unlock();
    newLock.unlock();
    return out;
}

SDL_Surface* Bitmap::nativeHalfWidth(SDL_Surface* image) { return halve(image, true); }

SDL_Surface* Bitmap::nativeHalfHeight(SDL_Surface* image) { return halve(image, false); }

// Halves the width of any form. A surface goes through nativeHalfWidth; every other form is read
// through plainPixels and gives an ARGB bitmap, even when this one is indexed.
std::shared_ptr<Bitmap> Bitmap::halfWidth() {
    if (sdlImagePtr != nullptr) {
        SDL_Surface* half = nativeHalfWidth(sdlImagePtr);
        return half ? std::make_shared<Bitmap>(name, half) : nullptr;
    }
    auto source = plainPixels();
    int32_t w = nonNegative(width), h = nonNegative(height);
    // An odd width keeps one more column; 5 becomes 3.
    int32_t nw = (w & 1) + (w >> 1);
    auto out = std::make_shared<std::vector<uint32_t>>(area(nw, h));
    for (int32_t y = 0; y < h; ++y) {
        const uint32_t* in = source->data() + static_cast<size_t>(y) * w;
        uint32_t* o = out->data() + static_cast<size_t>(y) * nw;
        int32_t j = 0;
        for (; j < w - 1; j += 2) *o++ = halfPair(in[j], in[j + 1]);
        if (w & 1) *o = in[w - 1];
    }
    return std::make_shared<Bitmap>(name, nw, h, out, transparency);
}

// Halves the height the same way, averaging row pairs and copying an odd last row.
std::shared_ptr<Bitmap> Bitmap::halfHeight() {
    if (sdlImagePtr != nullptr) {
        SDL_Surface* half = nativeHalfHeight(sdlImagePtr);
        return half ? std::make_shared<Bitmap>(name, half) : nullptr;
    }
    auto source = plainPixels();
    int32_t w = nonNegative(width), h = height;
    // A height of 0 or less gives 0 rows; 5 becomes 3.
    int32_t nh = h <= 0 ? 0 : (h & 1) + (h >> 1);
    auto out = std::make_shared<std::vector<uint32_t>>(area(w, nh));
    int32_t k = 0;
    for (; 2 * k + 1 < h; ++k) {
        const uint32_t* a = source->data() + static_cast<size_t>(2 * k) * w;
        const uint32_t* b = a + w;
        uint32_t* o = out->data() + static_cast<size_t>(k) * w;
        for (int32_t x = 0; x < w; ++x) o[x] = halfPair(a[x], b[x]);
    }
    if (h > 0 && (h & 1))
        std::copy_n(source->data() + static_cast<size_t>(h - 1) * w, w, out->data() + static_cast<size_t>(k) * w);
    return std::make_shared<Bitmap>(name, w, nh, out, transparency);
}

// mipMapLevels owns the levels below this one, while mipMaps holds raw pointers with this bitmap
// at index 0, so both are cleared together.
void Bitmap::dropMipMaps() {
    for (auto& level : mipMapLevels) level->unload();
    mipMapLevels.clear();
    mipMaps.clear();
    lastMipMapIndex = 0;
}

// Builds a chain of levels, each made by halving the previous one until both sides are at most
// MIN_WIDTH and MIN_HEIGHT. makeLevel may change each new level, and a null from it or from
// halving ends the chain early. Any earlier chain is dropped first.
void Bitmap::buildMipChain(const std::function<std::shared_ptr<Bitmap>(std::shared_ptr<Bitmap>)>& makeLevel) {
    dropMipMaps();
    std::vector<std::shared_ptr<Bitmap>> levels;
    Bitmap* current = this;
    while (true) {
        std::shared_ptr<Bitmap> next;
        // When both sides can shrink, width and height are halved in two steps, and the image
        // after the first step is unloaded once the second is made.
        if (current->width > MIN_WIDTH && current->height > MIN_HEIGHT) {
            std::shared_ptr<Bitmap> t = current->halfWidth();
            if (!t) break;
            next = t->halfHeight();
            t->unload();  // the intermediate image goes at once
        } else if (current->width > MIN_WIDTH) {
            next = current->halfWidth();
        } else if (current->height > MIN_HEIGHT) {
            next = current->halfHeight();
        } else {
            break;
        }
        if (next) next = makeLevel(next);
        if (!next) break;
        levels.push_back(next);
        current = next.get();
    }
    // Index 0 is this bitmap; the pointers after it stay alive as long as mipMapLevels holds their
    // owners.
    mipMaps.assign(1, this);
    for (auto& level : levels) mipMaps.push_back(level.get());
    mipMapLevels = std::move(levels);
    // The index of the smallest level, 0 when no level was made.
    lastMipMapIndex = static_cast<int8_t>(mipMaps.size() - 1);
}

void Bitmap::buildMipMaps() {
    buildMipChain([](std::shared_ptr<Bitmap> level) { return level; });
}

// Blends src over dst in place. Both must be 32-bit surfaces of the same size; a mismatch is
// logged and leaves dst unchanged.
void Bitmap::nativeBlend(SDL_Surface* src, SDL_Surface* dst) {
    if (src == nullptr || dst == nullptr) return;
    if (src->w != dst->w || src->h != dst->h) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::nativeBlend failed: %dx%d onto %dx%d\n", src->w,
                               src->h, dst->w, dst->h);
        return;
    }
    if (src->format->BytesPerPixel != 4 || dst->format->BytesPerPixel != 4) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::nativeBlend failed: %s\n", "not 32-bit surfaces");
        return;
    }
    quilmar::sdl::SurfaceLock sourceLock(src, "zun::image::Bitmap::nativeBlend lock surface srcSurface failed: %s\n");
    quilmar::sdl::SurfaceLock destinationLock(dst,
                                              "zun::image::Bitmap::nativeBlend lock surface dstSurface failed: %s\n");
    // Rows are found through each surface's own pitch, so padded rows of different lengths are
    // handled.
    for (int32_t y = 0; y < src->h; ++y) blendRow(rowOf(src, y), rowOf(dst, y), src->w);
    sourceLock.unlock();
    destinationLock.unlock();
}

// Blends src over this bitmap. Two surfaces go through nativeBlend. Otherwise this bitmap must
// hold a plain ARGB array of its own size, while src may be in any form, read through plainPixels.
void Bitmap::blend(const Bitmap& src) {
    if (sdlImagePtr != nullptr && src.sdlImagePtr != nullptr) {
        nativeBlend(src.sdlImagePtr, sdlImagePtr);
        return;
    }
    bool plain = sdlImagePtr == nullptr && rleImagePtr == nullptr && pixels && !isRLE &&
                 pixels->size() >= area(width, height);
    if (!plain || src.width != width || src.height != height) {
        SDLWrapperExt::println(Logger::ERROR, "%s failed: %dx%d onto %dx%d\n", FunctionName::of().c_str(), src.width,
                               src.height, width, height);
        return;
    }
    auto source = src.plainPixels();
    // A plain array has no gaps between rows, so the whole picture is blended as one long row.
    blendRow(source->data(), pixels->data(), static_cast<int32_t>(area(width, height)));
}

// Bilinear sample of the four pixels around (x, y). A coordinate one period outside is wrapped
// once, so x = -0.5 samples at width - 0.5. The result carries red, green and blue, with its alpha
// byte 0.
uint32_t Bitmap::getFilteredPixel(float x, float y) const {
    if (width <= 0 || height <= 0) return 0;
    if (x >= static_cast<float>(width)) x -= static_cast<float>(width);
    if (x < 0) x += static_cast<float>(width);
    if (y >= static_cast<float>(height)) y -= static_cast<float>(height);
    if (y < 0) y += static_cast<float>(height);
    float fx0 = std::floor(x);
    float fy0 = std::floor(y);
    int32_t x0 = std::clamp(tools::Convert::toInt(fx0), 0, width - 1);
    int32_t y0 = std::clamp(tools::Convert::toInt(fy0), 0, height - 1);
    // The right and lower neighbours are clamped to the last column and row, not wrapped.
    int32_t x1 = std::min(x0 + 1, width - 1);
    int32_t y1 = std::min(y0 + 1, height - 1);
    float fx = x - fx0;
    float fy = y - fy0;
    // A fraction outside 0 to 1, or NaN, falls back to the top-left pixel alone.
    if (!(fx >= 0 && fx <= 1)) fx = 0;
    if (!(fy >= 0 && fy <= 1)) fy = 0;
    const float w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
    uint32_t p00 = getPixel(x0, y0, 0), p10 = getPixel(x1, y0, 0), p01 = getPixel(x0, y1, 0),
             p11 = getPixel(x1, y1, 0);
    auto mix = [&](int shift) {
        auto term = [shift](uint32_t p, float w) {
            // Each weighted channel is truncated to an integer before the four are summed. For
            // example, at x = 1.25 the weights are 0.75 for column 1 and 0.25 for column 2.
            return static_cast<int32_t>(static_cast<float>((p >> shift) & 0xFF) * w);
        };
        float sum = static_cast<float>(term(p00, w00) + term(p10, w10) + term(p01, w01) + term(p11, w11));
        return static_cast<uint32_t>(clampChannel(static_cast<int32_t>(sum + 0.5f)));
    };
    return mix(16) << 16 | mix(8) << 8 | mix(0);
}

// Rotates about the centre into a bounding box of |cos| * w + |sin| * h by |sin| * w + |cos| * h.
// Each target pixel takes the nearest source pixel by the inverse rotation, clamped to the edges,
// so corners outside the source repeat edge pixels. An angle of 0 returns this bitmap.
std::shared_ptr<Bitmap> Bitmap::rotate(double angle) {
    if (angle == 0) return self();
    float s = static_cast<float>(std::sin(angle));
    float c = static_cast<float>(std::cos(angle));
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    int32_t nw = std::abs(Convert::roundHalfUpToInt(std::fabs(c) * w + std::fabs(s) * h));
    int32_t nh = std::abs(Convert::roundHalfUpToInt(std::fabs(s) * w + std::fabs(c) * h));
    int32_t halfW = width / 2, halfH = height / 2, newHalfW = nw / 2, newHalfH = nh / 2;
    // Source index of target (j, i), clamped into the image.
    auto sourceIndex = [&](int32_t j, int32_t i) {
        float di = static_cast<float>(i - newHalfH);
        float dj = static_cast<float>(j - newHalfW);
        int32_t sx = std::clamp(Convert::roundHalfUpToInt(static_cast<float>(halfW) + s * di + c * dj), 0, width - 1);
        int32_t sy = std::clamp(Convert::roundHalfUpToInt(static_cast<float>(halfH) + c * di - s * dj), 0, height - 1);
        return static_cast<size_t>(sx) + static_cast<size_t>(sy) * static_cast<size_t>(width);
    };
    // An empty source has nothing to sample, so the target keeps its zeros.
    bool empty = width <= 0 || height <= 0;
    if (usesIndexArray()) {
        auto source = plainIndices();
        auto out = std::make_shared<std::vector<uint8_t>>(area(nw, nh), 0);
        if (!empty)
            for (int32_t i = 0; i < nh; ++i)
                for (int32_t j = 0; j < nw; ++j) (*out)[static_cast<size_t>(i) * nw + j] = (*source)[sourceIndex(j, i)];
        return std::make_shared<Bitmap>(name, nw, nh, palette, out, transparency);
    }
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(area(nw, nh), 0u);
    if (!empty)
        for (int32_t i = 0; i < nh; ++i)
            for (int32_t j = 0; j < nw; ++j) (*out)[static_cast<size_t>(i) * nw + j] = (*source)[sourceIndex(j, i)];
    return std::make_shared<Bitmap>(name, nw, nh, out, transparency);
}

namespace {

// A fully transparent pixel becomes 0; any other pixel becomes opaque grey, the integer mean of
// its three colours.
uint32_t grey(uint32_t p) {
    if ((p >> 24) == 0) return 0;
    uint32_t g = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
    return 0xFF000000u | g << 16 | g << 8 | g;
}

// Alpha becomes all or nothing: 0 stays 0, any other alpha becomes 255, and the colours are kept.
uint32_t binaryAlpha(uint32_t p) { return (p >> 24) == 0 ? 0 : p | 0xFF000000u; }

}  // namespace

std::shared_ptr<Bitmap> Bitmap::grayScale() {
    // An indexed bitmap only changes its palette; the index bytes are shared with the result.
    if (usesIndexArray()) return withPalette(grey, transparency);
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(source->size());
    std::transform(source->begin(), source->end(), out->begin(), grey);
    return std::make_shared<Bitmap>(name, width, height, out, transparency);
}

std::shared_ptr<Bitmap> Bitmap::setAlpha(int32_t alpha) {
    // Only the low byte of alpha is used, so 300 gives 44. It replaces the alpha of every pixel,
    // transparent ones included.
    uint32_t top = static_cast<uint32_t>(alpha & 0xFF) << 24;
    auto replace = [top](uint32_t p) { return (p & 0xFFFFFFu) | top; };
    if (usesIndexArray()) return withPalette(replace, TRANS_ALPHA);
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(source->size());
    std::transform(source->begin(), source->end(), out->begin(), replace);
    return std::make_shared<Bitmap>(name, width, height, out, TRANS_ALPHA);
}

std::shared_ptr<Bitmap> Bitmap::binaryAlphas() {
    if (usesIndexArray()) return withPalette(binaryAlpha, TRANS_COLOR_KEY);
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(source->size());
    std::transform(source->begin(), source->end(), out->begin(), binaryAlpha);
    return std::make_shared<Bitmap>(name, width, height, out, TRANS_COLOR_KEY);
}

// The smallest power of two not below oldSize, capped at 2^30. For example, 100 gives 128, and
// values of 1 or less give 1.
int32_t Bitmap::getPow2Size(int32_t oldSize) {
    int32_t size = 1;
    while (size < oldSize && size < (1 << 30)) size <<= 1;
    return size;
}

std::shared_ptr<Bitmap> Bitmap::reScalePower2() {
    int32_t w = getPow2Size(width);
    int32_t h = getPow2Size(height);
    if (w == width && h == height) return self();
    // Goes through scale, so it returns null for a coded bitmap that is not already power-of-two
    // sized.
    return scale(w, h);
}

// Copies any rectangle, even one reaching outside the picture, whose pixels come out as 0.
// Negative sides give an empty bitmap, and the result is always ARGB.
std::shared_ptr<Bitmap> Bitmap::crop(int32_t x0, int32_t y0, int32_t w, int32_t h) {
    w = nonNegative(w);
    h = nonNegative(h);
    auto out = std::make_shared<std::vector<uint32_t>>(area(w, h));
    size_t i = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) (*out)[i++] = getPixel(x0 + x, y0 + y, 0);
    return std::make_shared<Bitmap>(name, w, h, out, transparency);
}

// Copies src's pixels over this plain ARGB bitmap at the given offset, clipped to this bitmap,
// without blending, so transparent source pixels overwrite too.
void Bitmap::add(const Bitmap& src, int32_t xPos, int32_t yPos) {
    bool plain = sdlImagePtr == nullptr && rleImagePtr == nullptr && pixels && !isRLE &&
                 pixels->size() >= area(width, height);
    if (!plain) {
        SDLWrapperExt::println(Logger::ERROR, "%s failed: %s is no plain ARGB bitmap", FunctionName::of().c_str(),
                               name.c_str());
        return;
    }
    for (int32_t y = 0; y < src.height; ++y) {
        // The sum is taken in 64 bits, so a large offset cannot overflow before the range check.
        int64_t ty = int64_t{yPos} + y;
        if (ty < 0 || ty >= height) continue;
        for (int32_t x = 0; x < src.width; ++x) {
            int64_t tx = int64_t{xPos} + x;
            if (tx < 0 || tx >= width) continue;
            (*pixels)[static_cast<size_t>(tx) + static_cast<size_t>(ty) * width] = src.getPixel(x, y, 0);
        }
    }
}

// Draws, as an indexed bitmap, the outline of the parallelogram spanned by (ux, uy) and (vx, vy),
// with index 1 on the outline and 0 elsewhere. The parallelogram is sampled on a 128 x 128
// parameter grid, and only cells with i or j at most 2 or at least 126 are drawn.
std::shared_ptr<Bitmap> Bitmap::getGrid(int32_t ux, int32_t uy, int32_t vx, int32_t vy) {
    int32_t w = nonNegative(ux + vx);
    int32_t h = nonNegative(vy - uy);
    auto colors = std::make_shared<std::vector<uint32_t>>(256, 0u);
    (*colors)[1] = 0xFF00A000u;
    auto out = std::make_shared<std::vector<uint8_t>>(area(w, h), 0);
    for (int32_t i = 0; i < 128; ++i) {
        for (int32_t j = 0; j < 128; ++j) {
            bool border = i <= 2 || i >= 126 || j <= 2 || j >= 126;
            if (!border) continue;
            int64_t x = int64_t{vx} * i / 128 + int64_t{ux} * j / 128;
            // Subtracting uy moves the corner at parameter (0, 0) to row -uy.
            int64_t y = int64_t{vy} * i / 128 + int64_t{uy} * j / 128 - uy;
            if (x >= 0 && y >= 0 && x < w && y < h) (*out)[static_cast<size_t>(x) + static_cast<size_t>(y) * w] = 1;
        }
    }
    return std::make_shared<Bitmap>("grid", w, h, colors, out, TRANS_COLOR_KEY);
}

// Lights each pixel with its normal from normals and darkens it where shadowMap marks shadow.
// Light is ambient, plus (normal dot (x, y, z)) / 256 when that dot product is not negative,
// capped at 255; shade then scales it by shade / 256 inside shadow. Each colour channel is
// multiplied by light / 256.
std::shared_ptr<Bitmap> Bitmap::addLightAndShadow(const Bitmap& normals, const Bitmap& shadowMap, int32_t x, int32_t y,
                                                  int32_t z, int32_t ambient, int32_t shade) {
    auto source = plainPixels();
    auto out = std::make_shared<std::vector<uint32_t>>(source->size());
    size_t i = 0;
    for (int32_t py = 0; py < height; ++py) {
        for (int32_t px = 0; px < width; ++px, ++i) {
            uint32_t p = (*source)[i];
            // A shadow-map pixel counts as shadow when its top bit is set, which makes it negative
            // as an int32_t.
            bool inShadow = static_cast<int32_t>(shadowMap.getPixel(px, py, 0)) < 0;
            if ((p >> 24) == 0) {
                (*out)[i] = inShadow ? static_cast<uint32_t>(shade & 0xFF) << 24 : 0;
                continue;
            }
            uint32_t n = normals.getPixel(px, py, 0);
            // Each normal channel is mapped from 0..255 to -256..254. For the normal (128, 128,
            // 255) and light (0, 0, 256), h = 254 * 256, so with ambient 64 the light is min(64 +
            // 254, 255) = 255, and a red of 200 becomes 199.
            int64_t h = (2 * int64_t((n >> 16) & 0xFF) - 256) * x + (2 * int64_t((n >> 8) & 0xFF) - 256) * y +
                        (2 * int64_t(n & 0xFF) - 256) * z;
            int64_t l = ambient;
            if (h >= 0) l = std::min<int64_t>(ambient + (h >> 8), 255);
            if (inShadow) l = int64_t{shade} * l >> 8;
            auto lit = [&](int shift) { return static_cast<uint32_t>(clampChannel(int64_t((p >> shift) & 0xFF) * l >> 8)); };
            (*out)[i] = (p & 0xFF000000u) | lit(16) << 16 | lit(8) << 8 | lit(0);
        }
    }
    return std::make_shared<Bitmap>(name + "lighted", width, height, out, transparency);
}

// Reduces the picture to at most maxColors colours, clamped to 1..256, in a new indexed bitmap. It
// returns this bitmap only when its palette already has exactly maxColors entries.
std::shared_ptr<Bitmap> Bitmap::getIndexedBitmap(int32_t maxColors) {
    if (palette && static_cast<int64_t>(palette->size()) == maxColors) return self();
    size_t limit = static_cast<size_t>(std::clamp(maxColors, 1, 256));
    auto source = plainPixels();
    // The distinct colours in their natural order, with their use counts.
    std::vector<Pixel> all;
    all.reserve(source->size());
    for (uint32_t p : *source) all.emplace_back(p);
    // Sorting puts equal colours next to each other, so one pass counts each distinct colour's
    // uses in counter.
    std::sort(all.begin(), all.end());
    std::vector<Pixel> colors;
    for (const Pixel& p : all) {
        if (colors.empty() || !colors.back().sameColor(p)) {
            colors.push_back(p);
            colors.back().counter = 0;
        }
        ++colors.back().counter;
    }
    // Reorders the colours by Pixel::byAlphaThenUse, keeping the sorted order among equal ones.
    std::stable_sort(colors.begin(), colors.end(), Pixel::byAlphaThenUse);
    int32_t previous = 1;
    // While there are too many colours, the first colour of the closest neighbouring pair in this
    // order is removed. The search stops at the first pair as close as the previous removal,
    // starting from a distance of 1.
    while (colors.size() > limit) {
        int32_t best = 0x7FFFFFFF;
        size_t bestIndex = 0;
        for (size_t i = 0; i + 1 < colors.size(); ++i) {
            int32_t d = colors[i].getDistance(colors[i + 1]);
            if (d < best) {
                best = d;
                bestIndex = i;
                if (d == previous) break;
            }
        }
        colors.erase(colors.begin() + static_cast<ptrdiff_t>(bestIndex));
        previous = best;
    }
    // Sorted again so findClosestColor can binary-search for exact matches, and so that palette
    // index i is colours[i].
    std::sort(colors.begin(), colors.end());
    // The palette is padded with zeros to 256 entries, so every byte value has a colour.
    auto newPalette = std::make_shared<std::vector<uint32_t>>(256, 0u);
    for (size_t i = 0; i < colors.size(); ++i) (*newPalette)[i] = colors[i].toARGB();
    // Maps each distinct ARGB value to its chosen index, so the search runs once per colour and
    // not once per pixel.
    std::unordered_map<uint32_t, uint8_t> chosen;
    // An exact colour is found by binary search; otherwise the nearest colour by
    // Pixel::getDistance is chosen, stopping early at a distance of 1.
    auto findClosestColor = [&colors](const Pixel& p) {
        auto exact = std::lower_bound(colors.begin(), colors.end(), p);
        if (exact != colors.end() && exact->sameColor(p)) return static_cast<uint8_t>(exact - colors.begin());
        size_t best = 0;
        int32_t bestDistance = 0x7FFFFFFF;
        for (size_t i = 0; i < colors.size(); ++i) {
            int32_t d = p.getDistance(colors[i]);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
                if (d == 1) break;
            }
        }
        return static_cast<uint8_t>(best);
    };
    auto out = std::make_shared<std::vector<uint8_t>>(source->size());
    for (size_t i = 0; i < source->size(); ++i) {
        uint32_t p = (*source)[i];
        auto found = chosen.find(p);
        if (found == chosen.end()) found = chosen.emplace(p, findClosestColor(Pixel(p))).first;
        (*out)[i] = found->second;
    }
    return std::make_shared<Bitmap>(name, width, height, newPalette, out, TRANS_COLOR_KEY);
}

// The default target is an ARGB image.
std::shared_ptr<DesktopImage> Bitmap::toImage() { return toImage(DesktopImage::TYPE_INT_ARGB); }

// An indexed bitmap becomes an indexed image with its palette and plain index bytes, and the type
// argument is ignored. Every other form needs a type accepted by DesktopImage::isSupportedType,
// and its pixels are copied one by one from plainPixels.
std::shared_ptr<DesktopImage> Bitmap::toImage(int32_t type) {
    if (usesIndexArray()) {
        auto plain = plainIndices();
        return std::make_shared<DesktopImage>(width, height, *palette,
                                              std::vector<uint8_t>(plain->begin(), plain->end()));
    }
    if (!DesktopImage::isSupportedType(type)) {
        SDLWrapperExt::println(Logger::ERROR, "%s(%d) failed: unsupported image type", FunctionName::of().c_str(),
                               type);
        return nullptr;
    }
    auto image = std::make_shared<DesktopImage>(width, height, type);
    auto source = plainPixels();
    size_t i = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) image->setRGB(x, y, (*source)[i++]);
    return image;
}

}  // namespace zun::image
