#include "kestavel/OcclusionData.h"

#include <gtest/gtest.h>

using zun::kestavel::OcclusionData;

namespace {

TEST(OcclusionDataTest, BlockCountsCoverThePixels) {
    struct Case {
        int pixels, blocks;
    };
    for (const Case& c : {Case{16, 1}, Case{17, 2}, Case{0, 0}, Case{1, 1}, Case{1088, 68}, Case{720, 45},
                          Case{-5, 0}, Case{-32, 0}}) {
        EXPECT_EQ(OcclusionData::calcWidth(c.pixels), c.blocks) << c.pixels;
        EXPECT_EQ(OcclusionData::calcHeight(c.pixels), c.blocks) << c.pixels;
    }
}

}  // namespace
