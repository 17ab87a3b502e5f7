/*
 * Checks how a material reads its colour line, keeps its colour opaque, places its texture name
 * below the mesh folder and loads textures through a shared cache. The fixture starts a display
 * and empties the texture cache before and after each test, so bitmaps cached by one test never
 * reach another. It also writes an 8x4 PNG of one colour into a temporary folder. The tests then
 * check sharing by path, the mip chain, the uncounted reference after the cache is refilled, a
 * single error for an unreadable file, and when a set texture wins over the cache.
 */
#include "kestavel/threedee/Material.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "tools/Exception.h"

using zun::image::Bitmap;
using zun::kestavel::threedee::Material;

namespace {

class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        Material::resetTextureCacheForTests();
    }
    void TearDown() override { Material::resetTextureCacheForTests(); }

    testsupport::TempDir dir;
    std::string folder = dir.path() + "/";
    // Thirty-two pixels fill the 8x4 image, all of one colour, so any pixel read back must match
    // it.
    std::string texturePath = dir.write("stone.png", testsupport::PngWriter::rgb(8, 4, std::vector<uint32_t>(32, 0xFF336699u), false));
};

TEST_F(MaterialTest, AMaterialLineGivesAnOpaqueColourAndTheTexturePathBelowTheMeshFolder) {
    std::shared_ptr<Material> orange = Material::parseMaterial("FF8000", "meshes/");
    EXPECT_EQ(orange->getDiffuse(), 0xFFFF8000u);
    EXPECT_TRUE(orange->getTextureName().empty());

    // Leading blanks are skipped, a tab separates the texture name, and any word after the name is
    // ignored.
    std::shared_ptr<Material> grey = Material::parseMaterial("  808080\tskin.png extra", "meshes/");
    EXPECT_EQ(grey->getDiffuse(), 0xFF808080u);
    EXPECT_EQ(grey->getTextureName(), "meshes/skin.png");

    EXPECT_EQ(Material(0x00123456u).getDiffuse(), 0xFF123456u);  // always opaque

    // Empty and blank lines, a non-hex digit and a nine-digit value too wide for 32 bits all
    // throw.
    for (const char* line : {"", "   ", "GG0000", "1FFFFFFFF"}) {
        EXPECT_THROW(Material::parseMaterial(line, "meshes/"), zun::tools::NumberFormatException) << line;
    }
}

TEST_F(MaterialTest, MaterialsNamingOnePathShareOneTextureReadOnceWithItsMipChain) {
    std::shared_ptr<Material> first = Material::parseMaterial("FFFFFF stone.png", folder);
    std::shared_ptr<Material> second = Material::parseMaterial("000000 stone.png", folder);

    std::shared_ptr<Bitmap> texture = second->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(first->getTexture(), texture);
    EXPECT_EQ(texture->width, 8);
    EXPECT_EQ(texture->lastMipMapIndex, 2);  // 8x4, 4x2, 2x2
    ASSERT_EQ(texture->mipMaps.size(), 3u);
    // Level 0 of the chain is the bitmap itself, not a copy.
    EXPECT_EQ(texture->mipMaps[0], texture.get());
    // Only the colour bits are compared, leaving alpha out.
    EXPECT_EQ(texture->getPixel(3, 2) & 0xFFFFFFu, 0x336699u);

    // The drawing's uncounted reference is the cache's bitmap, also once the cache was emptied and read again.
    EXPECT_EQ(first->textureRef(), texture.get());
    Material::resetTextureCacheForTests();
    std::shared_ptr<Bitmap> again = second->getTexture();
    ASSERT_NE(again, nullptr);
    // Emptying the cache makes the next request read the file into a new bitmap.
    EXPECT_NE(again, texture);
    EXPECT_EQ(first->textureRef(), again.get());
}

TEST_F(MaterialTest, TextureOfAMaterialWithoutNameOrWithAnUnreadableFile) {
    EXPECT_EQ(Material(0xFF000000u).getTexture(), nullptr);

    Material broken(0xFF000000u, folder + "missing.png");
    {
        testsupport::LogCapture log;
        EXPECT_EQ(broken.getTexture(), nullptr);
        // The first failed read logs an error and yields no texture.
        EXPECT_NE(log.lines().find("ERROR"), std::string::npos);
    }
    // The file is not tried again: no second error line per draw.
    testsupport::LogCapture log;
    EXPECT_EQ(broken.getTexture(), nullptr);
    EXPECT_EQ(broken.textureRef(), nullptr);
    EXPECT_EQ(log.lines(), "");
}

TEST_F(MaterialTest, ASetTextureComesBeforeTheCacheButOnlyWhenTheMaterialNamesOne) {
    auto own = std::make_shared<Bitmap>(2, 2, Bitmap::TRANS_OPAQUE);
    Material named(0xFF000000u, texturePath);
    named.setTexture(own);
    EXPECT_EQ(named.getTexture(), own);
    EXPECT_EQ(named.textureRef(), own.get());

    // Without a texture name, the set bitmap is ignored by both getters.
    Material unnamed(0xFF000000u);
    unnamed.setTexture(own);
    EXPECT_EQ(unnamed.getTexture(), nullptr);
    EXPECT_EQ(unnamed.textureRef(), nullptr);
}

}  // namespace
