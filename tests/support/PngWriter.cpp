/*
 * Writes PNG files by hand: the signature and IHDR, an optional PLTE and tRNS, one zlib-compressed
 * IDAT, then IEND. Each chunk is framed by chunk() with a big-endian length and a CRC-32. Every
 * scanline starts with filter byte 0, so the compressed data is the unfiltered image.
 */
#include "support/PngWriter.h"

#include <zlib.h>

namespace testsupport {

namespace {

// Big-endian, the byte order PNG uses for all of its numbers.
void put32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    // The CRC covers the type and the data but not the length, hence the separate body string.
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

std::string header(int width, int height, int colorType) {
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(width));
    put32(ihdr, static_cast<uint32_t>(height));
    // Bit depth 8; the three zero bytes after the colour type are compression, filter and
    // interlace method 0.
    ihdr += static_cast<char>(8);
    ihdr += static_cast<char>(colorType);
    ihdr += std::string(3, '\0');
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", ihdr);
    return out;
}

void finish(std::string& out, const std::string& raw) {
    // compressBound leaves room for any input; compress sets size to the bytes it wrote, and
    // packed is cut to that length.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
}

}  // namespace

std::string PngWriter::rgb(int width, int height, const std::vector<uint32_t>& argb, bool withAlpha) {
    std::string out = header(width, height, withAlpha ? 6 : 2);
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        for (int x = 0; x < width; ++x) {
            // With alpha, the pixels 0x80112233 and 0xFF445566 give the row 00 11 22 33 80 44 55
            // 66 FF.
            uint32_t p = argb[static_cast<size_t>(y) * width + x];
            raw.push_back(static_cast<char>(p >> 16));
            raw.push_back(static_cast<char>(p >> 8));
            raw.push_back(static_cast<char>(p));
            if (withAlpha) raw.push_back(static_cast<char>(p >> 24));
        }
    }
    finish(out, raw);
    return out;
}

std::string PngWriter::indexed(int width, int height, const std::vector<uint32_t>& palette,
                               const std::vector<uint8_t>& indices) {
    std::string out = header(width, height, 3);
    std::string plte, trns;
    bool translucent = false;
    for (uint32_t c : palette) {
        plte.push_back(static_cast<char>(c >> 16));
        plte.push_back(static_cast<char>(c >> 8));
        plte.push_back(static_cast<char>(c));
        trns.push_back(static_cast<char>(c >> 24));
        // tRNS holds one alpha per palette entry, in palette order, and is written only when some
        // entry's alpha is not 0xFF.
        translucent = translucent || (c >> 24) != 0xFF;
    }
    chunk(out, "PLTE", plte);
    if (translucent) chunk(out, "tRNS", trns);
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        for (int x = 0; x < width; ++x) raw.push_back(static_cast<char>(indices[static_cast<size_t>(y) * width + x]));
    }
    finish(out, raw);
    return out;
}

}  // namespace testsupport
