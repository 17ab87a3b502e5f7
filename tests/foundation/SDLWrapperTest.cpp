/*
 * Tests the SDL wrapper against a live display. That display is started before each fixture test,
 * and the start-up cases run alone in child processes through EXPECT_EXIT. The tests cover how the
 * display opens, the surface factories, image loading and the files it refuses, pixel and palette
 * access, copying, clipping, TGA saving, presenting and run-length pixel lookup. Log output is
 * caught with LogCapture and searched for the exact ERROR or INFO line each path writes. Pictures
 * are built in memory by the test writers and saved to a TempDir before loading. Settings such as
 * the MMX flag are process-wide, so a test that changes one sets it back.
 */
#include "sdl/SDLWrapper.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "image/RLEImage.h"
#include "sdl/SDLWrapperExt.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/JpegWriter.h"
#include "support/ProcessUsage.h"
#include "support/Pixels.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "tools/INIParser.h"
#include "tools/SystemProperties.h"

using quilmar::sdl::SDLWrapper;
using testsupport::limitFileSize;
using testsupport::LogCapture;
using testsupport::PngWriter;
using testsupport::TempDir;
using testsupport::word;

namespace {

// Fixture for every test that needs the display already open; the start-up tests use plain TEST so
// their children begin with SDL down.
class SDLWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the threadsafe style, gtest re-runs the test binary from the start for each death
        // test instead of forking a parent that already holds an SDL display.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // A fatal failure in SetUp skips the test body, so no test touches a null display when the
        // start fails.
        ASSERT_TRUE(testsupport::startDisplay());
    }
};

TEST_F(SDLWrapperTest, OpensTheWindowedDisplayWithCaption) {
    SDL_Surface* display = SDLWrapper::display();
    // The expected values are the defaults when no size, depth or fullscreen is configured: a 1024
    // x 768, 32-bit window.
    EXPECT_EQ(display->w, 1024);
    EXPECT_EQ(display->h, 768);
    EXPECT_EQ(display->format->BitsPerPixel, 32);
    EXPECT_EQ(display->flags & SDL_FULLSCREEN, 0u);
    EXPECT_FALSE(SDLWrapper::FULLSCREEN());
    EXPECT_TRUE(SDLWrapper::USE_SDL());
    // SDL_WM_GetCaption fills both pointers, and the checks cover both the window title and the
    // icon title.
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "Quilmar");
    EXPECT_STREQ(icon, "Quilmar");
}

TEST_F(SDLWrapperTest, HasMMXComesFromSDLAndCanBeSet) {
    bool sdl = SDL_HasMMX() == SDL_TRUE;
    // Both readers start from SDL's own answer until setHasMMX overrides it.
    EXPECT_EQ(SDLWrapper::hasMMX(), sdl);
    EXPECT_EQ(SDLWrapper::HAS_MMX(), sdl);
    SDLWrapper::setHasMMX(!sdl);
    EXPECT_EQ(SDLWrapper::HAS_MMX(), !sdl);
    // The flag is shared by the whole process, so it is set back to SDL's answer for the tests
    // that follow.
    SDLWrapper::setHasMMX(sdl);
}

