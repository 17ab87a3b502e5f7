#include "image/Bitmap.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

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

void Bitmap::nativeUnloadRLEImage(RLEImage* rleImagePtr) { delete rleImagePtr; }

int64_t Bitmap::nativeGetRLESize(const RLEImage* rleImagePtr) {
    return rleImagePtr ? 4 * static_cast<int64_t>(rleImagePtr->nPixels) : 0;
}

int32_t Bitmap::getWidth(const RLEImage* rleImagePtr) { return rleImagePtr ? rleImagePtr->w : 0; }
int32_t Bitmap::getHeight(const RLEImage* rleImagePtr) { return rleImagePtr ? rleImagePtr->h : 0; }

}  // namespace zun::image
