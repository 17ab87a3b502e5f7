// Draws one polygon made from arbitrary bytes (corners, normals, texture
// coordinates, clip rectangle, texture size, flat or textured, tinted or not,
// front or back face, clipped or not) into small planes and into bitmaps, and
// traps when a word outside the clip rectangle changes or a written depth
// word carries the in-shadow bit. The sanitizers catch reads outside the texture.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/math/Matrix.h"
#include "image/Bitmap.h"
#include "kestavel/threedee/Material.h"
#include "kestavel/threedee/Polygon.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "tools/Logger.h"

using quilmar::core::threedee::UVCoord;
using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using zun::image::Bitmap;
using zun::kestavel::threedee::Material;
using zun::kestavel::threedee::Polygon;
using zun::kestavel::threedee::ThreeDeeFrameBuffer;

namespace {

// The planes are small so that each input is quick to reset and check, and so that clip rectangles
// read from the input often reach past their edges.
constexpr int W = 24;
constexpr int H = 20;
// The depth value written to every plain depth word before each draw; the checks compare against
// this exact word to notice which depth words the draw changed.
constexpr uint32_t CLEARED = 0x84000000u;

// Reads the input front to back; zeros once it runs out.
struct Reader {
    // Reads the input front to back. Once the input runs out, every further read gives 0, so a
    // short input still describes a full polygon.
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    // In raw mode, four bytes become the bits of a float, so NaN, infinities and huge values reach
    // the rasteriser. Otherwise, two bytes form a signed 16-bit value scaled by 1/64: the range is
    // -512 to about 511.98 in steps of 1/64, so two bytes of 0x01 give 257 / 64 = 4.015625.
    float number(bool raw) {
        if (raw) {
            uint32_t bits = 0;
            for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        const int16_t v = static_cast<int16_t>(byte() << 8 | byte());
        return static_cast<float>(v) / 64.0f;
    }
};

// One colour plane and one depth plane shared by every input; each input restores their words
// before it draws.
struct Planes {
    ThreeDeeFrameBuffer colour{W, H, 32};
    ThreeDeeFrameBuffer depth{W, H, 32};
};

// The pitch is in bytes, so a row is found by its byte offset before x indexes 32-bit words within
// that row.
uint32_t& at(ThreeDeeFrameBuffer& fb, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(fb.sdlSurfacePtr->pixels) + y * fb.sdlSurfacePtr->pitch)[x];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    // Built once per process, right after the Phong map is calculated, and then reused by every
    // input.
    static Planes* planes = [] {
        ThreeDeeFrameBuffer::calcPhongMap(quilmar::core::math::Matrix());
        return new Planes();
    }();
    Reader in{data, size};
    const uint8_t flags = in.byte();
    const bool backFacing = flags & 1;
    const bool clipping = flags & 2;
    const bool tinted = flags & 4;
    const bool withTexture = flags & 8;
    const bool withUVs = flags & 16;
    const bool raw = flags & 128;
    // The signed byte taken modulo 32 gives -31 to 31. A byte of 200 is -56 as int8_t, and -56 %
    // 32 is -24, so clip edges can lie before the plane, past it, or in reverse order.
    const int left = static_cast<int8_t>(in.byte()) % 32;
    const int top = static_cast<int8_t>(in.byte()) % 32;
    const int right = static_cast<int8_t>(in.byte()) % 32;
    const int bottom = static_cast<int8_t>(in.byte()) % 32;
    // Texture sides run from 1 to 64 texels.
    const int texW = 1 + in.byte() % 64;
    const int texH = 1 + in.byte() % 64;