TEST(SDLWrapperStartTest, FullScreenFromConfiguration) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both settings are made in the child before anything asks for the display. _Exit skips the
    // exit handlers, so the child reports only through its exit code and the parent's windowed
    // display is untouched.
    EXPECT_EXIT(
        {
            zun::tools::INIParser::setValue("sdl.fullscreen", "TRUE");
            zun::tools::SystemProperties::setProperty("SDL", "true");
            bool ok = SDLWrapper::FULLSCREEN() && SDLWrapper::display() != nullptr &&
                      (SDLWrapper::display()->flags & SDL_FULLSCREEN) != 0;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SDLWrapperStartTest, WithoutThePropertySDLStaysDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zun::tools::SystemProperties::resetForTests();
            bool ok = !SDLWrapper::USE_SDL() && SDLWrapper::display() == nullptr && !SDLWrapper::HAS_MMX() &&
                      SDL_WasInit(SDL_INIT_VIDEO) == 0;
            // Without a display the factories fall back to the standard layout.
            SDL_Surface* s = SDLWrapper::createSurface32(4, 4, false);
            ok = ok && s != nullptr && s->format->Rmask == 0xFF0000u && s->format->Amask == 0xFF000000u;
            SDLWrapper::freeImage(s);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SDLWrapperStartTest, AVideoDriverThatDoesNotExistEndsTheStartWithCode1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The error has to reach standard error for the death test to match it. The pattern needs a
    // letter after the two spaces, so SDL's reason must not be empty.
    EXPECT_EXIT(
        {
            testsupport::logToStandardError();
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            zun::tools::SystemProperties::setProperty("SDL", "true");
            SDLWrapper::start();
        },
        ::testing::ExitedWithCode(1), "ERROR: quilmar::sdl::SDLWrapper::init\\(\\) failed:  [A-Za-z]");
}

// Set only inside the child of the at-exit test. It is heap-allocated and never freed here, so the
// capture is still alive when the exit handler reads it.
LogCapture* exitLog = nullptr;

// Registered before the SDL start, so it runs after the shut-down hook.
void reportExitLog() {
    // The search is for the exact shut-down message, including its three newlines and tab. Both
    // findings go to standard error, where the death test matches them.
    bool quitLogged = exitLog->lines().find("INFO: \n\n\n\tcalling SDL_Quit()") != std::string::npos;
    std::fprintf(stderr, "%s SDL video %s\n", quitLogged ? "quit logged" : "quit missing",
                 SDL_WasInit(SDL_INIT_VIDEO) ? "up" : "down");
}

TEST(SDLWrapperStartTest, ShutDownRunsAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit, unlike _Exit, runs the at-exit handlers. Code 3 shows video was up just before
    // exit, and the matched stderr line shows that shut-down then logged and quit it.
    EXPECT_EXIT(
        {
            exitLog = new LogCapture;
            std::atexit(reportExitLog);
            zun::tools::SystemProperties::setProperty("SDL", "true");
            SDLWrapper::start();
            std::exit(SDL_WasInit(SDL_INIT_VIDEO) != 0 ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "quit logged SDL video down");
}

TEST_F(SDLWrapperTest, SurfaceFactoriesUseTheDisplayLayout) {
    const SDL_PixelFormat* d = SDLWrapper::display()->format;
    // The screen surface takes its masks from the display. The 32-bit surface uses the fixed ARGB
    // layout as a software surface, whatever the display has.
    SDL_Surface* screen = SDLWrapper::createScreenSurface(3, 2, false);
    SDL_Surface* s32 = SDLWrapper::createSurface32(3, 2, false);
    SDL_Surface* s8 = SDLWrapper::createSurface8(3, 2, false);
    ASSERT_TRUE(screen && s32 && s8);
    EXPECT_EQ(screen->format->BitsPerPixel, 32);
    EXPECT_EQ(screen->format->Rmask, d->Rmask);
    EXPECT_EQ(screen->format->Amask, d->Amask);
    EXPECT_EQ(s32->format->Rmask, 0xFF0000u);
    EXPECT_EQ(s32->format->Gmask, 0xFF00u);
    EXPECT_EQ(s32->format->Bmask, 0xFFu);
    EXPECT_EQ(s32->format->Amask, 0xFF000000u);
    EXPECT_EQ(s32->flags & SDL_HWSURFACE, 0u);
    EXPECT_TRUE(SDLWrapper::isIndexedImage(s8));
    EXPECT_FALSE(SDLWrapper::isIndexedImage(s32));
    EXPECT_EQ(SDLWrapper::getImageWidth(s8), 3);
    EXPECT_EQ(SDLWrapper::getImageHeight(s8), 2);
    SDLWrapper::freeImage(screen);
    SDLWrapper::freeImage(s32);
    SDLWrapper::freeImage(s8);
    // freeImage accepts null; the refused loads below rely on this when they free what they got.
    SDLWrapper::freeImage(nullptr);
}

TEST_F(SDLWrapperTest, FailedSurfaceCreationLogsAndGivesNull) {
    LogCapture log;
    // Each factory logs an ERROR line under its own name and returns null for a negative side,
    // whichever side it is.
    EXPECT_EQ(SDLWrapper::createSurface32(-1, 5, false), nullptr);
    EXPECT_EQ(SDLWrapper::createSurface8(5, -1, false), nullptr);
    EXPECT_EQ(SDLWrapper::createScreenSurface(-5, -1, false), nullptr);
    std::string lines = log.lines();
    EXPECT_NE(lines.find("ERROR: quilmar::sdl::SDLWrapper::createSurface32 failed: "), std::string::npos);
    EXPECT_NE(lines.find("ERROR: quilmar::sdl::SDLWrapper::createSurface8 failed: "), std::string::npos);
    EXPECT_NE(lines.find("ERROR: quilmar::sdl::SDLWrapper::createScreenSurface failed: "), std::string::npos);
}

TEST_F(SDLWrapperTest, PngWithAlphaKeepsItsAlphaWhenConverted) {
    TempDir dir;
    std::vector<uint32_t> argb = {0x80112233, 0xFF445566, 0x00778899, 0x40AABBCC};
    // The alpha values 0x80, 0xFF, 0x00 and 0x40 cover half, full, none and a quarter.
    std::string path = dir.write("alpha.png", PngWriter::rgb(2, 2, argb, true));
    LogCapture log;
    // The third argument set to true gives the converted 32-bit form, and false gives the raw
    // decoded surface, as the 24-bit raw load below shows.
    SDL_Surface* image = SDLWrapper::loadImage(path, false, true);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(log.lines().find("INFO: quilmar::sdl::SDLWrapper::loadImage(): image \"" + path +
                               "\" successfully loaded"),
              std::string::npos);
    EXPECT_EQ(image->format->BitsPerPixel, 32);
    EXPECT_EQ(image->format->Amask, 0xFF000000u);
    EXPECT_EQ(image->format->Rmask, SDLWrapper::display()->format->Rmask);
    EXPECT_EQ(image->format->Bmask, SDLWrapper::display()->format->Bmask);
    // i % 2 and i / 2 walk the 2 x 2 picture row by row. Exact equality shows that alpha is kept
    // and that a fully transparent pixel still keeps its colour bits.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SDLWrapper::getImagePixel(image, i % 2, i / 2), argb[i]) << i;
    SDLWrapper::freeImage(image);
}

TEST_F(SDLWrapperTest, ImageWithoutAlphaHasNoAlphaMaskWhenConverted) {
    TempDir dir;
    std::vector<uint32_t> rgb = {0x112233, 0x445566};
    std::string path = dir.write("plain.png", PngWriter::rgb(2, 1, rgb, false));
    SDL_Surface* raw = SDLWrapper::loadImage(path, false, false);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->format->BitsPerPixel, 24);
    SDL_Surface* image = SDLWrapper::loadImage(path, false, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format->BitsPerPixel, 32);
    EXPECT_EQ(image->format->Amask, 0u);
    // The alpha byte is masked off because the converted surface has no alpha mask, so only the
    // colour is compared.
    EXPECT_EQ(SDLWrapper::getImagePixel(image, 1, 0) & 0xFFFFFF, 0x445566u);
    SDLWrapper::freeImage(raw);
    SDLWrapper::freeImage(image);
}

TEST_F(SDLWrapperTest, IndexedImageKeepsItsColourKeyWhenConvertedAndStaysIndexedOtherwise) {
    TempDir dir;
    // Entry 0 is the only one with zero alpha; the converted image carries its colour as the
    // colour key.
    std::vector<uint32_t> palette = {0x00FF00FF, 0xFF102030, 0xFF405060};
    std::string path = dir.write("keyed.png", PngWriter::indexed(3, 1, palette, {0, 1, 2}));
    SDL_Surface* raw = SDLWrapper::loadImage(path, false, false);
    ASSERT_NE(raw, nullptr);
    EXPECT_TRUE(SDLWrapper::isIndexedImage(raw));
    // A raw indexed surface is read through its palette, so index 2 comes back as that entry's
    // colour.
    EXPECT_EQ(SDLWrapper::getImagePixel(raw, 2, 0), 0xFF405060u);
    SDL_Surface* image = SDLWrapper::loadImage(path, false, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format->BitsPerPixel, 32);
    ASSERT_NE(image->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(image->format->colorkey & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(SDLWrapper::getImagePixel(image, 1, 0) & 0xFFFFFF, 0x102030u);
    SDLWrapper::freeImage(raw);
    SDLWrapper::freeImage(image);
}

TEST_F(SDLWrapperTest, MissingImageGivesNullAndErrorLine) {
    TempDir dir;
    LogCapture log;
    EXPECT_EQ(SDLWrapper::loadImage(dir.path() + "/missing.png", false, true), nullptr);
    std::string lines = log.lines();
    // SDL_GetError is read after the failed load, so it still holds the reason the wrapper logged.
    EXPECT_NE(lines.find("ERROR: quilmar::sdl::SDLWrapper::loadImage() failed: " + std::string(SDL_GetError())),
              std::string::npos)
        << lines;
    // A failed load writes no INFO line, only the error.
    EXPECT_EQ(lines.find("INFO:"), std::string::npos);
}

// An 18-byte TGA header of the given type, size and bits per pixel.
std::string tgaHeader(uint8_t type, uint32_t w, uint32_t h, uint8_t bits) {
    std::string out(18, '\0');
    out[2] = static_cast<char>(type);
    // Width and height are stored as 16-bit little-endian values, low byte first.
    out[12] = static_cast<char>(w), out[13] = static_cast<char>(w >> 8);
    out[14] = static_cast<char>(h), out[15] = static_cast<char>(h >> 8);
    out[16] = static_cast<char>(bits);
    out[17] = 0x28;
    return out;
}

// Every case must be refused from its header or signature alone. The huge TGA holds only 5 bytes
// of data, so decoding it would have to invent pixels.
TEST_F(SDLWrapperTest, OversizedAndForeignPicturesAreRefusedBeforeDecoding) {
    TempDir dir;
    struct Case {
        const char* file;
        std::string bytes;
        const char* error;
    };
    // A TGA header is not enough under a .dat name, yet small.TGA below loads, so a TGA file is
    // accepted by its name without regard to letter case.
    const Case cases[] = {
        {"wide.png", PngWriter::rgb(8193, 1, std::vector<uint32_t>(8193, 0xFF000000u), false),
         "picture of 8193 x 1 pixels is larger than 8192 x 8192"},
        {"high.png", PngWriter::rgb(1, 8193, std::vector<uint32_t>(8193, 0xFF000000u), false),
         "picture of 1 x 8193 pixels is larger than 8192 x 8192"},
        // 23 bytes that claim 16383 x 32767 pixels of 32 bits, run-length coded.
        {"huge.tga", tgaHeader(10, 16383, 32767, 32) + std::string("\xFF\x01\x02\x03\x04", 5),
         "picture of 16383 x 32767 pixels"},
        {"huge.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x11\x08\x00\x0A\x23\x28", 11) + std::string(15, '\0'),
         "picture of 9000 x 10 pixels"},
        {"cut.tga", tgaHeader(2, 1, 1, 24).substr(0, 17), "TGA header cut short"},
        {"tga-bytes.dat", tgaHeader(2, 1, 1, 24) + "abc", "no PNG, JPEG or TGA file"},
        {"picture.gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "no PNG, JPEG or TGA file"},
        {"picture.bmp", "BM" + std::string(60, '\0'), "no PNG, JPEG or TGA file"},
    };
    // Each case gets its own LogCapture, so a match cannot come from an earlier case's lines. The
    // logged reason quotes the path.
    for (const Case& c : cases) {
        std::string path = dir.write(c.file, c.bytes);
        LogCapture log;
        SDL_Surface* image = SDLWrapper::loadImage(path, false, true);
        EXPECT_EQ(image, nullptr) << c.file;
        SDLWrapper::freeImage(image);
        EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::loadImage() failed: \"" + path + "\": " +
                                   c.error),
                  std::string::npos)
            << c.file << "\n" << log.lines();
    }
}

TEST_F(SDLWrapperTest, PicturesUpToTheCapLoadInEveryAcceptedFormat) {
    TempDir dir;
    // 8192 is the largest side accepted; the wide-picture case above refuses 8193.
    std::string edge = dir.write("edge.png", PngWriter::rgb(8192, 1, std::vector<uint32_t>(8192, 0xFF123456u), false));
    // A 2 x 1 uncompressed 24-bit TGA, origin at the top left, named in capitals.
    std::string tga = dir.write("small.TGA", tgaHeader(2, 2, 1, 24) + std::string("\x33\x22\x11\x66\x55\x44", 6));
    SDL_Surface* wide = SDLWrapper::loadImage(edge, false, true);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->w, 8192);
    EXPECT_EQ(SDLWrapper::getImagePixel(wide, 8191, 0) & 0xFFFFFF, 0x123456u);
    SDL_Surface* small = SDLWrapper::loadImage(tga, false, true);
    ASSERT_NE(small, nullptr);
    // TGA stores each pixel as blue, green, red, so the bytes 33 22 11 read back as 0x112233.
    EXPECT_EQ(SDLWrapper::getImagePixel(small, 0, 0) & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(SDLWrapper::getImagePixel(small, 1, 0) & 0xFFFFFF, 0x445566u);
    SDLWrapper::freeImage(wide);
    SDLWrapper::freeImage(small);
}

// PNG files cut off inside a chunk (a tRNS chunk claiming 55295 bytes of a
// 120-byte file, an IDAT chunk claiming gigabytes) would have a decoder that
// trusts them read on for ever. Each load runs in a child process that a
// watchdog thread ends, so a hang fails the test.
TEST_F(SDLWrapperTest, PicturesCutShortEndTheirLoad) {
    for (const char* file : {"png-cut-inside-a-chunk.png", "png-idat-past-the-end.png"}) {
        const std::string path = std::string(QUILMAR_SOURCE_DIR "/tests/data/malformed/") + file;
        // The file is checked first, so a missing data file cannot pass as a refused load.
        ASSERT_FALSE(testsupport::readFile(path).empty()) << file;
        EXPECT_EXIT(
            {
                std::thread([] {
                    // After 30 seconds the child ends with code 3, which fails the expected code
                    // 0. Detaching it lets _Exit end the child without joining the thread.
                    std::this_thread::sleep_for(std::chrono::seconds(30));
                    std::_Exit(3);
                }).detach();
                testsupport::errorsToStandardError();
                SDL_Surface* image = SDLWrapper::loadImage(path, false, true);
                std::_Exit(image == nullptr ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "quilmar::sdl::SDLWrapper::loadImage\\(\\) failed: ")
            << file;
    }
}

// The PNG with its image data cut to half (chunk framing and CRC kept whole).
std::string pngWithHalfItsImageData(const std::string& png) {
    // The 8-byte PNG signature is copied unchanged.
    std::string out = png.substr(0, 8);
    size_t at = 8;
    // Each chunk is 12 bytes of framing (length, type, CRC) plus its data; a tail shorter than 12
    // bytes is dropped.
    while (at + 12 <= png.size()) {
        // PNG stores the chunk length big-endian.
        const uint32_t length = static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
                                static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]);
        std::string type = png.substr(at + 4, 4);
        std::string data = png.substr(at + 8, length);
        // Only image data is cut, for example 1000 bytes of IDAT to 500; every other chunk keeps
        // its length.
        if (type == "IDAT") data.resize(data.size() / 2);
        const uint32_t n = static_cast<uint32_t>(data.size());
        const std::string typed = type + data;
        // The CRC covers the type and the data as PNG defines it, so each chunk still checks out
        // and the only fault left is the missing pixel data.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
        // The new data length is written big-endian in front of the type.
        for (uint32_t v : {n}) out += {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        out += typed;
        out += {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        // The step uses the length read from the input, not the cut one, so it lands on the next
        // input chunk.
        at += 12 + length;
    }
    return out;
}

// A picture whose data ends before its pixels do is refused, in every format
// and form, not completed with zeros; the whole picture loads.
TEST_F(SDLWrapperTest, PicturesWhoseDataEndsEarlyAreRefused) {
    TempDir dir;
    std::vector<uint32_t> pixels(64 * 48);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    // One picture is written as baseline and as progressive JPEG, so the cut cases can be run
    // against both JPEG forms.
    const std::string baseline = testsupport::JpegWriter::rgb(64, 48, pixels, false);
    const std::string progressive = testsupport::JpegWriter::rgb(64, 48, pixels, true);
    const std::string png = PngWriter::rgb(64, 48, pixels, false);
    // 4 x 4 pixels of 24 bits: raw, and run-length coded as one 16-pixel run.
    const std::string raw = tgaHeader(2, 4, 4, 24) + std::string(48, '\x42');
    const std::string runs = tgaHeader(10, 4, 4, 24) + std::string("\x8F\x11\x22\x33", 4);
    struct Case {
        const char* file;
        std::string bytes;
        const char* error;  // null: loads
    };
    // Reason for a run-length TGA whose packets run out before its pixel count.
    const char* ENDS = "picture data ends before its pixels";
    const Case cases[] = {
        {"whole.jpg", baseline, nullptr},
        {"whole-progressive.jpg", progressive, nullptr},
        {"whole.png", png, nullptr},
        {"whole.tga", raw, nullptr},
        {"whole-runs.tga", runs, nullptr},
        {"cut.jpg", baseline.substr(0, baseline.size() / 2), "JPEG file cut short"},
        {"cut-progressive.jpg", progressive.substr(0, progressive.size() / 2), "JPEG file cut short"},
        {"cut-raw.tga", raw.substr(0, raw.size() - 1), "TGA file cut short"},
        // Long enough for one packet per 128 pixels, but its packets cover only 3 pixels.
        {"cut-runs.tga", tgaHeader(10, 4, 4, 24) + std::string("\x82\x11\x22\x33", 4), ENDS},
        {"cut-runs-header.tga", tgaHeader(10, 4, 4, 24) + std::string("\x8F\x11\x22", 3), "TGA file cut short"},
        {"half-data.png", pngWithHalfItsImageData(png), "loadImage() failed: "},
        // 4097 x 4096 passes each side's cap but not the pixel count.
        {"many.tga", tgaHeader(2, 4097, 4096, 24), "picture of 4097 x 4096 pixels holds more than 16777216 pixels"},
    };
    // Whole files must load at their real width. Each cut file must give null, an ERROR line from
    // the wrapper and the reason named for its case.
    for (const Case& c : cases) {
        std::string path = dir.write(c.file, c.bytes);
        LogCapture log;
        SDL_Surface* image = SDLWrapper::loadImage(path, false, true);
        if (c.error == nullptr) {
            ASSERT_NE(image, nullptr) << c.file << "\n" << log.lines();
            // The width expected is taken from the name: 4 for the TGA cases and 64 for the JPEG
            // and PNG ones.
            EXPECT_EQ(image->w, std::string(c.file).find(".tga") != std::string::npos ? 4 : 64) << c.file;
        } else {
            EXPECT_EQ(image, nullptr) << c.file;
            EXPECT_NE(log.lines().find(std::string("ERROR: quilmar::sdl::SDLWrapper::")), std::string::npos) << c.file;
            EXPECT_NE(log.lines().find(c.error), std::string::npos) << c.file << "\n" << log.lines();
        }
        SDLWrapper::freeImage(image);
    }
}

// Small JPEG files whose frame headers claim 4096 x 4096 pixels (the pixel
// cap) though their scans hold the data of 64 x 48: a progressive one ending
// with EOI, whose decoder would fill the rest with zeros after allocating the
// whole picture (over 100 MB), and an arithmetic-coded one, whose scans the
// check cannot bound as it has no least length a block. Both are refused
// before decoding.
TEST_F(SDLWrapperTest, AJpegThatClaimsMoreThanItsScansHoldIsRefusedBeforeDecoding) {
    struct Case {
        bool progressive, arithmetic;
        const char* frameMarker;
        const char* reason;
    };
    const Case cases[] = {
        {true, false, "\xFF\xC2", "JPEG scan data ends before its blocks do"},
        {false, true, "\xFF\xC9", "JPEG frame SOF9 is not accepted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDir dir;
        std::vector<uint32_t> pixels(64 * 48, 0xFF336699u);
        // The fifth argument picks arithmetic coding, which writes the SOF9 marker that the second
        // case searches for.
        std::string claims = testsupport::JpegWriter::rgb(64, 48, pixels, c.progressive, c.arithmetic);
        const size_t frame = claims.find(c.frameMarker);
        ASSERT_NE(frame, std::string::npos);
        // Past the marker (2 bytes), the segment length (2) and the precision (1), offset 5 holds
        // the height and offset 7 the width.
        claims.replace(frame + 5, 4, std::string("\x10\x00\x10\x00", 4));  // height, width
        // The file stays under 4 KiB, so any large growth in memory can only come from the size it
        // claims.
        ASSERT_LT(claims.size(), 4096u);
        const std::string path = dir.write("claims.jpg", claims);
        LogCapture log;
        testsupport::resetPeakMemory();
        const int64_t before = testsupport::peakMemoryKiB();
        SDL_Surface* image = SDLWrapper::loadImage(path, false, true);
        // Peak memory is reset just before the load, so the difference measures this load alone.
        const int64_t grown = testsupport::peakMemoryKiB() - before;
        EXPECT_EQ(image, nullptr);
        SDLWrapper::freeImage(image);
        EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::loadImage() failed: \"" + path + "\": " +
                                   c.reason),
                  std::string::npos)
            << log.lines();
        ASSERT_GE(before, 0);
        // A full 4096 x 4096 picture at 4 bytes a pixel is 64 MiB, so growth under 16 MiB shows
        // that no buffer for the claimed picture was made.
        EXPECT_LT(grown, 16 * 1024) << "KiB";
    }
}

TEST_F(SDLWrapperTest, PixelsAndPalettes) {
    SDL_Surface* s8 = SDLWrapper::createSurface8(4, 2, false);
    std::vector<uint32_t> palette(256, 0);
    palette[7] = 0x00ABCDEF;  // alpha ignored
    // Only the RGB of each palette entry is kept; getImagePixel reads every palette colour back
    // with full alpha.
    SDLWrapper::setPalette(s8, palette);
    SDLWrapper::setIndex(s8, 3, 1, 7);
    SDLWrapper::setIndex(s8, 4, 1, 7);  // outside: ignored
    // Row 1, column 3 lies at pitch + 3 in the 8-bit buffer.
    EXPECT_EQ(static_cast<uint8_t*>(s8->pixels)[s8->pitch + 3], 7);
    EXPECT_EQ(SDLWrapper::getImagePixel(s8, 3, 1), 0xFFABCDEFu);
    // Index 0 maps to the all-zero entry, which still reads back opaque.
    EXPECT_EQ(SDLWrapper::getImagePixel(s8, 0, 0), 0xFF000000u);
    SDL_Surface* s32 = SDLWrapper::createSurface32(2, 2, false);
    word(s32, 1, 1) = 0x12345678;
    EXPECT_EQ(SDLWrapper::getImagePixel(s32, 1, 1), 0x12345678u);
    // Column 2 is outside the 2-wide surface, so the read gives 0, as it does for a null surface.
    EXPECT_EQ(SDLWrapper::getImagePixel(s32, 2, 0), 0u);
    EXPECT_EQ(SDLWrapper::getImagePixel(nullptr, 0, 0), 0u);
    // A 24-bit surface is read three bytes at a time.
    SDL_Surface* s24 = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    uint8_t* p = static_cast<uint8_t*>(s24->pixels);
    p[0] = 0x33, p[1] = 0x22, p[2] = 0x11;
    // The three bytes at the pixel are joined under these masks into 0x112233.
    EXPECT_EQ(SDLWrapper::getImagePixel(s24, 0, 0), 0x112233u);
    SDLWrapper::freeImage(s8);
    SDLWrapper::freeImage(s32);
    SDLWrapper::freeImage(s24);
}

TEST_F(SDLWrapperTest, ImageCopyKeepsPixelsPaletteAndColourKey) {
    SDL_Surface* s8 = SDLWrapper::createSurface8(3, 2, false);
    std::vector<uint32_t> palette(256);
    // For example, entry 200 is 200 x 0x010203 = 0xC99258; the copy reads it back as 0xFFC99258.
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i * 0x010203);
    SDLWrapper::setPalette(s8, palette);
    SDLWrapper::setIndex(s8, 2, 1, 200);
    SDL_SetColorKey(s8, SDL_SRCCOLORKEY, 5);
    SDL_Surface* copy = SDLWrapper::getImageCopy(s8, false);
    ASSERT_NE(copy, nullptr);
    // The copy has its own pixel buffer, so the change to the copy below leaves the original's
    // pixel at entry 200.
    EXPECT_NE(copy->pixels, s8->pixels);
    EXPECT_EQ(SDLWrapper::getImagePixel(copy, 2, 1), 0xFF000000u | palette[200]);
    EXPECT_NE(copy->flags & SDL_SRCCOLORKEY, 0u);
    // Both the colour-key flag and the key index, 5, are carried over to the copy.
    EXPECT_EQ(copy->format->colorkey, 5u);
    SDLWrapper::setIndex(copy, 2, 1, 1);
    EXPECT_EQ(SDLWrapper::getImagePixel(s8, 2, 1), 0xFF000000u | palette[200]);
    EXPECT_EQ(SDLWrapper::getImageCopy(nullptr, false), nullptr);
    SDLWrapper::freeImage(s8);
    SDLWrapper::freeImage(copy);
}

TEST_F(SDLWrapperTest, ClipRectangleWrapsToSixteenBits) {
    SDL_Surface* s = SDLWrapper::createSurface32(100, 100, false);
    // The rectangle's fields hold 16 bits, so 65536 + 3 becomes 3 and 65536 + 5 becomes 5.
    SDLWrapper::setClipRect(s, 65536 + 3, 2, 65536 + 5, 10);
    EXPECT_EQ(s->clip_rect.x, 3);
    EXPECT_EQ(s->clip_rect.y, 2);
    EXPECT_EQ(s->clip_rect.w, 5);
    EXPECT_EQ(s->clip_rect.h, 10);
    SDLWrapper::freeImage(s);
}

TEST_F(SDLWrapperTest, TgaScreenshotBytes) {
    SDL_Surface* s = SDLWrapper::createSurface32(2, 1, false);
    word(s, 0, 0) = 0xFF112233;
    word(s, 1, 0) = 0x00445566;
    TempDir dir;
    std::string path = dir.path() + "/shot.tga";
    SDLWrapper::saveTGAImage(s, path);
    // 18 header bytes plus 2 pixels of 3 bytes make 24. No alpha is written, so the transparent
    // second pixel keeps its colour.
    const unsigned char expected[] = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x02, 0x00, 0x01, 0x00, 0x18, 0x20, 0x33, 0x22, 0x11, 0x66, 0x55, 0x44};
    EXPECT_EQ(testsupport::readFile(path), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
    SDLWrapper::freeImage(s);
}

TEST_F(SDLWrapperTest, TgaOfA16BitSurfaceTakesColoursThroughItsFormat) {
    // In the 5-6-5 layout 0xF800 is the largest red, and it reaches the file as a full 0xFF byte.
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 16, 0xF800, 0x07E0, 0x001F, 0);
    *static_cast<uint16_t*>(s->pixels) = 0xF800;  // pure red
    TempDir dir;
    std::string path = dir.path() + "/shot.tga";
    SDLWrapper::saveTGAImage(s, path);
    std::string bytes = testsupport::readFile(path);
    // 18 header bytes plus one 3-byte pixel.
    ASSERT_EQ(bytes.size(), 21u);
    // The single pixel is written blue, green, red, so pure red ends in 0xFF.
    EXPECT_EQ(bytes.substr(18), std::string("\x00\x00\xFF", 3));
    SDLWrapper::freeImage(s);
}

TEST_F(SDLWrapperTest, TgaThatCannotBeOpenedWritesNothing) {
    SDL_Surface* s = SDLWrapper::createSurface32(1, 1, false);
    TempDir dir;
    LogCapture log;
    std::string path = dir.path() + "/no/such/folder/shot.tga";
    // The open error is logged with the system's reason, and no file is left at the path.
    EXPECT_FALSE(SDLWrapper::saveTGAImage(s, path));
    EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::saveImage failed: could not open file " + path +
                               ": No such file or directory\n"),
              std::string::npos)
        << log.lines();
    EXPECT_FALSE(std::filesystem::exists(path));
    SDLWrapper::freeImage(s);
}

