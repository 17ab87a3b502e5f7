#include "image/Bitmap.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "image/RLEImage.h"
#include "sdl/SDLWrapper.h"
#include "sdl/SDLWrapperExt.h"
#include "tools/Fatal.h"
#include "tools/Logger.h"

using quilmar::sdl::SDLWrapper;
using quilmar::sdl::SDLWrapperExt;
using zun::tools::Logger;

namespace zun::image {

namespace {

int32_t nonNegative(int32_t v) { return v < 0 ? 0 : v; }

size_t area(int32_t w, int32_t h) { return static_cast<size_t>(nonNegative(w)) * static_cast<size_t>(nonNegative(h)); }

// The word of column x in a coded ARGB row starting at index start, or value
// inside a transparent run or past the stream.
uint32_t walkWords(const std::vector<uint32_t>& stream, size_t start, int32_t x, uint32_t value) {
    size_t length = stream.size();
    size_t i = start;
    int64_t column = 0;
    while (i < length) {
        uint32_t word = stream[i++];
        if (word != 0) {
            if (column == x) return word;
            ++column;
            continue;
        }
        if (i >= length) return value;
        uint32_t n = stream[i++];
        if (n == 0 || x < column + n) return value;
        column += n;
    }
    return value;
}

// Largest run-length file read; real frames are far smaller.
constexpr uintmax_t MAX_RLE_FILE = 1u << 30;

RLEImage* loadRLEFile(const std::string& path, bool isShadow) {
    std::error_code error;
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
    if (size > MAX_RLE_FILE) {
        std::fclose(file);
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::Model::nativeLoadRLE() failed: File too large '%s'",
                               path.c_str());
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    std::unique_ptr<RLEImage> image = RLEImage::fromFileBytes(bytes.data(), read, isShadow);
    if (!image) {
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::Model::nativeLoadRLE() failed: Corrupt file '%s'",
                               path.c_str());
        return nullptr;
    }
    return image.release();
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

bool writeFile(const char* routine, const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::%s() failed: Could not open file '%s'", routine,
                               path.c_str());
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0) ok = false;
    if (!ok)
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::%s() failed: Could not write file '%s'", routine,
                               path.c_str());
    return ok;
}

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
        uint32_t n = static_cast<uint32_t>(run < 0 ? -run : run);
        if (n > static_cast<uint32_t>(oend - o)) return false;
        std::memset(o, run > 0 ? 1 : 0, n);
        o += n;
    }
    return true;
}

}  // namespace

Bitmap::Bitmap() = default;

Bitmap::Bitmap(std::string name, SDL_Surface* sdlImagePtr)
    : Bitmap(std::move(name), sdlImagePtr, SDLWrapper::getImageWidth(sdlImagePtr),
             SDLWrapper::getImageHeight(sdlImagePtr)) {}

Bitmap::Bitmap(std::string name, SDL_Surface* sdlImagePtr, int32_t width, int32_t height)
    : width(width), height(height), maxWidth(width), maxHeight(height), sdlImagePtr(sdlImagePtr),
      name(std::move(name)) {}

Bitmap::Bitmap(RLEImage* rleImagePtr)
    : width(getWidth(rleImagePtr)), height(getHeight(rleImagePtr)), maxWidth(width), maxHeight(height),
      rleImagePtr(rleImagePtr), isRLE(true) {}

