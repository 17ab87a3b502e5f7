#include "sdl/ImageHeader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/Bytes.h"
#include "support/PngWriter.h"

using quilmar::sdl::ImageHeader;
using Format = quilmar::sdl::ImageHeader::Format;
using testsupport::bytes;

namespace {

// SOF marker m with height h and width w, one component.
std::string frame(int m, int h, int w) {
    return bytes({0xFF, m, 0x00, 0x0B, 0x08, h >> 8, h & 0xFF, w >> 8, w & 0xFF, 0x01, 0x01, 0x11, 0x00});
}

const std::string SOI = bytes({0xFF, 0xD8});
const std::string EOI = bytes({0xFF, 0xD9});

// SOF marker m with height h and width w and components of the given ids and sampling (0xHV).
std::string frameOf(int m, int h, int w, const std::vector<std::pair<int, int>>& components) {
    std::string out = bytes({0xFF, m, 0x00, 8 + 3 * static_cast<int>(components.size()), 0x08, h >> 8, h & 0xFF,
                             w >> 8, w & 0xFF, static_cast<int>(components.size())});
    for (const auto& [id, sampling] : components) out += bytes({id, sampling, 0x00});
    return out;
}

// A scan header for the component ids and spectral band, then its coded data.
std::string scan(const std::vector<int>& ids, int spectralStart, int spectralEnd, const std::string& data) {
    std::string out = bytes({0xFF, 0xDA, 0x00, 6 + 2 * static_cast<int>(ids.size()), static_cast<int>(ids.size())});
    for (int id : ids) out += bytes({id, 0x00});
    return out + bytes({spectralStart, spectralEnd, 0x00}) + data;
}

ImageHeader readHeader(const std::string& data, bool tgaName, int start = 0) {
    SDL_RWops* src = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_RWseek(src, start, RW_SEEK_SET);
    ImageHeader header = ImageHeader::read(src, tgaName);
    EXPECT_EQ(SDL_RWtell(src), start) << "the header is read without moving the stream";
    SDL_RWclose(src);
    return header;
}

TEST(ImageHeaderTest, FormatsAndSizes) {
    struct Case {
        const char* what;
        std::string data;
        bool tgaName;
        Format format;
        uint32_t width, height;
        const char* error;
    };
    const std::string app0 = bytes({0xFF, 0xE0, 0x00, 0x06, 'J', 'F', 'I', 'F'});
    const std::string png = testsupport::PngWriter::rgb(3, 2, std::vector<uint32_t>(6), false);
    const std::string tga = bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x20, 0x01, 0x00, 24, 0x20});
    const Case cases[] = {
        {"png", png, false, Format::PNG, 3, 2, ""},
        {"png without IHDR", "\x89PNG\r\n\x1a\n" + bytes({0, 0, 0, 13}) + "IDAT" + std::string(8, '\0'), false,
         Format::PNG, 0, 0, "no PNG image header"},
        {"png cut short", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), false, Format::PNG, 0, 0,
         "no PNG image header"},
        // Chunks must lie wholly in the file up to IEND.
        {"png cut inside its data", png.substr(0, png.size() - 5), false, Format::PNG, 3, 2, "PNG file cut short"},
        {"png without IEND", png.substr(0, png.size() - 12), false, Format::PNG, 3, 2, "PNG file cut short"},
        {"png chunk of 2^31 bytes", png.substr(0, 33) + bytes({0x80, 0, 0, 0}) + "tEXt" + png.substr(41), false,
         Format::PNG, 3, 2, "PNG file cut short"},
        {"tga by name", tga + std::string(8192 * 3, '\0'), true, Format::TGA, 8192, 1, ""},
        // The plain form needs every pixel's bytes.
        {"tga without its last pixel", tga + std::string(8191 * 3, '\0'), true, Format::TGA, 8192, 1,
         "TGA file cut short"},
        {"jpeg of more pixels than the cap", SOI + frame(0xC0, 4096, 4097), false, Format::JPEG, 4097, 4096,
         "picture of 4097 x 4096 pixels holds more than 16777216 pixels"},
        // A sequential scan takes two bits a block: 512 x 512 blocks, 65536 bytes.
        {"jpeg of as many pixels as the cap",
         SOI + frame(0xC0, 4096, 4096) + scan({1}, 0, 63, std::string(65536, 'x')) + EOI, false, Format::JPEG, 4096,
         4096, ""},
        {"jpeg scan a byte short", SOI + frame(0xC0, 4096, 4096) + scan({1}, 0, 63, std::string(65535, 'x')) + EOI,
         false, Format::JPEG, 4096, 4096, "JPEG scan data ends before its blocks do"},
        {"jpeg without its end", SOI + frame(0xC0, 4096, 4096) + scan({1}, 0, 63, std::string(65536, 'x')), false,
         Format::JPEG, 4096, 4096, "JPEG file cut short"},
        {"jpeg cut in the component table", SOI + frame(0xC0, 2, 3).substr(0, 12), false, Format::JPEG, 3, 2,
         "JPEG file cut short"},
        {"jpeg after an app segment", SOI + app0 + frame(0xC0, 480, 640) + scan({1}, 0, 63, std::string(1200, 'x')) + EOI,
         false, Format::JPEG, 640, 480, ""},
        // Garbage, fill bytes, a stuffed zero and a restart marker are skipped;
        // DHT (C4) is no frame header; the progressive frame (C2) is.
        {"jpeg marker noise", SOI + bytes({0xFF, 0xC4, 0x00, 0x04, 0xC0, 0xC0, 0x12, 0xFF, 0xFF, 0xFF, 0x00, 0xFF,
                                           0xD3}) + frame(0xC2, 9000, 16),
         false, Format::JPEG, 16, 9000, "picture of 16 x 9000 pixels is larger than 8192 x 8192"},
        {"jpeg scan before frame", SOI + bytes({0xFF, 0xDA, 0x00, 0x02}) + frame(0xC0, 1, 1), false, Format::JPEG, 0,
         0, "JPEG file without frame header"},
        {"jpeg segment length below 2", SOI + bytes({0xFF, 0xE1, 0x00, 0x01}) + frame(0xC0, 1, 1), false,
         Format::JPEG, 0, 0, "JPEG file without frame header"},
        {"jpeg cut in the frame", SOI + frame(0xC0, 1, 1).substr(0, 6), false, Format::JPEG, 0, 0,
         "JPEG file without frame header"},
        {"jpeg segment past the end", SOI + bytes({0xFF, 0xE1, 0xFF, 0xFF}), false, Format::JPEG, 0, 0,
         "JPEG file without frame header"},
        {"empty", "", true, Format::TGA, 0, 0, "TGA header cut short"},
        {"unknown", "BM" + std::string(40, '\0'), false, Format::NONE, 0, 0, "no PNG, JPEG or TGA file"},
    };
    for (const Case& c : cases) {
        ImageHeader header = readHeader(c.data, c.tgaName);
        EXPECT_EQ(header.format, c.format) << c.what;
        EXPECT_EQ(header.error, c.error) << c.what;
        EXPECT_EQ(header.accepted(), std::string(c.error).empty()) << c.what;
        if (header.accepted()) {
            EXPECT_EQ(header.width, c.width) << c.what;
            EXPECT_EQ(header.height, c.height) << c.what;
        }
    }
}

