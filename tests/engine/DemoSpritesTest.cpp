// The demo world's sprite models written by the sample-data generator load
// back through the model cache, carry the normals and depths of the view they
// were rendered in, and come with occlusion data that agrees with their pixels.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SampleTheme.h"
#include "image/Bitmap.h"
#include "image/NormalMap.h"
#include "kestavel/Model.h"
#include "kestavel/OcclusionData.h"
#include "support/Capture.h"

using zun::image::Bitmap;
using zun::kestavel::Model;
using zun::kestavel::OcclusionData;

namespace {

struct FaceNormal {
    double x, y, z;
};

// The screen-space normals of the faces a box shows in the standard view:
// its top, its side facing smaller map x and its side facing larger map z.
const FaceNormal TOP{0, -0.8660254, 0.5};
const FaceNormal WEST{-0.7071068, 0.3535534, 0.6123724};
const FaceNormal SOUTH{0.7071068, 0.3535534, 0.6123724};

FaceNormal decode(uint32_t depthWord) {
    uint32_t rgb = zun::image::NormalMap::unpackVector(static_cast<int32_t>(depthWord & 0xFFFF));
    auto c = [](uint32_t v) { return (v & 0xFF) * 2.0 / 255.0 - 1.0; };
    return {c(rgb >> 16), c(rgb >> 8), c(rgb)};
}

bool near(const FaceNormal& a, const FaceNormal& b) {
    return std::fabs(a.x - b.x) < 0.06 && std::fabs(a.y - b.y) < 0.06 && std::fabs(a.z - b.z) < 0.06;
}

class DemoSpritesTest : public ::testing::Test {
protected:
    DemoSpritesTest() { Model::resetForTests(); }
    ~DemoSpritesTest() override { Model::resetForTests(); }

