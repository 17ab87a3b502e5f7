#include "sdl/ImageHeader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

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
        {"jpeg of as many pixels as the cap", SOI + frame(0xC0, 4096, 4096), false, Format::JPEG, 4096, 4096, ""},
        {"jpeg after an app segment", SOI + app0 + frame(0xC0, 480, 640), false, Format::JPEG, 640, 480, ""},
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