    std::shared_ptr<Vertex> corners[3];
    for (auto& c : corners) {
        c = std::make_shared<Vertex>();
        c->sx = in.number(raw);
        c->sy = in.number(raw);
        c->sz = in.number(raw);
    }
    auto material = std::make_shared<Material>(0xFF336699u);
    std::shared_ptr<Polygon> polygon;
    if (withUVs) {
        std::shared_ptr<UVCoord> uvs[3];
        for (auto& uv : uvs) uv = std::make_shared<UVCoord>(in.number(raw), in.number(raw));
        polygon = std::make_shared<Polygon>(corners[0], corners[1], corners[2], uvs[0], uvs[1], uvs[2], material);
    } else {
        polygon = std::make_shared<Polygon>(corners[0], corners[1], corners[2], material);
    }
    for (int k = 0; k < 3; ++k) {
        const float nx = in.number(raw);
        const float ny = in.number(raw);
        // Both normal components are read whether or not bit 32 is set, so the byte layout of the
        // input is the same either way.
        if (!(flags & 32)) polygon->setNormal(std::make_shared<VertexNormal>(nx, ny, 0.5f), k);
    }

    auto texels = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(texW) * texH);
    // The top byte is set and the low bits hold the texel's index, so every texel of a texture of
    // up to 64 × 64 holds a different word.
    for (size_t i = 0; i < texels->size(); ++i) (*texels)[i] = 0xFF000000u | static_cast<uint32_t>(i);
    Bitmap texture("fuzz", texW, texH, texels, Bitmap::TRANS_OPAQUE);
    if (flags & 64) texture.buildMipMaps();
    const Bitmap* texture0 = withTexture ? &texture : nullptr;
    const uint32_t mask = tinted ? 0xFFD05050u : ThreeDeeFrameBuffer::NO_MASK;

    // The planes: colour 0, depth cleared with a few nearer words.
    ThreeDeeFrameBuffer& colour = planes->colour;
    ThreeDeeFrameBuffer& depth = planes->depth;
    // Both clip rectangles are reset first, because the planes keep the clip rectangle set by the
    // previous input. Only the colour plane then takes the rectangle from this input.
    colour.resetClipRect();
    depth.resetClipRect();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            at(colour, x, y) = 0;
            // About one word in five is given a different depth word with bit 0x10000 set; for
            // example, (0,0), (1,3) and (0,5) are such words.
            at(depth, x, y) = (x * 7 + y) % 5 == 0 ? 0x10000000u | 0x10000u : CLEARED;
        }
    colour.setClipRect(left, top, right, bottom);
    if (backFacing) {
        colour.drawBackFacingTriangle(depth, *polygon, clipping, mask, texture0);
    } else {
        colour.drawTriangle(depth, *polygon, clipping, mask, texture0);
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The bounds are read back from the plane after the draw, rather than taken from left,
            // top, right and bottom, so the check uses whatever rectangle setClipRect actually
            // stored.
            const bool inside = x >= colour.clipLeft && x < colour.clipRight && y >= colour.clipTop &&
                                y < colour.clipBottom;
            const uint32_t d = at(depth, x, y);
            const bool depthChanged = d != ((x * 7 + y) % 5 == 0 ? 0x10000000u | 0x10000u : CLEARED);
            if (!inside && (at(colour, x, y) != 0 || depthChanged)) __builtin_trap();
            // A depth word that the draw changed may not carry bit 0x10000; the seeded words carry
            // that bit only while they stay unchanged.
            if (depthChanged && (d & 0x10000u) != 0) __builtin_trap();
        }

    // The bitmap forms over word arrays of another size.
    Bitmap picture(W - 5, H - 3, Bitmap::TRANS_OPAQUE);
    // These 19 × 17 bitmaps are not checked afterwards; only the sanitizers watch these draws.
    Bitmap pictureDepth(W - 5, H - 3, Bitmap::TRANS_OPAQUE);
    pictureDepth.fill(W - 5, H - 3, CLEARED);
    if (backFacing) {
        ThreeDeeFrameBuffer::drawBackFacingTriangleToBitmap(picture, pictureDepth, *polygon, mask, texture0);
    } else {
        ThreeDeeFrameBuffer::drawTriangleToBitmap(picture, pictureDepth, *polygon, mask, texture0);
    }
    // The texture is released at the end of every input, including when mipmaps were built.
    texture.unload();
    return 0;
}
