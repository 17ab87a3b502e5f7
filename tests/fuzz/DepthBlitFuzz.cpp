// Feeds arbitrary bytes to the RLE image decoder and draws an accepted image as
// a depth-tested sprite (the image as its own colour and depth stream) into
// small planes, with several pixel rules: the whole sprite at once and once per
// 16 x 16 cell, looping over the span table and walking the stream, with the
// SSE2 and the AVX2 kernels. Every form must leave the same words.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "image/RLEImage.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/FrameBufferExt.h"

namespace {

using zun::image::RLEImage;
using zun::kestavel::FrameBuffer;
using zun::kestavel::FrameBufferExt;

constexpr int SIDE = 48;

struct Planes {
    SDL_Surface* colour = SDL_CreateRGBSurface(SDL_SWSURFACE, SIDE, SIDE, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* depth = SDL_CreateRGBSurface(SDL_SWSURFACE, SIDE, SIDE, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    ~Planes() {
        SDL_FreeSurface(colour);
        SDL_FreeSurface(depth);
    }
    void fill() {
        for (SDL_Surface* s : {colour, depth})
            for (int i = 0; i < SIDE * SIDE; ++i)
                static_cast<uint32_t*>(s->pixels)[i] = 0x01000000u * static_cast<uint32_t>(i % 251) + 0x12345u * i;
        SDL_SetClipRect(colour, nullptr);
    }
    std::vector<uint32_t> words() const {
        const auto* c = static_cast<const uint32_t*>(colour->pixels);
        const auto* d = static_cast<const uint32_t*>(depth->pixels);
        std::vector<uint32_t> all(c, c + SIDE * SIDE);
        all.insert(all.end(), d, d + SIDE * SIDE);
        return all;
    }
};

// One pixel rule of the depth-tested blits, drawn at (x, y).
void draw(int rule, Planes& p, int x, int y, const RLEImage* image) {
    switch (rule) {
        case 0:
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(p.colour, p.depth, x, y, 1, image, image);
            break;
        case 1:
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE(p.colour, p.depth, x, y, -2, image, image, 0x00FF8040u);
            break;
        case 2:
            FrameBuffer::nativeBlitBitmapDepthBuffered_RLE_ZReadOnly(p.colour, p.depth, x, y, 3, image, image);
            break;
        default:
            FrameBuffer::nativeBlitBitmapDepthBuffered_Translucent_RLE(p.colour, p.depth, x, y, 0, image, image);
            break;
    }
}

// The planes after drawing whole (cells false) or cell by cell.
std::vector<uint32_t> drawn(int rule, int x, int y, const RLEImage* image, bool cells) {
    Planes p;
    p.fill();
    if (!cells) {
        draw(rule, p, x, y, image);
    } else {
        for (int cy = 0; cy < SIDE; cy += 16)
            for (int cx = 0; cx < SIDE; cx += 16) {
                SDL_Rect cell{static_cast<Sint16>(cx), static_cast<Sint16>(cy), 16, 16};
                SDL_SetClipRect(p.colour, &cell);
                draw(rule, p, x, y, image);
            }
    }
    return p.words();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::unique_ptr<RLEImage> image = RLEImage::fromFileBytes(data, size, false);
    if (image == nullptr || static_cast<uint64_t>(image->w) * image->h > 1u << 16) return 0;
    RLEImage walked = *image;  // the same image without its span table: the stream walk
    walked.rowSpans.clear();
    if (walked.hasSpans()) __builtin_trap();
    const int places[][2] = {{0, 0}, {-5, 3}, {SIDE - 7, SIDE / 2 - 1}, {9, -(static_cast<int>(image->h) / 2)}};
    for (const auto& at : places)
        for (int rule = 0; rule < 4; ++rule) {
            FrameBufferExt::setDepthBlitAVX2(false);
            const std::vector<uint32_t> want = drawn(rule, at[0], at[1], image.get(), false);
            for (bool avx2 : {false, true}) {
                FrameBufferExt::setDepthBlitAVX2(avx2);
                for (const RLEImage* form : {static_cast<const RLEImage*>(image.get()), &std::as_const(walked)})
                    for (bool cells : {false, true})
                        if (drawn(rule, at[0], at[1], form, cells) != want) __builtin_trap();
            }
        }
    FrameBufferExt::setDepthBlitAVX2(true);
    return 0;
}