Bitmap::Bitmap(std::string name, int32_t width, int32_t height, Palette palette, Indices indices,
               int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      indices(std::move(indices)), palette(std::move(palette)), name(std::move(name)) {}

Bitmap::Bitmap(std::string name, int32_t width, int32_t height, int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      sdlImagePtr(SDLWrapper::createSurface8(width, height, false)), name(std::move(name)) {}

Bitmap::Bitmap(int32_t width, int32_t height, int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      pixels(std::make_shared<std::vector<uint32_t>>(area(width, height), 0u)) {}

Bitmap::Bitmap(std::string name, int32_t width, int32_t height, Pixels pixels, int8_t transparency)
    : width(width), height(height), maxWidth(width), maxHeight(height), transparency(transparency),
      pixels(std::move(pixels)), name(std::move(name)) {}

std::shared_ptr<Bitmap> Bitmap::self() {
    std::shared_ptr<Bitmap> owner = weak_from_this().lock();
    if (owner) return owner;
    return std::shared_ptr<Bitmap>(this, [](Bitmap*) {});
}

void Bitmap::doRLE() { doRLE(0xFF000000u, 0u); }

void Bitmap::doRLE(uint32_t mask, uint32_t value) {
    if (isRLE) {
        Logger::println(std::string(className()) + ".doRLE(), " + name + " : already coded", Logger::WARNING);
        return;
    }
    size_t count = area(width, height);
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
        const uint8_t* in = indices->data();
        for (int32_t row = 0; row < height; ++row) {
            (*offsets)[row] = static_cast<int32_t>(out.size());
            uint32_t k = 0;
            for (int32_t x = 0; x < width; ++x) {
                uint8_t index = *in++;
                if (index == 0) {
                    if (++k == 255) {
                        out.push_back(0);
                        out.push_back(255);
                        k = 0;
                    }
                    continue;
                }
                if (k > 0) {
                    out.push_back(0);
                    out.push_back(static_cast<uint8_t>(k));
                    k = 0;
                }
                out.push_back(index);
            }
            if (k > 0) {
                out.push_back(0);
                out.push_back(static_cast<uint8_t>(k));
            }
        }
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
    scratch.reserve(2 * count);
    auto offsets = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(height));
    const uint32_t* in = pixels->data();
    for (int32_t row = 0; row < height; ++row) {
        (*offsets)[row] = static_cast<int32_t>(scratch.size());
        uint32_t k = 0;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = *in++;
            if ((p & mask) == value) {
                ++k;
                continue;
            }
            if (k > 0) {
                scratch.push_back(0);
                scratch.push_back(k);
                k = 0;
            }
            scratch.push_back(p);
        }
        if (k > 0) {
            scratch.push_back(0);
            scratch.push_back(k);
        }
    }
    Logger::println(std::string(className()) + ".doRLE(), " + name + " : oldSize: " + std::to_string(pixels->size()) +
                    ", new Size: " + std::to_string(scratch.size()));
    pixels = std::make_shared<std::vector<uint32_t>>(scratch.begin(), scratch.end());
    lineOffsets = std::move(offsets);
    isRLE = true;
}

void Bitmap::doRLE(const Bitmap& pattern, uint32_t mask) {
    std::string prefix = std::string(className()) + ".doRLE(pattern,patternMask,mask), " + name;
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
    auto out = std::make_shared<std::vector<uint32_t>>(layout.size(), 0u);
    const uint32_t* in = pixels->data();
    for (int32_t row = 0; row < height; ++row) {
        size_t i = static_cast<size_t>((*pattern.lineOffsets)[row]);
        const uint32_t* source = in + static_cast<size_t>(row) * static_cast<size_t>(width);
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
    lineOffsets = std::make_shared<std::vector<int32_t>>(*pattern.lineOffsets);
    isRLE = true;
}

std::shared_ptr<Bitmap> Bitmap::unpack() {
    if (!isRLE) return self();
    size_t count = area(width, height);
    if (rleImagePtr != nullptr) {
        const RLEImage& image = *rleImagePtr;
        if (image.isShadow) {
            auto out = std::make_shared<std::vector<uint8_t>>(count);
            const int8_t* stream = image.shadowPixels.data();
            for (int32_t row = 0; row < height; ++row) {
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
        return std::make_shared<Bitmap>("unpacked", width, height, out, TRANS_COLOR_KEY);
    }
    if (!pixels && !indices) {
        // Nothing coded is held (a bitmap over a null image): a blank picture.
        return std::make_shared<Bitmap>("unpacked", width, height, std::make_shared<std::vector<uint32_t>>(count),
                                        TRANS_COLOR_KEY);
    }
    if (!lineOffsets || lineOffsets->size() < static_cast<size_t>(height)) unpackFailed();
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
        bool ok = palette ? decodeIndexRow(stream + start, stream + indices->size(), target, width)
                          : decodeShadowRow(reinterpret_cast<const int8_t*>(stream) + start,
                                            reinterpret_cast<const int8_t*>(stream) + indices->size(), target, width);
        if (!ok) unpackFailed();
    }
    return std::make_shared<Bitmap>("unpacked", width, height, palette, out, TRANS_COLOR_KEY);
}

bool Bitmap::decodeRow(const uint32_t* stream, const uint32_t* streamEnd, uint32_t* out, int32_t width) {
    uint32_t* o = out;
    uint32_t* oend = out + width;
    while (o < oend) {
        if (stream >= streamEnd) return false;
        uint32_t word = *stream++;
        if (word != 0) {
            *o++ = word;
            continue;
        }
        if (stream >= streamEnd) return false;
        uint32_t n = *stream++;
        if (n > static_cast<uint32_t>(oend - o)) return false;
        std::memset(o, 0, 4 * static_cast<size_t>(n));
        o += n;
    }
    return true;
}

std::shared_ptr<Bitmap> Bitmap::encodeShadow(const std::vector<bool>& shadow, int32_t w, int32_t h) {
    if (w < 0 || h < 0 || shadow.size() < area(w, h)) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::encodeShadow(%d,%d) failed: mask of %zu flags", w,
                               h, shadow.size());
        return nullptr;
    }
    std::vector<uint8_t> out;
    out.reserve(area(w, h));
    auto offsets = std::make_shared<std::vector<int32_t>>(static_cast<size_t>(h));
    auto write = [&out](bool inShadow, int32_t n) { out.push_back(static_cast<uint8_t>(inShadow ? n : -n)); };
    size_t i = 0;
    for (int32_t row = 0; row < h; ++row) {
        (*offsets)[row] = static_cast<int32_t>(out.size());
        if (w == 0) continue;
        bool current = shadow[i];
        int32_t n = 0;
        for (int32_t x = 0; x < w; ++x) {
            bool f = shadow[i++];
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
    auto bitmap = std::make_shared<Bitmap>("floor shadow", w, h, nullptr,
                                           std::make_shared<std::vector<uint8_t>>(std::move(out)), TRANS_OPAQUE);
    bitmap->isRLE = true;
    bitmap->lineOffsets = std::move(offsets);
    return bitmap;
}

bool Bitmap::writeRLE(const std::string& path) const {
    bool coded = isRLE && pixels && lineOffsets && width >= 0 && width <= 0xFFFF && height >= 0 &&
                 height <= 0xFFFF && lineOffsets->size() >= static_cast<size_t>(height) &&
                 RLEImage::checkStream(pixels->data(), pixels->size(), lineOffsets->data(),
                                       static_cast<size_t>(height), static_cast<uint32_t>(width));
    if (!coded) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::writeRLE() failed: '%s' is no coded ARGB bitmap",
                               name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(5 + 4 * static_cast<size_t>(height) + 4 * pixels->size());
    put16(bytes, static_cast<uint32_t>(width));
    put16(bytes, static_cast<uint32_t>(height));
    bytes.push_back(static_cast<uint8_t>(transparency));
    for (int32_t row = 0; row < height; ++row) put32(bytes, static_cast<uint32_t>((*lineOffsets)[row]));
    for (uint32_t word : *pixels) put32(bytes, word);
    return writeFile("writeRLE", path, bytes);
}

bool Bitmap::writeShadowRLE(const std::string& path) const {
    bool coded = isRLE && indices && !palette && !pixels && lineOffsets && width >= 0 && width <= 0xFFFF &&
                 height >= 0 && height <= 0xFFFF && lineOffsets->size() >= static_cast<size_t>(height) &&
                 RLEImage::checkShadowStream(reinterpret_cast<const int8_t*>(indices->data()), indices->size(),
                                             lineOffsets->data(), static_cast<size_t>(height),
                                             static_cast<uint32_t>(width));
    if (!coded) {
        SDLWrapperExt::println(Logger::ERROR,
                               "zun::image::Bitmap::writeShadowRLE() failed: '%s' is no coded shadow bitmap",
                               name.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(4 + 4 * static_cast<size_t>(height) + indices->size());
    put16(bytes, static_cast<uint32_t>(width));
    put16(bytes, static_cast<uint32_t>(height));
    for (int32_t row = 0; row < height; ++row) put32(bytes, static_cast<uint32_t>((*lineOffsets)[row]));
    bytes.insert(bytes.end(), indices->begin(), indices->end());
    return writeFile("writeShadowRLE", path, bytes);
}

bool Bitmap::isIndexed() const {
    if (sdlImagePtr != nullptr) return SDLWrapper::isIndexedImage(sdlImagePtr);
    return palette != nullptr;
}

void Bitmap::clear(uint32_t value) {
    if (pixels) {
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

uint32_t Bitmap::getPixel(int32_t x0, int32_t y0, uint32_t value) const {
    if (sdlImagePtr != nullptr) return SDLWrapper::getImagePixel(sdlImagePtr, x0, y0);
    if (rleImagePtr != nullptr) return SDLWrapper::getRLEImagePixel(rleImagePtr, x0, y0, value);
    if (isRLE && !lineOffsets) return value;
    if (!inside(x0, y0)) return value;
    if (pixels) {
        if (isRLE) {
            if (static_cast<size_t>(y0) >= lineOffsets->size()) return value;
            int32_t start = (*lineOffsets)[y0];
            return start < 0 ? value : walkWords(*pixels, static_cast<size_t>(start), x0, value);
        }
        size_t i = static_cast<size_t>(x0) + static_cast<size_t>(y0) * static_cast<size_t>(width);
        return i < pixels->size() ? (*pixels)[i] : value;
    }
    if (!indices) return value;
    const std::vector<uint8_t>& bytes = *indices;
    if (!isRLE) {
        size_t i = static_cast<size_t>(x0) + static_cast<size_t>(y0) * static_cast<size_t>(width);
        if (i >= bytes.size() || !palette || bytes[i] >= palette->size()) return value;
        return (*palette)[bytes[i]];
    }
    if (static_cast<size_t>(y0) >= lineOffsets->size() || (*lineOffsets)[y0] < 0) return value;
    size_t i = static_cast<size_t>((*lineOffsets)[y0]);
    int64_t column = 0;
    if (!palette) {
        // A shadow stream: signed runs, positive ones in shadow.
        while (i < bytes.size()) {
            int32_t run = static_cast<int8_t>(bytes[i++]);
            int32_t n = run < 0 ? -run : run;
            if (n == 0) return value;
            if (x0 < column + n) return run > 0 ? RLEImage::SHADOW_PIXEL : value;
            column += n;
        }
        return value;
    }
    while (i < bytes.size()) {
        uint8_t index = bytes[i++];
        if (index != 0) {
            if (column == x0) return index < palette->size() ? (*palette)[index] : value;
            ++column;
            continue;
        }
        if (i >= bytes.size()) return value;
        uint8_t n = bytes[i++];
        if (n == 0 || x0 < column + n) return value;
        column += n;
    }
    return value;
}

bool Bitmap::checkAlpha(int32_t x0, int32_t y0, int32_t alpha) const {
    return static_cast<int32_t>(getPixel(x0, y0, 0) >> 24) < alpha;
}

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

int64_t Bitmap::getSize() const {
    if (pixels) return 4 * static_cast<int64_t>(pixels->size());
    if (indices) return static_cast<int64_t>(indices->size());
    if (rleImagePtr != nullptr) return nativeGetRLESize(rleImagePtr);
    return 4 * static_cast<int64_t>(width) * height;
}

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

void Bitmap::resizeCanvas(int32_t width, int32_t height) {
    if (width < 0 || height < 0) {
        SDLWrapperExt::println(Logger::ERROR, "zun::image::Bitmap::resizeCanvas(%d,%d) failed: negative size", width,
                               height);
        return;
    }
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
        sdlImagePtr = SDLWrapper::createSurface32(maxWidth, maxHeight, false);
        if (sdlImagePtr == nullptr)
            tools::Fatal::error("zun::image::Bitmap::resizeCanvas failed: no surface of " + std::to_string(maxWidth) +
                                    " x " + std::to_string(maxHeight),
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
    size_t count = std::min(area(w, h), pixels->size());
    std::fill(pixels->begin(), pixels->begin() + static_cast<ptrdiff_t>(count), color);
}

void Bitmap::fill(SDL_Surface* sdlSurface, int32_t w, int32_t h, uint32_t color) {
    if (sdlSurface == nullptr || w < 1 || h < 1) return;
    SDL_Rect rect;
    rect.x = 0;
    rect.y = 0;
    rect.w = static_cast<Uint16>(std::min(w, 0xFFFF));
    rect.h = static_cast<Uint16>(std::min(h, 0xFFFF));
    if (SDL_FillRect(sdlSurface, &rect, color) < 0)
        SDLWrapperExt::println(Logger::ERROR, "zun::kestavel::FrameBuffer::nativeFillRect failed: %s\n",
                               SDL_GetError());
}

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
        copy = std::make_shared<Bitmap>(new RLEImage(*rleImagePtr));
        copy->name = copyName;
        copy->transparency = transparency;
        return copy;
    } else {
        copy = std::make_shared<Bitmap>(width, height, transparency);
        copy->name = copyName;
        return copy;
    }
    copy->isRLE = isRLE;
    if (lineOffsets) copy->lineOffsets = std::make_shared<std::vector<int32_t>>(*lineOffsets);
    return copy;
}

void Bitmap::setIndex(int32_t x, int32_t y, uint8_t index) {
    if (sdlImagePtr != nullptr) {
        SDLWrapper::setIndex(sdlImagePtr, x, y, index);
        return;
    }
    if (!indices || isRLE || !inside(x, y)) return;
    size_t i = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (i < indices->size()) (*indices)[i] = index;
}

void Bitmap::setPalette(Palette colors) {
    if (sdlImagePtr != nullptr) {
        if (colors) SDLWrapper::setPalette(sdlImagePtr, *colors);
        return;
    }
    palette = std::move(colors);
}

RLEImage* Bitmap::nativeLoadRLE(const std::string& s) { return loadRLEFile(s, false); }

RLEImage* Bitmap::nativeLoadShadowRLE(const std::string& s) { return loadRLEFile(s, true); }

void Bitmap::nativeUnloadRLEImage(RLEImage* rleImagePtr) { delete rleImagePtr; }

int64_t Bitmap::nativeGetRLESize(const RLEImage* rleImagePtr) {
    return rleImagePtr ? 4 * static_cast<int64_t>(rleImagePtr->nPixels) : 0;
}

int32_t Bitmap::getWidth(const RLEImage* rleImagePtr) { return rleImagePtr ? rleImagePtr->w : 0; }
int32_t Bitmap::getHeight(const RLEImage* rleImagePtr) { return rleImagePtr ? rleImagePtr->h : 0; }

}  // namespace zun::image
