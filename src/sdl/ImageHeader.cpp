#include "sdl/ImageHeader.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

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

// SOF0 to SOF15 without DHT (C4), JPG (C8) and DAC (CC).
bool isFrameMarker(uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
// The frames whose scans the least-length check bounds: Huffman-coded
// baseline (SOF0), extended (SOF1) and progressive (SOF2).
bool isBoundedFrame(uint8_t m) { return m == 0xC0 || m == 0xC1 || m == 0xC2; }
bool isRestartMarker(uint8_t m) { return m >= 0xD0 && m <= 0xD7; }
constexpr uint8_t SOI = 0xD8, EOI = 0xD9, SOS = 0xDA;

// The bytes of a stream one at a time, read through a buffer of its own.
class StreamBytes {
public:
    explicit StreamBytes(SDL_RWops* src) : src(src) {}
    bool next(uint8_t& c) {
        if (at == filled) {
            const int n = SDL_RWread(src, buffer, 1, sizeof buffer);
            if (n <= 0) return false;
            filled = static_cast<size_t>(n);
            at = 0;
        }
        c = buffer[at++];
        return true;
    }
    bool read(uint8_t* out, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (!next(out[i])) return false;
        return true;
    }

private:
    SDL_RWops* src;
    uint8_t buffer[4096];
    size_t at = 0;
    size_t filled = 0;
};

// The next marker of a JPEG stream as a decoder finds it: bytes before a 0xFF
// and fill bytes are skipped. False at the stream's end.
bool nextMarker(StreamBytes& in, uint8_t& marker) {
    uint8_t c = 0;
    do {
        if (!in.next(c)) return false;
    } while (c != 0xFF);
    do {
        if (!in.next(c)) return false;
    } while (c == 0xFF);
    marker = c;
    return true;
}

// A JPEG frame header: its kind and size and the sampling of its components.
struct JpegFrame {
    struct Component {
        uint8_t id, h, v;
    };
    uint8_t marker = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Component> components;
};

// Walks a JPEG stream from just past its SOI up to its frame header and reads
// it with its component table: every marker but the fill bytes, 0xFF 0x00,
// RSTn and TEM carries a length that covers its segment. Empty, or why no
// frame was found; the kind and size are set once the frame header's first
// bytes are read.
std::string findJpegFrame(StreamBytes& in, JpegFrame& frame) {
    for (int count = 0; count < MAX_JPEG_MARKERS; ++count) {
        uint8_t c = 0;
        if (!nextMarker(in, c)) break;
        if (c == 0x00 || c == 0x01 || isRestartMarker(c)) continue;
        if (c == SOI || c == EOI || c == SOS) break;  // scan data before any frame
        uint8_t segment[8];
        if (isFrameMarker(c)) {
            // Length, precision, height, width, then the component count and table.
            if (!in.read(segment, 7)) break;
            frame.marker = c;
            frame.height = be16(segment + 3);
            frame.width = be16(segment + 5);
            if (!in.read(segment + 7, 1)) return "JPEG file cut short";
            for (uint32_t i = 0; i < segment[7]; ++i) {
                uint8_t component[3];
                if (!in.read(component, 3)) return "JPEG file cut short";
                frame.components.push_back({component[0], static_cast<uint8_t>(component[1] >> 4),
                                            static_cast<uint8_t>(component[1] & 15)});
            }
            const uint32_t length = be16(segment);
            for (uint32_t rest = 8 + 3 * uint32_t{segment[7]}; rest < length; ++rest)
                if (!in.next(c)) return "JPEG file cut short";
            return "";
        }
        if (!in.read(segment, 2)) break;
        const uint32_t length = be16(segment);
        if (length < 2) break;
        for (uint32_t rest = 2; rest < length; ++rest)
            if (!in.next(c)) return "JPEG file without frame header";
    }
    return "JPEG file without frame header";
}

// The least number of bytes the coded data of a scan can take: each block a
// Huffman code of at least one bit for the DC difference of a sequential
// scan and one for the end of its AC coefficients, one bit for a DC scan of a
// progressive frame. AC scans of a progressive frame can cover a band of
// blocks with one code: 0 for them. frame: one that isBoundedFrame accepts.
// scan: the scan header's segment after its length.
uint64_t leastScanBytes(const JpegFrame& frame, const uint8_t* scan, size_t size) {
    const bool sequential = frame.marker == 0xC0 || frame.marker == 0xC1;
    if (size < 1 || size < 1 + 2 * size_t{scan[0]} + 3) return 0;
    const size_t count = scan[0];
    const uint8_t spectralStart = scan[1 + 2 * count];
    const uint64_t bitsPerBlock = sequential ? 2 : spectralStart == 0 ? 1 : 0;
    uint32_t hMax = 1, vMax = 1;
    for (const JpegFrame::Component& c : frame.components) {
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return 0;
        hMax = std::max<uint32_t>(hMax, c.h);
        vMax = std::max<uint32_t>(vMax, c.v);
    }
    auto blocksAlong = [](uint64_t samples) { return (samples + 7) / 8; };
    uint64_t blocks = 0;
    for (size_t i = 0; i < count; ++i) {
        auto c = std::find_if(frame.components.begin(), frame.components.end(),
                              [id = scan[1 + 2 * i]](const JpegFrame::Component& k) { return k.id == id; });
        if (c == frame.components.end()) return 0;
        if (count == 1) {
            // One component alone: its own blocks, not whole MCUs.
            blocks = blocksAlong((uint64_t{frame.width} * c->h + hMax - 1) / hMax) *
                     blocksAlong((uint64_t{frame.height} * c->v + vMax - 1) / vMax);
        } else {
            blocks += uint64_t{c->h} * c->v;
        }
    }
    if (count > 1) blocks *= blocksAlong((frame.width + hMax - 1) / hMax) * blocksAlong((frame.height + vMax - 1) / vMax);
    return blocks * bitsPerBlock / 8;
}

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
            header.readJpeg(src);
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
    if (header.error.empty()) header.checkSize();
    if (header.error.empty() && header.format == Format::TGA) {
        header.checkTgaLength(src, start, b);
        SDL_RWseek(src, start, RW_SEEK_SET);
    }
    return header;
}

