// The sample character from the generator, read, posed, skinned with its
// helmet and drawn at a fixed pose: its pixels must not change unnoticed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "SampleTheme.h"
#include "IsometricView.h"
#include "core/math/TileView.h"
#include "kestavel/threedee/MeshReader.h"
#include "image/Bitmap.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "sdl/SDLWrapper.h"
#include "support/SDLSupport.h"

using quilmar::core::anim::Animation;
using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;
using zun::kestavel::threedee::Mesh;
using zun::kestavel::threedee::MeshReader;
using zun::kestavel::threedee::Skeleton;
using zun::kestavel::threedee::ThreeDeeFrameBuffer;

using testsupport::ISOMETRIC_VIEW;

namespace {


// The body mesh and the helmet mesh that is fitted to it.
struct Figure {
    std::shared_ptr<Mesh> body;
    std::shared_ptr<Mesh> helmet;
};

// Both meshes are read from the sample data; only the body gets animation names.
Figure readCharacter() {
    const std::string models = testsupport::sampleRoot().path() + "/data/models/";
    MeshReader::AnimationNames names;
    names[Animation::IDLE] = "human_idle.anim";
    names[Animation::WALK] = "human_walk.anim";
    return {MeshReader::read(models + "characters/human/", "human.mesh", names),
            MeshReader::read(models + "items/helmet/", "helmet.mesh", {})};
}

// CRC-32 of the visible rows of a surface.
uLong checksum(const SDL_Surface* s, uLong crc) {
    // Only w * 4 bytes of each row are hashed, so the padding up to pitch cannot change the sum.
    // The CRC passed in is continued, which lets two surfaces chain into one value.
    for (int y = 0; y < s->h; ++y) {
        crc = crc32(crc, static_cast<const Bytef*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    static_cast<uInt>(s->w * 4));
    }
    return crc;
}

// Textures read by a test go with it.
class CharacterRenderTest : public ::testing::Test {
protected:
    // Textures read by a test are cleared from the cache after it.
    void TearDown() override { zun::kestavel::threedee::Material::resetTextureCacheForTests(); }
};

// Pixels of a depth surface that something was drawn into.
int covered(const SDL_Surface* s) {
    int count = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        // 0x84000000 is the value the tests clear depth to, so any other value counts as drawn.
        for (int x = 0; x < s->w; ++x) count += row[x] != 0x84000000u;
    }
    return count;
}

TEST_F(CharacterRenderTest, SampleCharacterReadsWithItsSkeletonAndAnimations) {
    testsupport::LogCapture log;
    Figure c = readCharacter();
    EXPECT_FALSE(log.contains("ERROR")) << log.lines();
    ASSERT_TRUE(c.body->hasSkeleton());
    ASSERT_EQ(c.body->getModels().size(), 1u);
    EXPECT_EQ(c.body->getModels()[0]->getPolygons().size(), 2156u);
    EXPECT_EQ(c.body->getSkeleton()->getBones().size(), 12u);
    EXPECT_EQ(c.body->getSkeleton()->getAnimLength(Animation::WALK), 16);
    EXPECT_EQ(c.body->getSkeleton()->getAnimLength(Animation::IDLE), 12);
    ASSERT_EQ(c.helmet->getModels().size(), 2u);
    EXPECT_TRUE(c.helmet->getModels()[1]->isTwoSided());
    // The helmet was made for a figure nine tenths the size: it grows to the body.
    EXPECT_NEAR(c.helmet->getSkeleton()->calcFitFactor(*c.body->getSkeleton()), 1.0f / 0.9f, 1e-5f);
}

TEST_F(CharacterRenderTest, SampleCharacterAtAFixedPoseDrawsTheSamePixels) {
    ASSERT_TRUE(testsupport::startDisplay());
    Figure c = readCharacter();
    Skeleton& skeleton = *c.body->getSkeleton();
    skeleton.setAnimation(Animation::WALK, 3, 0.6f);
    c.body->skin(skeleton, 1.0f);
    // The helmet is skinned on the body's posed skeleton, scaled by its fit factor.
    c.helmet->skin(skeleton, c.helmet->getSkeleton()->calcFitFactor(skeleton));

    // The phong map for the view is computed before anything is drawn.
    ThreeDeeFrameBuffer::calcPhongMap(ISOMETRIC_VIEW);
    TileView tile(ISOMETRIC_VIEW, 80.0f, 1.0f);
    ThreeDeeFrameBuffer colour(192, 192, 32);
    ThreeDeeFrameBuffer depth(192, 192, 32);
    colour.clear(0xFF000000u);
    // Colour starts opaque black, and depth starts at the empty value that covered() skips.
    depth.clear(0x84000000u);
    c.body->draw(colour, depth, tile, 96, 176, 100, false, ThreeDeeFrameBuffer::NO_MASK, nullptr);
    // Body and helmet go into the same buffers at the same spot, so the helmet's depth is tested
    // against the body's.
    c.helmet->draw(colour, depth, tile, 96, 176, 100, true, ThreeDeeFrameBuffer::NO_MASK, nullptr);

    // The figure covers a good part of the plane, and its pixels are the same as ever.
    EXPECT_GT(covered(depth.sdlSurfacePtr), 3000);
    // Colour is hashed first and depth continues the same CRC, so a change in either buffer
    // changes the one value.
    const uLong crc = checksum(depth.sdlSurfacePtr, checksum(colour.sdlSurfacePtr, crc32(0, nullptr, 0)));
    // On a mismatch the new CRC is printed in hex.
    EXPECT_EQ(crc, 0xb6322b8u) << std::hex << crc;
}

TEST_F(CharacterRenderTest, SampleCharacterDrawsIntoAnItemsPictureBuffers) {
    ASSERT_TRUE(testsupport::startDisplay());
    Figure c = readCharacter();
    Skeleton& skeleton = *c.body->getSkeleton();
    skeleton.setAnimation(Animation::IDLE, 5, -0.4f);
    c.body->skin(skeleton, 1.0f);
    c.helmet->skin(skeleton, c.helmet->getSkeleton()->calcFitFactor(skeleton));

    ThreeDeeFrameBuffer::calcPhongMap(ISOMETRIC_VIEW);
    TileView tile(ISOMETRIC_VIEW, 80.0f, 1.0f);
    using quilmar::sdl::SDLWrapper;
    zun::image::Bitmap colour("colour", SDLWrapper::createSurface32(160, 192, false));
    zun::image::Bitmap depth("depth", SDLWrapper::createSurface32(160, 192, false));
    colour.fill(160, 192, 0);
    depth.fill(160, 192, 0x84000000u);
    // Here the body draws into Bitmap surfaces with NO_MASK, while the helmet passes a mask value
    // of 0xFFD05050u instead.
    c.body->draw(colour, depth, tile, 80, 176, 100, ThreeDeeFrameBuffer::NO_MASK, nullptr);
    c.helmet->draw(colour, depth, tile, 80, 176, 100, 0xFFD05050u, nullptr);
    // The 160-wide plane is smaller, so the coverage floor is 2500.
    EXPECT_GT(covered(depth.sdlImagePtr), 2500);
    const uLong crc = checksum(depth.sdlImagePtr, checksum(colour.sdlImagePtr, crc32(0, nullptr, 0)));
    EXPECT_EQ(crc, 0xa64d0d7u) << std::hex << crc;
    // Both bitmaps are unloaded before the test ends.
    colour.unload();
    depth.unload();
}

}  // namespace