// A scan's coded data must be at least as long as its blocks take: two bits a
// block of a sequential scan, one of a progressive DC scan, nothing for a
// progressive AC scan. A stuffed 0xFF 0x00 is one byte of data, restart
// markers and fill bytes are none.
TEST(ImageHeaderTest, JpegScansHoldTheLeastTheirBlocksTake) {
    const std::string x26(26, 'x'), x25(25, 'x');
    const std::string stuffed = bytes({0xFF, 0x00}), restart = bytes({0xFF, 0xD3}), fill = bytes({0xFF, 0xFF});
    // 33 x 70 pixels in 4:2:2: 3 x 9 MCUs of four blocks, so 108 blocks, 216
    // bits (27 bytes); the second component alone is 17 x 70 samples, 3 x 9
    // blocks (54 bits, 6 bytes).
    const std::string sampled = frameOf(0xC0, 70, 33, {{1, 0x21}, {2, 0x11}, {3, 0x11}});
    // One component of 33 x 35 pixels: 5 x 5 blocks; a DC scan takes 25 bits (3 bytes).
    const std::string progressive = frameOf(0xC2, 35, 33, {{1, 0x11}});
    struct Case {
        const char* what;
        std::string data;
        const char* error;
    };
    const char* SHORT = "JPEG scan data ends before its blocks do";
    const Case cases[] = {
        {"interleaved, 27 bytes", sampled + scan({1, 2, 3}, 0, 63, x26 + restart + stuffed) + EOI, ""},
        {"interleaved, 26 bytes", sampled + scan({1, 2, 3}, 0, 63, x25 + restart + stuffed) + EOI, SHORT},
        {"interleaved, fill bytes before the end", sampled + scan({1, 2, 3}, 0, 63, x26 + "x") + fill + EOI, ""},
        {"one component of three", sampled + scan({2}, 0, 63, "xxxxxx") + EOI, ""},
        {"one component of three, a byte short", sampled + scan({2}, 0, 63, "xxxxx") + EOI, SHORT},
        {"progressive DC then AC without data", progressive + scan({1}, 0, 0, "xyz") + scan({1}, 1, 63, "") + EOI, ""},
        {"progressive DC a byte short", progressive + scan({1}, 0, 0, "xy") + scan({1}, 1, 63, "") + EOI, SHORT},
        {"a later scan short", sampled + scan({1, 2, 3}, 0, 63, x26 + "x") + scan({3}, 0, 63, "x") + EOI, SHORT},
        {"cut inside the coded data", sampled + scan({1, 2, 3}, 0, 63, x26 + "x"), "JPEG file cut short"},
        {"cut inside a segment", sampled + scan({1, 2, 3}, 0, 63, x26 + "x") + bytes({0xFF, 0xC4, 0x01, 0x00}),
         "JPEG file cut short"},
    };
    for (const Case& c : cases) {
        ImageHeader header = readHeader(SOI + c.data, false);
        EXPECT_EQ(header.error, c.error) << c.what;
        EXPECT_EQ(header.width, 33u) << c.what;
    }
}

