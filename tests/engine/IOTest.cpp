#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"

using zun::kestavel::IO;

namespace {

class IOTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::startDisplay()); }

    testsupport::TempDir dir;
    std::string indexedFile = dir.write(
        "sheet.png", testsupport::PngWriter::indexed(4, 2, {0xFFFF00FF, 0xFF808080}, {0, 1, 1, 0, 1, 0, 0, 1}));
};

TEST_F(IOTest, WithoutConversionAnIndexedFileStaysAPaletteSurfaceNamedByItsPath) {
    auto bitmap = IO::readImage(indexedFile, false, false);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bitmap->sdlImagePtr, nullptr);
    EXPECT_EQ(bitmap->name, indexedFile);
    EXPECT_EQ(bitmap->width, 4);
    EXPECT_EQ(bitmap->height, 2);
    EXPECT_EQ(bitmap->transparency, zun::image::Bitmap::TRANS_OPAQUE);
    EXPECT_TRUE(bitmap->isIndexed());
    EXPECT_EQ(bitmap->sdlImagePtr->format->BitsPerPixel, 8);
    EXPECT_EQ(bitmap->getPixel(1, 0), 0xFF808080u);
    bitmap->unload();
}

TEST_F(IOTest, TheTwoArgumentFormConvertsToTheDisplayLayout) {
    for (auto bitmap : {IO::readImage(indexedFile, true), IO::readImage(indexedFile, false, true)}) {
        ASSERT_NE(bitmap, nullptr);
        EXPECT_FALSE(bitmap->isIndexed());
        EXPECT_EQ(bitmap->sdlImagePtr->format->BitsPerPixel, 32);
        EXPECT_EQ(bitmap->getPixel(1, 0) & 0xFFFFFFu, 0x808080u);
        EXPECT_EQ(bitmap->getPixel(0, 0) & 0xFFFFFFu, 0xFF00FFu);
        bitmap->unload();
    }
}

TEST_F(IOTest, AFileThatCannotBeLoadedGivesNoneAfterTheWrappersErrorLine) {
    std::string corrupt = dir.write("broken.png", "\x89PNG not really");
    for (const std::string& path : {dir.path() + "/missing.png", corrupt}) {
        testsupport::LogCapture log;
        EXPECT_EQ(IO::readImage(path, false, false), nullptr);
        EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::loadImage() failed"), std::string::npos)
            << log.lines();
    }
}

}  // namespace