// Under a file-size limit (a full disk seen from the process) the write fails
// with the reason, the earlier file of that name stays whole and no scratch is
// left; SIGXFSZ ignored, as the client does, lets the process go on.
TEST_F(SDLWrapperTest, TgaThatCannotBeWrittenWholeKeepsTheEarlierFile) {
    SDL_Surface* s = SDLWrapper::createSurface32(64, 64, false);
    // The pixel is set so the first save differs from the one attempted after it is changed below.
    word(s, 3, 5) = 0xFF336699;
    TempDir dir;
    const std::string path = dir.path() + "/shot.tga";
    ASSERT_TRUE(SDLWrapper::saveTGAImage(s, path));
    const std::string earlier = testsupport::readFile(path);
    // 64 x 64 pixels at 3 bytes plus the 18-byte header is 12306 bytes, well over the 4096-byte
    // limit set in the child.
    ASSERT_EQ(earlier.size(), 18u + 64u * 64u * 3u);
    // Were the limited save to replace the file, its content would no longer match the earlier
    // one.
    word(s, 3, 5) = 0xFF000000;
    EXPECT_EXIT(
        {
            LogCapture log;
            limitFileSize(4096);
            const bool saved = SDLWrapper::saveTGAImage(s, path);
            const bool reason = log.lines().find("ERROR: quilmar::sdl::SDLWrapper::saveImage failed: could not write file " +
                                                 path + ": File too large\n") != std::string::npos;
            // This file's death tests re-run the test in the child, whose own folder goes with it.
            std::filesystem::remove_all(dir.path());
            std::_Exit(!saved && reason ? 7 : 1);
        },
        ::testing::ExitedWithCode(7), "");
    // Checked in the parent after the child ends: the earlier content is whole.
    EXPECT_EQ(testsupport::readFile(path), earlier);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    // Exactly one entry, the earlier file, means the failed save left no other file in the folder.
    EXPECT_EQ(files, 1u) << "the temporary file is gone";
    SDLWrapper::freeImage(s);
}