// Only the frames whose scans the least-length check bounds are accepted:
// Huffman-coded baseline, extended and progressive. Arithmetic coding has no
// least length, and lossless and hierarchical frames are not bounded by it.
TEST(ImageHeaderTest, OnlyHuffmanBaselineExtendedAndProgressiveFramesAreAccepted) {
    for (int m = 0xC0; m <= 0xCF; ++m) {
        if (m == 0xC4 || m == 0xC8 || m == 0xCC) continue;  // DHT, JPG, DAC: no frames
        const bool accepted = m <= 0xC2;
        // 33 x 35 pixels, 5 x 5 blocks: 7 bytes hold a sequential scan.
        const ImageHeader header =
            readHeader(SOI + frameOf(m, 35, 33, {{1, 0x11}}) + scan({1}, 0, 63, std::string(7, 'x')) + EOI, false);
        EXPECT_EQ(header.error, accepted ? "" : "JPEG frame SOF" + std::to_string(m - 0xC0) +
                                                    " is not accepted, only Huffman-coded baseline, extended and "
                                                    "progressive frames")
            << std::hex << m;
        EXPECT_EQ(header.width, 33u) << std::hex << m;
    }
    // Above the caps, the size is the reason given.
    EXPECT_EQ(readHeader(SOI + frameOf(0xC9, 4097, 4096, {{1, 0x11}}) + EOI, false).error,
              "picture of 4096 x 4097 pixels holds more than 16777216 pixels");
}

// The frame and the scans are checked in one walk: a JPEG is read once, not
// once for its frame and again for its scans.
TEST(ImageHeaderTest, AJpegIsReadInOneWalk) {
    // A stream over the bytes that counts what is read from it.
    struct Counted {
        SDL_RWops* inner;
        int64_t read = 0;
    };
    const std::string data = SOI + bytes({0xFF, 0xE1, 0x10, 0x00}) + std::string(0x1000 - 2, 'a') +
                             frame(0xC0, 480, 640) + scan({1}, 0, 63, std::string(40000, 'x')) + EOI;
    Counted counted{SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()))};
    SDL_RWops* src = SDL_AllocRW();
    src->hidden.unknown.data1 = &counted;
    src->seek = [](SDL_RWops* rw, int offset, int whence) {
        return SDL_RWseek(static_cast<Counted*>(rw->hidden.unknown.data1)->inner, offset, whence);
    };
    src->read = [](SDL_RWops* rw, void* out, int size, int n) {
        auto* c = static_cast<Counted*>(rw->hidden.unknown.data1);
        const int got = SDL_RWread(c->inner, out, size, n);
        if (got > 0) c->read += int64_t{got} * size;
        return got;
    };
    src->write = [](SDL_RWops*, const void*, int, int) { return -1; };
    src->close = [](SDL_RWops*) { return 0; };
    const ImageHeader header = ImageHeader::read(src, false);
    EXPECT_EQ(header.error, "");
    EXPECT_EQ(header.width, 640u);
    EXPECT_LT(counted.read, static_cast<int64_t>(data.size()) + 4096);
    SDL_FreeRW(src);
    SDL_RWclose(counted.inner);
}

TEST(ImageHeaderTest, ReadsFromTheStreamPosition) {
    std::string data = "xyz" + SOI + frame(0xC1, 2, 3);
    ImageHeader header = readHeader(data, false, 3);
    EXPECT_EQ(header.format, Format::JPEG);
    EXPECT_EQ(header.width, 3u);
    EXPECT_EQ(header.height, 2u);
}

TEST(ImageHeaderTest, TgaNamesEndInTgaInAnyCase) {
    for (const char* name : {"a.tga", "dir/B.TGA", "x.Tga", ".tga"}) EXPECT_TRUE(ImageHeader::isTgaName(name)) << name;
    for (const char* name : {"a.tga.png", "tga", "a.tg", "atga", ""}) EXPECT_FALSE(ImageHeader::isTgaName(name)) << name;
}

}  // namespace
