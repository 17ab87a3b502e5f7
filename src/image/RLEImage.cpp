/*
 * Loads run-length images from big-endian file bytes and answers pixel lookups on them.
 * fromFileBytes reads width, height, an optional transparency byte and one 32-bit row offset per
 * row. It then copies the rest as signed shadow bytes or 32-bit words, rejects streams whose rows
 * fail the width check and, for RLE images, builds the span table. getPixel walks a row from its
 * offset on every call, while buildSpanTable records each row's drawn stretches once, with their
 * stream indices.
 */
#include "image/RLEImage.h"

namespace zun::image {

namespace {

// Big-endian reads; the caller makes sure two or four bytes are readable at p.
uint32_t read16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }

uint32_t read32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

}  // namespace

std::unique_ptr<RLEImage> RLEImage::fromFileBytes(const uint8_t* bytes, size_t size, bool isShadow) {
    // The RLE header has a fifth byte, the transparency code; a shadow header holds only width and
    // height.
    size_t header = isShadow ? 4 : 5;
    if (size < header) return nullptr;
    auto image = std::make_unique<RLEImage>();
    image->w = static_cast<uint16_t>(read16(bytes));
    image->h = static_cast<uint16_t>(read16(bytes + 2));
    image->isShadow = isShadow;
    if (!isShadow) image->transparency = bytes[4];
    // Four bytes per row: a height of 3 needs a 12-byte table, so an RLE file needs at least 17
    // bytes.
    uint64_t table = 4ull * image->h;
    if (size - header < table) return nullptr;
    const uint8_t* p = bytes + header;
    image->lineOffsets.resize(image->h);
    for (uint32_t row = 0; row < image->h; ++row, p += 4) image->lineOffsets[row] = read32(p);
    size_t remaining = size - header - static_cast<size_t>(table);
    if (isShadow) {
        if (remaining > UINT32_MAX) return nullptr;
        image->nPixels = static_cast<uint32_t>(remaining);
        image->shadowPixels.resize(remaining);
        for (size_t i = 0; i < remaining; ++i) image->shadowPixels[i] = static_cast<int8_t>(p[i]);
        // Checked before the image is returned, so every returned image has rows that start inside
        // the stream and add up to the width.
        if (!checkShadowStream(image->shadowPixels.data(), remaining, image->lineOffsets.data(), image->h,
                               image->w))
            return nullptr;
    } else {
        // Trailing bytes short of a whole word are dropped.
        size_t words = remaining / 4;
        if (words > UINT32_MAX) return nullptr;
        image->nPixels = static_cast<uint32_t>(words);
        image->pixels.resize(words);
        for (size_t i = 0; i < words; ++i, p += 4) image->pixels[i] = read32(p);
        if (!checkStream(image->pixels.data(), words, image->lineOffsets.data(), image->h, image->w)) return nullptr;
        image->buildSpans();
    }
    return image;
}

uint32_t RLEImage::getPixel(int32_t x, int32_t y, uint32_t value) const {
    // Both h and lineOffsets are public fields and can disagree, so the row is checked against
    // both.
    if (x < 0 || y < 0 || x >= w || y >= h || static_cast<size_t>(y) >= lineOffsets.size()) return value;
    uint64_t target = static_cast<uint64_t>(x);
    size_t start = lineOffsets[y];
    if (isShadow) return inShadowAt(shadowPixels.data(), shadowPixels.size(), start, target) ? SHADOW_PIXEL : value;
    uint32_t word = wordAt(pixels.data(), pixels.size(), start, target);
    return word != 0 ? word : value;
}

void RLEImage::buildSpans() {
    // Cleared first so that hasSpans stays false if the table cannot be built.
    spanWords = 0;
    if (isShadow) {
        spans.clear();
        rowSpans.clear();
        return;
    }
    if (buildSpanTable(pixels.data(), pixels.size(), lineOffsets.data(), lineOffsets.size(), w, spans, rowSpans))
        spanWords = pixels.size();
}

bool RLEImage::buildSpanTable(const uint32_t* stream, size_t length, const uint32_t* offsets, size_t rows,
                              uint64_t width, std::vector<Span>& spans, std::vector<uint32_t>& rowSpans) {
    spans.clear();
    rowSpans.clear();
    // Span::index and the rowSpans entries are 32-bit and Span::column is 16-bit, which sets these
    // bounds.
    if (length > UINT32_MAX || width > UINT16_MAX) return false;
    rowSpans.reserve(rows + 1);
    for (size_t row = 0; row < rows; ++row) {
        rowSpans.push_back(static_cast<uint32_t>(spans.size()));
        size_t i = offsets[row];
        uint64_t column = 0;
        bool open = false;  // whether the last word read was drawn
        // Stopping at the width keeps every span's column and length within 16 bits.
        while (column < width && i < length) {
            if (stream[i] != 0) {
                if (open) {
                    ++spans.back().length;
                } else {
                    // Each span of rows that do not share words holds a word of
                    // its own; more spans than words means rows read the same
                    // words again, and the table would outgrow the stream.
                    if (spans.size() >= length) {
                        spans = {};
                        rowSpans = {};
                        return false;
                    }
                    spans.push_back({static_cast<uint16_t>(column), 1, static_cast<uint32_t>(i)});
                }
                open = true;
                ++column;
                ++i;
                continue;
            }
            open = false;
            if (i + 1 >= length || stream[i + 1] == 0) break;  // the row ends here
            // For width 6 and a row [A, B, 0, 3, C], A and B form span {0, 2, 0}, the count moves
            // column from 2 to 5, and C starts span {5, 1, 4}.
            column += stream[i + 1];
            i += 2;
        }
    }
    // The closing entry lets the last row's spans end at rowSpans[rows] like every other row's.
    rowSpans.push_back(static_cast<uint32_t>(spans.size()));
    return true;
}

}  // namespace zun::image