TEST_F(SDLWrapperTest, UpdatePresentsTheDisplay) {
    LogCapture log;
    SDLWrapper::update(SDLWrapper::display());
    EXPECT_EQ(log.lines().find("ERROR"), std::string::npos);
    // A null surface is not presented; it gives an update() ERROR line instead.
    SDLWrapper::update(nullptr);
    EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::update() failed: "), std::string::npos);
}

TEST_F(SDLWrapperTest, DumpPixelFormatPrintsToStandardOutput) {
    SDL_Surface* s = SDLWrapper::createSurface32(1, 1, false);
    LogCapture log;
    // The dump goes to standard output, which the capture keeps in out.text apart from the log
    // lines.
    quilmar::sdl::SDLWrapperExt::dumpPixelFormat(s->format);
    EXPECT_NE(log.out.text.find("PixelFormat\n-----------\nPalette: (nil)\nBits per Pixel:  32\nBytes per Pixel: 4\n"),
              std::string::npos)
        << log.out.text;
    EXPECT_NE(log.out.text.find("AMask: 0xff000000, RMask: 0x00ff0000, GMask: 0x0000ff00, BMask: 0x000000ff\n"),
              std::string::npos)
        << log.out.text;
    SDLWrapper::freeImage(s);
}

TEST_F(SDLWrapperTest, RunLengthPixelLookup) {
    zun::image::RLEImage image;
    image.w = 3;
    image.h = 1;
    image.lineOffsets = {0};
    image.pixels = {0, 2, 0xFF123456};
    image.nPixels = 3;
    // The first two columns give back the fallback value passed in (77), the third gives the
    // stored colour, and a null image gives the fallback too.
    EXPECT_EQ(SDLWrapper::getRLEImagePixel(&image, 0, 0, 77), 77u);
    EXPECT_EQ(SDLWrapper::getRLEImagePixel(&image, 1, 0, 77), 77u);
    EXPECT_EQ(SDLWrapper::getRLEImagePixel(&image, 2, 0, 77), 0xFF123456u);
    EXPECT_EQ(SDLWrapper::getRLEImagePixel(nullptr, 0, 0, 9), 9u);
}

}  // namespace
