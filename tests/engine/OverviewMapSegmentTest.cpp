/*
 * Tests overview map segments. calcIndex packs a map index with the 256-unit squares of x and z.
 * fileName names a PNG beside the map file after those squares. A segment built from a Map and a
 * position loads that PNG and frees it on unload. A missing image and an unreadable one each log a
 * different error and leave the segment without a bitmap. Every file test starts a display first,
 * because images are read through it.
 */
#include "kestavel/OverviewMapSegment.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/Map.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "engine/SampleTheme.h"

using zun::kestavel::Map;
using zun::kestavel::OverviewMapSegment;

namespace {

TEST(OverviewMapSegmentTest, OneIndexPerSquareOfEveryMap) {
    // Each index is map × 65536 + (z >> 8) × 256 + (x >> 8). For map 2, x 300 and z 700 that is
    // 131072 + 2 × 256 + 1. For the largest case, 32767 >> 8 gives 127 for both squares.
    const std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> cases{
        {2, 300, 700, 2 * 65536 + 2 * 256 + 1},
        {0, 255, 255, 0},
        {0, 256, 0, 1},
        {1, -256, 0, 65536 - 1},  // arithmetic shift: the square left of x 0
        {32767, 32767, 32767, 32767 * 65536 + 127 * 256 + 127},
    };
    for (const auto& [m, x, z, index] : cases) EXPECT_EQ(OverviewMapSegment::calcIndex(m, x, z), index) << m << " " << x << " " << z;
}

TEST(OverviewMapSegmentTest, TheImageLiesBesideTheMapFileNamedBySquare) {
    // x 512 and z 256 fall in squares 2 and 1. Only the part after the last dot is replaced, and a
    // path without an extension simply gets the suffix.
    EXPECT_EQ(OverviewMapSegment::fileName("data/maps/town.map", 512, 256), "data/maps/town_overview_2x1.png");
    EXPECT_EQ(OverviewMapSegment::fileName("data/maps/town.v2.map", 0, 255), "data/maps/town.v2_overview_0x0.png");
    EXPECT_EQ(OverviewMapSegment::fileName("maps/plain", 256, 0), "maps/plain_overview_1x0.png");
}

class OverviewMapSegmentFileTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test at once when no display can be started.
    void SetUp() override { ASSERT_TRUE(testsupport::startDisplay()); }
    testsupport::TempDir dir;
};

TEST_F(OverviewMapSegmentFileTest, ASegmentLoadsItsSquaresImageAndFreesItOnUnload) {
    const std::string image = dir.write("maps/town_overview_2x1.png",
                                        testsupport::PngWriter::rgb(4, 2, {0xFF336633, 0xFF336633, 0xFF2050C0, 0xFF2050C0,
                                                                           0xFF777777, 0xFF336633, 0xFF336633, 0x00000000},
                                                                    true));
    Map map(3, dir.path() + "/maps/town.map");
    // x 600 and z 300 fall in squares 2 and 1, matching the image written above. getY returns the
    // z given here.
    OverviewMapSegment segment(map, 600, 300);
    EXPECT_EQ(segment.getIndex(), OverviewMapSegment::calcIndex(3, 600, 300));
    EXPECT_EQ(segment.getMapIndex(), 3);
    EXPECT_EQ(segment.getX(), 600);
    EXPECT_EQ(segment.getY(), 300);
    ASSERT_NE(segment.getBitmap(), nullptr);
    EXPECT_EQ(segment.getBitmap()->name, image);
    EXPECT_EQ(segment.getBitmap()->width, 4);
    EXPECT_EQ(segment.getBitmap()->getPixel(2, 0), 0xFF2050C0u);
    // The last pixel was written fully transparent, and its alpha byte must read back as zero.
    EXPECT_EQ(segment.getBitmap()->getPixel(3, 1) >> 24, 0u);
    segment.unload();
    EXPECT_EQ(segment.getBitmap(), nullptr);
    segment.unload();  // a second unload has nothing to free
}

TEST_F(OverviewMapSegmentFileTest, AMissingOrBrokenImageLeavesTheSegmentWithoutOne) {
    // Only square 1x0 gets a file, and its bytes are no valid image. The segment at square 0x1
    // therefore finds no file, while the one at 1x0 finds a file the loader cannot read.
    dir.write("maps/town_overview_1x0.png", "\x89PNG not really");
    Map map(0, dir.path() + "/maps/town.map");
    {
        testsupport::LogCapture log;
        OverviewMapSegment missing(map, 0, 256);
        EXPECT_EQ(missing.getBitmap(), nullptr);
        EXPECT_EQ(missing.getIndex(), 256);
        // The log must hold exactly one line: the not-found error with the path for square 0x1.
        EXPECT_EQ(log.lines(),
                  "ERROR: total bummer, overview map segement not found: " + dir.path() + "/maps/town_overview_0x1.png\n");
    }
    testsupport::LogCapture log;
    OverviewMapSegment broken(map, 256, 0);
    EXPECT_EQ(broken.getBitmap(), nullptr);
    // A file that exists but cannot be decoded logs the loader's error, not the not-found message.
    EXPECT_EQ(log.lines().find("total bummer"), std::string::npos);
    EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::loadImage() failed"), std::string::npos) << log.lines();
}

TEST_F(OverviewMapSegmentFileTest, TheDemoMapsOverviewShowsOneTileAPixel) {
    // Position (100, 20) on the demo map lies in square 0x0, whose image is 128 by 128 pixels.
    Map map(0, testsupport::sampleRoot().path() + "/data/maps/demo.map");
    OverviewMapSegment segment(map, 100, 20);
    ASSERT_NE(segment.getBitmap(), nullptr);
    const auto& image = *segment.getBitmap();
    EXPECT_EQ(image.width, 128);
    EXPECT_EQ(image.height, 128);
    // Ground, a path, a wall, a house roof, a tree and the pond of the first cell; the second cell repeats them.
    const std::vector<std::tuple<int, int, uint32_t>> tiles{
        {1, 1, 0xFF4F8A3C}, {8, 0, 0xFF8E8C86}, {10, 2, 0xFF6B5B4B}, {7, 7, 0xFF9A4A32},
        {26, 25, 0xFF2D62B8}, {59, 26, 0xFF2D62B8}, {34, 20, 0xFF6B5B4B},
    };
    for (const auto& [x, z, colour] : tiles) EXPECT_EQ(image.getPixel(x, z), colour) << x << "/" << z;
    int trees = 0;
    for (int z = 0; z < 128; ++z)
        for (int x = 0; x < 128; ++x) {
            EXPECT_EQ(image.getPixel(x, z) >> 24, 0xFFu) << x << "/" << z;  // every tile has a colour
            trees += image.getPixel(x, z) == 0xFF1F5A25u;
        }
    // More than 16 tree pixels shows that trees recur across the image, not only at the sampled
    // spots.
    EXPECT_GT(trees, 16);
}

}  // namespace
