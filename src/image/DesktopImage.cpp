/*
 * Stores desktop pixels either as 32-bit words in one of four layouts or as byte indices into a
 * 256-colour palette, and converts to and from 0xAARRGGBB in getRGB and setRGB. Both constructors
 * size their buffers so that every in-range (x, y) indexes a valid slot.
 */
#include "image/DesktopImage.h"

#include <algorithm>
#include <cstdlib>

namespace zun::image {

namespace {

uint32_t channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }

}  // namespace

// Negative sizes become 0. The word buffer starts zeroed, and the palette and indices buffers stay
// empty.
DesktopImage::DesktopImage(int32_t width, int32_t height, int32_t type)
    : width(width < 0 ? 0 : width), height(height < 0 ? 0 : height), type(type),
      data(static_cast<size_t>(this->width) * static_cast<size_t>(this->height), 0u) {}

DesktopImage::DesktopImage(int32_t width, int32_t height, std::vector<uint32_t> palette, std::vector<uint8_t> indices)
    : width(width < 0 ? 0 : width), height(height < 0 ? 0 : height), type(TYPE_BYTE_INDEXED),
      palette(std::move(palette)), indices(std::move(indices)) {
    // The palette is padded or truncated to 256 entries and the indices to width × height, so any
    // stored byte and any in-range point index safely.
    this->palette.resize(256, 0u);
    this->indices.resize(static_cast<size_t>(this->width) * static_cast<size_t>(this->height), 0);
}

uint32_t DesktopImage::getRGB(int32_t x, int32_t y) const {
    if (!inside(x, y)) return 0;
    if (type == TYPE_BYTE_INDEXED) return palette[indices[at(x, y)]];
    uint32_t v = data[at(x, y)];
    switch (type) {
        case TYPE_INT_RGB:
            // Stored RGB words carry no alpha, so alpha is forced to 0xFF.
            return 0xFF000000u | v;
        case TYPE_INT_BGR:
            // Red and blue are swapped back from BGR order.
            return 0xFF000000u | channel(v, 0) << 16 | channel(v, 8) << 8 | channel(v, 16);
        case TYPE_INT_ARGB_PRE: {
            uint32_t a = channel(v, 24);
            if (a == 0) return 0;
            // This undoes premultiplication with rounding. For a = 128 and stored 64: (64 × 255 +
            // 64) / 128 = 128. Results are capped at 255.
            auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            return a << 24 | un(channel(v, 16)) << 16 | un(channel(v, 8)) << 8 | un(channel(v, 0));
        }
        default:
            // ARGB and any other type are returned exactly as stored.
            return v;
    }
}

void DesktopImage::setRGB(int32_t x, int32_t y, uint32_t argb) {
    if (!inside(x, y)) return;
    switch (type) {
        case TYPE_BYTE_INDEXED: {
            int best = 0;
            int bestDistance = 0x7FFFFFFF;
            // The nearest entry is chosen by the sum of absolute differences over all four
            // channels, alpha included. The loop stops on an exact match, and on ties the lower
            // index wins because only a strictly smaller distance replaces best.
            for (int i = 0; i < 256 && bestDistance > 0; ++i) {
                int d = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    d += std::abs(static_cast<int>(channel(argb, shift)) - static_cast<int>(channel(palette[i], shift)));
                if (d < bestDistance) bestDistance = d, best = i;
            }
            indices[at(x, y)] = static_cast<uint8_t>(best);
            return;
        }
        case TYPE_INT_RGB:
            // Alpha is dropped, since getRGB restores it as 0xFF.
            data[at(x, y)] = argb & 0xFFFFFF;
            return;
        case TYPE_INT_BGR:
            data[at(x, y)] = channel(argb, 0) << 16 | channel(argb, 8) << 8 | channel(argb, 16);
            return;
        case TYPE_INT_ARGB_PRE: {
            uint32_t a = channel(argb, 24);
            // This premultiplies with rounding. For c = 255 and a = 128: (32640 + 127) / 255 =
            // 128.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            data[at(x, y)] = a << 24 | pre(channel(argb, 16)) << 16 | pre(channel(argb, 8)) << 8 | pre(channel(argb, 0));
            return;
        }
        default:
            data[at(x, y)] = argb;
    }
}

}  // namespace zun::image
