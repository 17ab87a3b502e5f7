/*
 * Tests KarmaParser, which reads each block headed exactly Karmastone from a text file and appends
 * one Karmastone per block to the vector it is given. Keys may come in any order and unknown keys
 * are ignored, while blocks with other headings, a lowercase one included, are skipped. A block
 * that fails to parse ends the file with an INFO log line but keeps the stones already appended,
 * and a missing file is logged the same way and adds nothing.
 */
#include "core/KarmaParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Capture.h"

namespace {

using quilmar::core::KarmaParser;
using quilmar::core::Karmastone;

// Builds one block with z, y and min fixed at 2, 100000 and 1; only x, max, radius and the heading
// vary.
std::string stone(const std::string& x, const std::string& max, const std::string& radius,
                  const std::string& name = "Karmastone") {
    return name + "\n{\n  x = " + x + "\n  z = 2\n  y = 100000\n  max = " + max + "\n  min = 1\n  radius = " + radius +
           "\n}\n";
}

TEST(KarmaParserTest, ReadsEveryKarmastoneBlockInFileOrder) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    // Only the first and last of the four blocks are read: the lowercase and Other headings are
    // skipped, and the last lists its keys in reverse with an extra unknown one.
    std::string file = dir.write("karma.txt", "# stones\n" + stone("5", "30", "3") + stone("9", "40", "2", "karmastone") +
                                                  stone("9", "40", "2", "Other") +
                                                  "Karmastone\n{\n radius = 2\n min = -3\n max = 7\n y = -1\n z = -4\n"
                                                  " x = -6\n unused = x\n}\n");
    std::vector<Karmastone> stones;
    KarmaParser parser(file, stones);
    ASSERT_EQ(stones.size(), 2u);
    EXPECT_EQ(stones[0].getX(), 5);
    EXPECT_EQ(stones[0].getZ(), 2);
    EXPECT_EQ(stones[0].getY(), 100000);
    // max and min are held in fixed point, scaled by 4096.
    EXPECT_EQ(stones[0].getMax(), 30 * 4096);
    EXPECT_EQ(stones[0].getMin(), 1 * 4096);
    EXPECT_EQ(stones[0].getRadius(), 3);
    EXPECT_EQ(stones[1].getX(), -6);
    EXPECT_EQ(stones[1].getZ(), -4);
    // On the stone's own tile the value is max, 7; two tiles away along z, at radius 2, it is min,
    // -3.
    EXPECT_EQ(stones[1].getValue(-6, -4), 7);
    EXPECT_EQ(stones[1].getValue(-6, -2), -3);
    EXPECT_FALSE(log.contains("Exception while parsing"));
}

TEST(KarmaParserTest, ABadBlockEndsTheFileAndKeepsTheStonesBefore) {
    const std::vector<std::string> badBlocks = {
        stone("1", "10", "0"),                                           // radius 0 would divide by zero
        stone("1", "40000", "3"),                                        // max beyond 16 bits
        stone("x", "10", "3"),                                           // not a number
        "Karmastone\n{\n x = 1\n z = 1\n y = 1\n max = 1\n radius = 1\n}\n",  // min missing
    };
    for (const std::string& bad : badBlocks) {
        testsupport::LogCapture log;
        testsupport::TempDir dir;
        std::string file = dir.write("karma.txt", stone("5", "30", "3") + bad + stone("7", "30", "3"));
        // The vector starts with one stone, so a size of 2 means the good block before the bad one
        // was appended and the one after it was not.
        std::vector<Karmastone> stones = {Karmastone(0, 0, 0, 1, 1, 1)};
        KarmaParser parser(file, stones);
        ASSERT_EQ(stones.size(), 2u) << bad;
        EXPECT_EQ(stones[1].getX(), 5);
        EXPECT_TRUE(log.contains("INFO: Exception while parsing '" + file + "'")) << log.lines();
    }
}

TEST(KarmaParserTest, NormalisesPathSeparatorsAndReportsAMissingFile) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    dir.write("maps/karma.txt", stone("5", "30", "3"));
    std::vector<Karmastone> stones;
    // A path written with backslashes still finds the file written through forward slashes.
    KarmaParser found(dir.path() + "\\maps\\karma.txt", stones);
    EXPECT_EQ(stones.size(), 1u);

    KarmaParser missing(dir.path() + "/maps/none.txt", stones);
    EXPECT_EQ(stones.size(), 1u);
    EXPECT_TRUE(log.contains("Exception while parsing '" + dir.path() + "/maps/none.txt'"));
}

}  // namespace