void ImageHeader::checkSize() {
    if (width > MAX_SIDE || height > MAX_SIDE) {
        error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than " +
                std::to_string(MAX_SIDE) + " x " + std::to_string(MAX_SIDE);
    } else if (uint64_t{width} * height > MAX_PIXELS) {
        error = "picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels holds more than " +
                std::to_string(MAX_PIXELS) + " pixels";
    }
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

void ImageHeader::readJpeg(SDL_RWops* src) {
    StreamBytes in(src);
    JpegFrame frame;
    const std::string found = findJpegFrame(in, frame);
    width = frame.width;
    height = frame.height;
    // A size above the caps is the first reason given, even for a frame cut short.
    if (frame.marker != 0) checkSize();
    if (error.empty()) error = found;
    if (!error.empty()) return;
    if (!isBoundedFrame(frame.marker)) {
        error = "JPEG frame SOF" + std::to_string(frame.marker - 0xC0) +
                " is not accepted, only Huffman-coded baseline, extended and progressive frames";
        return;
    }
    // The scans follow on the same walk.
    std::vector<uint8_t> segment;
    uint8_t marker = 0;
    bool pending = false;  // the marker that ended a scan's data is already read
    for (int count = 0; count < MAX_JPEG_MARKERS; ++count) {
        if (!pending && !nextMarker(in, marker)) break;
        pending = false;
        if (marker == EOI) return;
        if (marker == 0x00 || marker == 0x01 || marker == SOI || isRestartMarker(marker)) continue;
        uint8_t length[2];
        if (!in.read(length, 2)) break;
        if (be16(length) < 2) return;  // not a segment: the decoder refuses it
        segment.resize(be16(length) - 2);
        if (!in.read(segment.data(), segment.size())) break;
        if (marker != SOS) continue;
        // The coded data runs to the next marker but a restart marker; 0xFF 0x00 is one byte of it.
        uint64_t bytes = 0;
        uint8_t c = 0;
        while (!pending && in.next(c)) {
            if (c != 0xFF) {
                ++bytes;
                continue;
            }
            while (c == 0xFF && in.next(c)) {
            }
            if (c == 0x00) {
                ++bytes;
            } else if (c != 0xFF && !isRestartMarker(c)) {
                marker = c;
                pending = true;
            }
        }
        if (!pending) break;
        if (bytes < leastScanBytes(frame, segment.data(), segment.size())) {
            error = "JPEG scan data ends before its blocks do";
            return;
        }
    }
    error = "JPEG file cut short";
}

}  // namespace quilmar::sdl
