#include "kestavel/Model.h"

#include <gtest/gtest.h>

#include "image/NormalMap.h"

using zun::kestavel::Model;

namespace {

TEST(ModelTest, DepthWordConstants) {
    EXPECT_EQ(Model::NO_NORMAL(), 0x1FBFu);
    EXPECT_EQ(Model::NO_NORMAL(), static_cast<uint32_t>(zun::image::NormalMap::packVector(1, 1, 0)));
    // The fields of a depth word do not overlap and cover all 32 bits.
    EXPECT_EQ(Model::DEPTH_MASK | Model::SHADOW_MASK | Model::NORMAL_MASK, 0xFFFFFFFFu);
    EXPECT_EQ(Model::DEPTH_MASK & (Model::SHADOW_MASK | Model::NORMAL_MASK), 0u);
    EXPECT_EQ(1u << Model::DEPTH_SHIFT, static_cast<uint32_t>(Model::DEPTH_FACTOR));
    EXPECT_EQ(1 << Model::FIXED_Z_SHIFT, Model::FIXED_Z_FACTOR << Model::DEPTH_SHIFT);
    EXPECT_EQ(Model::DEPTH_INIT, 0x84000000u);
    EXPECT_EQ(Model::NO_DEPTH, 0x80000000u);
}

}  // namespace