    testsupport::InSampleRoot inRoot;
};

const std::vector<std::string> MODELS{
    "data/models/floor/grass.mdl",      "data/models/floor/stone.mdl",      "data/models/floor/sand.mdl",
    "data/models/walls/wall_x.mdl",     "data/models/walls/wall_z.mdl",     "data/models/walls/wall_corner.mdl",
    "data/models/scenery/tree.mdl",     "data/models/scenery/house.mdl",    "data/models/items/chest.mdl",
    "data/models/items/torch.mdl",      "data/models/editor/empty.mdl",     "data/models/editor/light.mdl",
    "data/models/editor/particle.mdl",  "data/models/crosshairs/mark.mdl", "data/models/test/dach8aKaminN.mdl",
    "data/models/items/sword.mdl",      "data/models/items/bow.mdl",        "data/models/items/arrows.mdl",
    "data/models/items/armour.mdl",     "data/models/items/shield.mdl",     "data/models/items/amulet.mdl",
    "data/models/items/book.mdl",       "data/models/items/potion.mdl",     "data/models/items/bread.mdl",
    "data/models/items/grain.mdl",      "data/models/items/coins.mdl",      "data/models/items/bag.mdl",
    "data/models/creatures/wolf.mdl",   "data/models/creatures/troll.mdl"};

// Compares the occlusion file of a frame with the data computed afresh from its maps.
void expectOcclusionOf(const std::string& what, const OcclusionData& read, Bitmap& colour, Bitmap& depth) {
    OcclusionData computed(*colour.unpack(), *depth.unpack());
    ASSERT_EQ(read.getWidth(), computed.getWidth()) << what;
    ASSERT_EQ(read.getHeight(), computed.getHeight()) << what;
    for (int by = 0; by < read.getHeight(); ++by)
        for (int bx = 0; bx < read.getWidth(); ++bx)
            EXPECT_EQ(read.getBlock(bx, by), computed.getBlock(bx, by)) << what << " block " << bx << "," << by;
}

TEST_F(DemoSpritesTest, EveryModelLoadsWithItsMapsAndOcclusionData) {
    for (const std::string& file : MODELS) {
        testsupport::LogCapture log;
        auto model = Model::loadModel(file);
        ASSERT_TRUE(model) << file;
        auto colour = model->getDiffuseMap(0);
        auto depth = model->getDepthMap(0);
        ASSERT_TRUE(colour && depth) << file;
        EXPECT_TRUE(model->getThumbNail(Model::TINY_THUMBNAIL)) << file;
        auto occ = model->getOcclusionData(0);
        ASSERT_TRUE(occ) << file;
        expectOcclusionOf(file, *occ, *colour, *depth);
        if (auto alpha = model->getAlphaMap(0)) {
            ASSERT_TRUE(model->hasAlphaOcclusionData()) << file;
            expectOcclusionOf(file + " alpha", *model->getAlphaOcclusionData(0), *alpha, *model->getAlphaDepthMap(0));
        }
        EXPECT_FALSE(log.contains("ERROR")) << file << "\n" << log.lines();
        EXPECT_FALSE(log.contains("WARNING")) << file << "\n" << log.lines();
        EXPECT_FALSE(log.contains("Exception")) << file << "\n" << log.lines();
    }
    // The tree's crown has a soft edge, the tall models throw floor shadows.
    EXPECT_TRUE(Model::loadModel("data/models/scenery/tree.mdl")->getAlphaMap(0));
    EXPECT_TRUE(Model::loadModel("data/models/scenery/house.mdl")->getFloorShadowMap(0));
    EXPECT_TRUE(Model::loadModel("data/models/walls/wall_x.mdl")->getFloorShadowMap(0));
    EXPECT_FALSE(Model::loadModel("data/models/floor/grass.mdl")->getFloorShadowMap(0));
    // The house stands on 2 x 2 tiles and is 150 high.
    auto house = Model::loadModel("data/models/scenery/house.mdl");
    EXPECT_EQ(house->getWidth(), 2);
    EXPECT_EQ(house->getHeight(), 150);
    // Effects stand on their marker's height: a torch's fire (40 up its pole)
    // burns in the flame at 46, not about 2^31 below the world.
    EXPECT_EQ(Model::loadModel("data/models/editor/particle.mdl")->getHeight(), 6);
}

TEST_F(DemoSpritesTest, BoxSpritesCarryTheNormalsAndDepthsOfTheView) {
    for (const char* file : {"data/models/floor/grass.mdl", "data/models/walls/wall_x.mdl",
                             "data/models/walls/wall_corner.mdl", "data/models/items/chest.mdl"}) {
        auto model = Model::loadModel(file);
        ASSERT_TRUE(model) << file;
        auto colour = model->getDiffuseMap(0)->unpack();
        auto depth = model->getDepthMap(0)->unpack();
        int drawn = 0, top = 0;
        for (int y = 0; y < colour->height; ++y) {
            for (int x = 0; x < colour->width; ++x) {
                if ((colour->getPixel(x, y) >> 24) == 0) continue;
                ++drawn;
                const uint32_t word = depth->getPixel(x, y);
                FaceNormal n = decode(word);
                ASSERT_TRUE(near(n, TOP) || near(n, WEST) || near(n, SOUTH))
                    << file << " (" << x << ", " << y << "): " << n.x << " " << n.y << " " << n.z;
                if (!near(n, TOP)) continue;
                ++top;
                if (std::string(file) == "data/models/floor/grass.mdl") {
                    // The tile's top lies at height 2, so its depth is the screen row
                    // 2 pixels below, counted from the footprint's origin corner
                    // (20 pixels above the image's bottom).
                    const double ground = static_cast<int32_t>(word & Model::DEPTH_MASK) / 2097152.0;
                    const double expected = y + 0.5 + 20 - colour->height + 2;
                    EXPECT_NEAR(ground, expected, 1.5) << file << " (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_GT(drawn, 100) << file;
        EXPECT_GT(top, 0) << file;
    }
}

}  // namespace
