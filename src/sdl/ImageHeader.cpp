#include "sdl/ImageHeader.h"

#include <SDL.h>

#include <cstring>

namespace quilmar::sdl {

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, IHDR length and type, width and height.
constexpr size_t PNG_HEADER = 24;
constexpr size_t TGA_HEADER = 18;
// Markers read before a JPEG frame header is given up on.
constexpr int MAX_JPEG_MARKERS = 65536;

uint32_t be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t be32(const uint8_t* p) { return be16(p) << 16 | be16(p + 2); }
uint32_t le16(const uint8_t* p) { return static_cast<uint32_t>(p[1]) << 8 | p[0]; }

bool readByte(SDL_RWops* src, uint8_t& out) { return SDL_RWread(src, &out, 1, 1) == 1; }

// SOF0 to SOF15 without DHT (C4), JPG (C8) and DAC (CC).
bool isFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

}  // namespace

bool ImageHeader::isTgaName(std::string_view path) {
    if (path.size() < 4) return false;
    std::string_view end = path.substr(path.size() - 4);
    return end[0] == '.' && (end[1] | 0x20) == 't' && (end[2] | 0x20) == 'g' && (end[3] | 0x20) == 'a';
}

ImageHeader ImageHeader::read(SDL_RWops* src, bool tgaName) {
    ImageHeader header;
    int start = SDL_RWtell(src);
    uint8_t b[PNG_HEADER] = {};
    size_t n = start < 0 ? 0 : static_cast<size_t>(SDL_RWread(src, b, 1, sizeof b));
    if (n >= sizeof PNG_SIGNATURE && std::memcmp(b, PNG_SIGNATURE, sizeof PNG_SIGNATURE) == 0) {
        header.format = Format::PNG;
        if (n < PNG_HEADER || be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) {
            header.error = "no PNG image header";
        } else {
            header.width = be32(b + 16);
            header.height = be32(b + 20);
            header.checkPngChunks(src, start);
        }
    } else if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        header.format = Format::JPEG;
        if (SDL_RWseek(src, start + 2, RW_SEEK_SET) < 0)
            header.error = "unreadable JPEG file";
        else
            header.readJpegFrame(src);
    } else if (tgaName) {
        header.format = Format::TGA;
        if (n < TGA_HEADER) {
            header.error = "TGA header cut short";
        } else {
            header.width = le16(b + 12);
            header.height = le16(b + 14);
        }
    } else {
        header.error = "no PNG, JPEG or TGA file";
    }
    if (start >= 0) SDL_RWseek(src, start, RW_SEEK_SET);
    if (header.error.empty() && (header.width > MAX_SIDE || header.height > MAX_SIDE)) {
        header.error = "picture of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                       " pixels is larger than " + std::to_string(MAX_SIDE) + " x " + std::to_string(MAX_SIDE);
    } else if (header.error.empty() && uint64_t{header.width} * header.height > MAX_PIXELS) {
        header.error = "picture of " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                       " pixels holds more than " + std::to_string(MAX_PIXELS) + " pixels";
    }
    if (header.error.empty() && header.format == Format::TGA) {
        header.checkTgaLength(src, start, b);
        SDL_RWseek(src, start, RW_SEEK_SET);
    }
    return header;
}

void ImageHeader::checkTgaLength(SDL_RWops* src, int start, const uint8_t* b) {
    const uint64_t idLength = b[0];
    const uint64_t mapBytes = b[1] != 0 ? uint64_t{le16(b + 5)} * ((b[7] + 7u) / 8u) : 0;
    const uint64_t pixelBytes = (b[16] + 7u) / 8u;
    const uint64_t pixels = uint64_t{width} * height;
    // Types 9 to 11 are run-length coded: a packet of 1 + pixelBytes bytes covers at most 128 pixels.
    const bool runLength = (b[2] & 8) != 0;
    const uint64_t least = runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    const int end = SDL_RWseek(src, 0, RW_SEEK_END);
    if (end < 0 || uint64_t(end) < uint64_t(start) + 18 + idLength + mapBytes + least) error = "TGA file cut short";
}

void ImageHeader::checkPngChunks(SDL_RWops* src, int start) {
    // Only the framing: length, type, data and CRC of each chunk up to IEND.
    int end = SDL_RWseek(src, 0, RW_SEEK_END);
    int64_t position = int64_t{start} + sizeof PNG_SIGNATURE;
    while (true) {
        uint8_t chunk[8];
        if (position + 12 > end || SDL_RWseek(src, static_cast<int>(position), RW_SEEK_SET) < 0 ||
            SDL_RWread(src, chunk, 1, sizeof chunk) != static_cast<int>(sizeof chunk)) {
            error = "PNG file cut short";
            return;
        }
        uint32_t length = be32(chunk);
        if (length > INT32_MAX || position + 12 + length > end) {
            error = "PNG file cut short";
            return;
        }
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) return;
        position += 12 + int64_t{length};
    }
}

void ImageHeader::readJpegFrame(SDL_RWops* src) {
    // The marker walk of a JPEG decoder up to the frame header: bytes before
    // a 0xFF and fill bytes are skipped, 0xFF 0x00 is no marker, and every
    // marker but RSTn and TEM carries a length that covers its segment.
    for (int count = 0; count < MAX_JPEG_MARKERS; ++count) {
        uint8_t c = 0;
        do {
            if (!readByte(src, c)) {
                error = "JPEG file without frame header";
                return;
            }
        } while (c != 0xFF);
        do {
            if (!readByte(src, c)) {
                error = "JPEG file without frame header";
                return;
            }
        } while (c == 0xFF);
        if (c == 0x00 || c == 0x01 || (c >= 0xD0 && c <= 0xD7)) continue;
        if (c == 0xD8 || c == 0xD9 || c == 0xDA) break;  // SOI, EOI or scan data before any frame
        uint8_t segment[7];
        if (isFrameMarker(c)) {
            // Length, precision, height, width.
            if (SDL_RWread(src, segment, 1, 7) != 7) break;
            height = be16(segment + 3);
            width = be16(segment + 5);
            return;
        }
        if (SDL_RWread(src, segment, 1, 2) != 2) break;
        uint32_t length = be16(segment);
        if (length < 2 || SDL_RWseek(src, static_cast<int>(length) - 2, RW_SEEK_CUR) < 0) break;
    }
    error = "JPEG file without frame header";
}

}  // namespace quilmar::sdl
