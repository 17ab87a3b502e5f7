/*
 * Tests Model, starting with its depth word layout and the mapping from a file path to its root
 * folder. It then checks how model description files are parsed into footprint, collision stacks,
 * frames, delays and map names, and that parse failures stop reading but keep what was already
 * read. Further tests cover the model cache keyed by path and modification time, lazy loading and
 * byte counting of run-length maps, trimming by frame age and by cache policy, and the fallback
 * when a frame has no occlusion data. The rest covers saving and reading back, the portable RLE
 * readers, and turning source images into depth words and maps. The ModelFileTest fixture gives
 * each test a scratch folder and resets Model's static state, the frame counter and the INI
 * settings.
 */
#include "kestavel/Model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/TileStack.h"
#include "core/math/Matrix.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "image/NormalMap.h"
#include "image/RLEImage.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/OcclusionData.h"
#include "kestavel/threedee/Mesh.h"
#include "core/anim/Animation.h"
#include "kestavel/ScreenBuffer.h"
#include "support/Capture.h"
#include "support/Files.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "tools/INIParser.h"

using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;
using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Model;
using zun::kestavel::OcclusionData;
using zun::kestavel::ScreenBuffer;

namespace {

// Checks how a 32-bit depth word is packed. NO_NORMAL is the packed vector (1, 1, 0), and the
// fixed-point z shift equals the depth shift plus the bits of FIXED_Z_FACTOR.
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

// getRootParent returns the first folder below data/models, even when the file is nested deeper. A
// file placed directly in that folder yields its own name, and a path with no models folder yields
// an empty string.
TEST(ModelTest, RootParentIsTheFirstFolderBelowTheModels) {
    struct Case {
        const char* file;
        const char* parent;
    };
    for (const Case& c : {Case{"data/models/chest.mdl", "chest.mdl"}, Case{"data/models/trees/oak.mdl", "trees"},
                          Case{"data/models/trees/old/oak.mdl", "trees"}, Case{"/x/data/models/a/b.mdl", "a"},
                          Case{"elsewhere/b.mdl", ""}})
        EXPECT_EQ(Model::getRootParent(c.file), c.parent) << c.file;
}

// A scratch model folder; the cache and counters start empty and the frame clock at 0.
class ModelFileTest : public ::testing::Test {
protected:
    // The static cache, byte counter and frame counter are shared by every model, so each test
    // starts from a known state.
    ModelFileTest() {
        Model::resetForTests();
        ScreenBuffer::frameCnt = 0;
    }
    // The INI settings are reset too, because one test changes cache.models and later tests must
    // not see that value.
    ~ModelFileTest() override {
        Model::resetForTests();
        ScreenBuffer::frameCnt = 0;
        zun::tools::INIParser::resetForTests();
    }

    // Returns the full path of the written file, which the tests then pass to loadModel and
    // compare with getName.
    std::string write(const std::string& name, const std::string& text) const { return dir.write(name, text); }

    // An RLE image file of w x h pixels; pixel (x, y) is drawn where drawn(x, y)
    // holds, with colour word colour (or depth word depth for a depth map).
    template <typename Drawn>
    void writeMap(const std::string& name, int w, int h, Drawn drawn, uint32_t word, bool isDepth) const {
        // Builds the pixels row by row. Undrawn pixels get NO_DEPTH in a depth map, the same value
        // passed to doRLE below, and 0 in a colour map.
        auto pixels = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                (*pixels)[static_cast<size_t>(y * w + x)] =
                    drawn(x, y) ? word : (isDepth ? Model::NO_DEPTH : 0u);
        Bitmap bitmap(name, w, h, pixels, Bitmap::TRANS_ALPHA);
        testsupport::LogCapture quiet;
        if (isDepth)
            bitmap.doRLE(Model::DEPTH_MASK, Model::NO_DEPTH);
        else
            bitmap.doRLE();
        // ASSERT inside a void helper only returns from the helper, so the calling test carries on
        // after a write failure.
        ASSERT_TRUE(bitmap.writeRLE(dir.path() + "/" + name));
    }

    // A one-frame sprite "name": a 20 x 10 image whose left half is drawn, with
    // occlusion data; colourWidth lets the colour map differ from the depth map.
    std::string writeSprite(const std::string& name, int colourWidth = 20, bool withOcclusion = true) const {
        auto left = [](int x, int) { return x < 10; };
        writeMap(name + ".rle", colourWidth, 10, left, 0xFF336699u, false);
        // The depth map is always 20 pixels wide, so any other colourWidth makes the colour and
        // depth maps a mismatched pair.
        writeMap(name + "_dep.rle", 20, 10, left, 0x00400000u | Model::NO_NORMAL(), true);
        // The occlusion bytes contain zero bytes, so the string is built with an explicit length
        // of 8 rather than from a C string.
        if (withOcclusion) write(name + ".occ", std::string("\0\2\0\1\x7F\xFF\x7F\xFF", 8));
        // Of the names in this file, only diffuseRLE, depthRLE and occData_0 point at files
        // written here. The remaining names refer to files that do not exist.
        return write(name + ".mdl", "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n}\n"
                                    "Animation\n{\n frames = 1\n delays = 100\n}\nGraphics\n{\n thumb = 'none.png'\n"
                                    " diffuse = 'a.png'\n normals = 'a_nrm.png'\n depth = 'a_dep.png'\n"
                                    " shadow = 'a_shd.png'\n diffuseRLE = '" +
                                        name + ".rle'\n depthRLE = '" + name +
                                        "_dep.rle'\n alphaRLE = 'none_alpha.rle'\n"
                                        " alphaDepthRLE = 'none_dep_alpha.rle'\n shadowRLE = ''\n occData_0 = '" +
                                        name + ".occ'\n}\n");
    }

    testsupport::TempDir dir;
};

// Covers the section names WalkAnimation and SpriteGraphics, a skipped Other section, and tabs or
// spaces between list items. The test requires no ERROR in the log.
TEST_F(ModelFileTest, ReadsFootprintFramesAndNames) {
    write("m.occ", std::string("\0\1\0\1\x7F\xFF", 6));
    write("m1.occ", std::string("\0\1\0\1\x7F\xFF", 6));
    const std::string file =
        write("m.mdl",
              "# a model\nCollisionData\n{\n width = 2\n depth = 2\n shadowWidth = 3\n shadowDepth = 4\n"
              " stack0x0 = 0,10,20 20,0,0\t20,5,5\n stack1x1 = -5,1,2\n}\n"
              "WalkAnimation\n{\n frames = 2\n delays = 100\t200 300\n walkTimeScale = 1.5\n}\n"
              "SpriteGraphics\n{\n thumb = 'm.png'\n"
              " diffuse = 'sub/a.png'x'sub\\b.png'\n normals = 'n0' 'n1'\n depth = 'd0' 'd1'\n shadow = 's0'\n"
              " diffuseRLE = 'c0.rle' 'c1.rle'\n depthRLE = 'z0.rle' 'z1.rle'\n alphaRLE = 'a0.rle' 'a1.rle'\n"
              " alphaDepthRLE = 'y0.rle' 'y1.rle'\n occData_0 = 'm.occ'\n occData_1 = 'm1.occ'\n}\nOther\n{\n x = 1\n}\n");
    testsupport::LogCapture log;
    auto model = Model::loadModel(file);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->getName(), file);
    EXPECT_EQ(model->getPath(), dir.path() + "/");
    EXPECT_EQ(model->getWidth(), 2);
    EXPECT_EQ(model->getDepth(), 2);
    EXPECT_EQ(model->getShadowWidth(), 3);
    EXPECT_EQ(model->getShadowDepth(), 4);
    // stack0x0 holds three entries. The middle one, 20,0,0, has height 0 and is dropped.
    auto column = model->getCollisionData(0, 0);
    ASSERT_TRUE(column);
    ASSERT_EQ(column->size(), 2);  // the entry of height 0 is left out
    // The three numbers of each stack entry read as y, avgHeight and height.
    EXPECT_EQ(column->elementAt(0)->toString(), "y: 0, avgHeight: 10, height: 20");
    EXPECT_EQ(column->elementAt(1)->toString(), "y: 20, avgHeight: 5, height: 5");
    // A column with no stack key exists but is empty. A column outside the 2 x 2 footprint returns
    // null.
    EXPECT_EQ(model->getCollisionData(1, 0)->size(), 0);
    EXPECT_EQ(model->getCollisionData(1, 1)->size(), 1);
    EXPECT_FALSE(model->getCollisionData(2, 0));
    // The height is the largest y plus height over all entries: 0+20 = 20 and 20+5 = 25 in column
    // (0, 0), and -5+2 = -3 in column (1, 1), so the result is 25.
    EXPECT_EQ(model->getHeight(), 25);
    EXPECT_EQ(model->getNumberOfFrames(), 2);
    // Three delays are given for two frames; the third is ignored and nothing is logged as an
    // error.
    EXPECT_EQ(model->getDelay(0), 100);
    EXPECT_EQ(model->getDelay(1), 200);
    EXPECT_FLOAT_EQ(model->getWalkTimeScale(), 1.5f);
    EXPECT_FALSE(model->is3D());
    // Names between quote pairs whatever separates them; both separators alike.
    EXPECT_EQ(model->getDiffuseMapName(0), dir.path() + "/sub/a.png");
    EXPECT_EQ(model->getDiffuseMapName(1), dir.path() + "/sub/b.png");
    // shadow lists one name for two frames, so frame 1 falls back to the model's folder alone.
    EXPECT_EQ(model->getShadowMapName(1), dir.path() + "/");
    // RLE names come back exactly as written, while the image names above are prefixed with the
    // model's folder.
    EXPECT_EQ(model->getDiffuseRLEName(1), "c1.rle");
    EXPECT_EQ(model->getAlphaDepthRLEName(0), "y0.rle");
    EXPECT_EQ(model->getShadowRLEName(0), "");
    ASSERT_TRUE(model->getOcclusionData(1));
    // The file has no occData_alpha keys, so the model reports no alpha occlusion data.
    EXPECT_FALSE(model->hasAlphaOcclusionData());
    EXPECT_FALSE(model->getThumbNail(Model::NORMAL_THUMBNAIL));
    // A missing thumbnail gives null plus a WARNING with its full path, not an ERROR.
    EXPECT_TRUE(log.contains("WARNING: thumbnail missing: " + dir.path() + "/m.png"));
    EXPECT_FALSE(log.contains("ERROR"));
}

// Three-dimensional models name a mesh and per-kind animation files instead of sprite maps.
TEST_F(ModelFileTest, EmptyFootprintAndThreeDeeModel) {
    const std::string file = write(
        "hero.mdl",
        "CollisionData\n{\n width = 3\n depth = 2\n shadowWidth = 3\n shadowDepth = 2\n}\nAnimation\n{\n frames = 1\n"
        " delays = 0\n}\nGraphics\n{\n thumb = 'hero.png'\n 3DModel = 'hero.drd'\n 3DModel_walk = 'hero_1.dra'\n"
        " 3DModel_spell = 'hero_10.dra'\n}\n");
    testsupport::LogCapture log;
    auto model = Model::loadModel(file);
    ASSERT_TRUE(model);
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(model->getCollisionData(x, z)->size(), 0);
    // With no stack entries at all, the height stays at the smallest int32_t value.
    EXPECT_EQ(model->getHeight(), std::numeric_limits<int32_t>::min());
    EXPECT_TRUE(model->is3D());
    EXPECT_EQ(model->getMeshName(), "hero.drd");
    // Animation names fill an array of ANIMATION_KINDS slots: walk lands at index 1, spell at
    // index 10, and every other slot stays empty.
    std::array<std::string, Model::ANIMATION_KINDS> anims{};
    anims[1] = "hero_1.dra";
    anims[10] = "hero_10.dra";
    EXPECT_EQ(model->getMeshAnimNames(), anims);
    EXPECT_FALSE(model->getOcclusionData(0));
    EXPECT_FALSE(model->getDiffuseMap(0));
}

// The mesh and animation files are found next to the model file.
TEST_F(ModelFileTest, ThreeDeeModelsReadTheirMeshOnceFromTheirFolder) {
    const std::string file = write(
        "knight.mdl",
        "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n}\nAnimation\n{\n"
        " frames = 1\n delays = 0\n}\nGraphics\n{\n thumb = 'k.png'\n 3DModel = 'knight.mesh'\n"
        " 3DModel_walk = 'knight_walk.anim'\n 3DModel_die = 'missing.anim'\n}\n");
    write("knight.mesh",
          "Materials\nnumberOfMaterials = 1\nFF8000\nHeader\nbBox = 0 0 0 1 1 1\nBones\nnumberOfBones = 1\n0, -1, 0 0 0 0 0 0\n"
          "Vertices\nnumberOfVertices = 3\n1 0 0 0 0\n1 1 0 0 0\n1 0 1 0 0\n"
          "Model\nsmoothingLimit = 0\nnumberOfFaces = 1\ntwoSided = false\n0 0 1 2\n");
    write("knight_walk.anim", "Header\nfps = 12\nBones\nnumberOfBones = 1\n-1, 1, 0 0 0 0 0 0\n"
                              "Frame\nbBox = 0 0 0 1 1 1\n5\n");
    testsupport::LogCapture log;
    auto model = Model::loadModel(file);
    ASSERT_TRUE(model);
    auto mesh = model->getMesh();
    ASSERT_TRUE(mesh);
    // The second call returns the same mesh object, so the file is read only once.
    EXPECT_EQ(model->getMesh(), mesh);
    EXPECT_EQ(mesh->getVertices().size(), 3u);
    EXPECT_TRUE(model->hasAnimation(quilmar::core::anim::Animation::WALK));
    // A kind counts as present only when its file was read: walk has a file, while die names a
    // file that does not exist.
    EXPECT_FALSE(model->hasAnimation(quilmar::core::anim::Animation::DIE));

    // A sprite model has no mesh.
    const std::string sprite = write(
        "box.mdl", "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n}\n");
    auto box = Model::loadModel(sprite);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->getMesh());
    EXPECT_FALSE(box->hasAnimation(quilmar::core::anim::Animation::IDLE));
}

// Each case breaks the file at a different point. loadModel still returns a model, logs the parse
// exception and keeps the frames read before the break.
TEST_F(ModelFileTest, FailuresEndTheFileAndKeepWhatWasRead) {
    struct Case {
        const char* what;
        std::string text;
        int frames;
    };
    const std::string collision = "CollisionData\n{\n width = 2\n depth = 1\n shadowWidth = 2\n shadowDepth = 1\n";
    for (const Case& c : {
             // The second stack entry has only two numbers.
             Case{"short stack entry", collision + " stack0x0 = 0,1,2 5,6\n}\n", 0},
             Case{"stack number", collision + " stack1x0 = 0,1,x\n}\n", 0},
             Case{"fewer delays", collision + "}\nAnimation\n{\n frames = 3\n delays = 1 2\n}\n", 0},
             Case{"negative frames", collision + "}\nAnimation\n{\n frames = -1\n delays = 1\n}\n", 0},
             Case{"more names than frames",
                  collision + "}\nAnimation\n{\n frames = 1\n delays = 1\n}\nGraphics\n{\n thumb = 't'\n"
                              " diffuse = 'a' 'b'\n}\n",
                  1},
             Case{"missing occlusion key",
                  collision + "}\nAnimation\n{\n frames = 1\n delays = 1\n}\nGraphics\n{\n thumb = 't'\n"
                              " diffuse = 'a'\n normals = ''\n depth = ''\n shadow = ''\n diffuseRLE = ''\n"
                              " depthRLE = ''\n alphaRLE = ''\n alphaDepthRLE = ''\n}\n",
                  1},
         }) {
        Model::resetForTests();
        testsupport::LogCapture log;
        auto model = Model::loadModel(write("bad.mdl", c.text));
        ASSERT_TRUE(model) << c.what;
        EXPECT_TRUE(log.contains("Exception while parsing")) << c.what;
        EXPECT_EQ(model->getNumberOfFrames(), c.frames) << c.what;
        // The columns were made before any stack was read.
        EXPECT_TRUE(model->getCollisionData(0, 0)) << c.what;
        EXPECT_TRUE(model->getCollisionData(1, 0)) << c.what;
        // No case gets as far as loading a map.
        EXPECT_FALSE(model->getDiffuseMap(0)) << c.what;
    }
    // A stack or a frame count beyond the caps ends the file with its ERROR line;
    // at the caps the file loads (the whole stack in one growth of the column).
    auto repeated = [](const std::string& item, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += item;
        return out;
    };
    struct Capped {
        const char* what;
        std::string text;
        const char* error;
        int frames;
        int stackSize;
    };
    for (const Capped& c : {
             // 1025 entries exceed MAX_STACK_ENTRIES by one. The ERROR line names the key and the
             // count, and the column stays empty.
             Capped{"stack over the cap", collision + " stack1x0 =" + repeated(" 1,2,3", 1025) + "\n}\n",
                    "': stack1x0 has 1025 entries, more than 1024", 0, 0},
             Capped{"stack at the cap", collision + " stack1x0 =" + repeated(" 1,2,3", 1024) + "\n}\n", nullptr, 0,
                    1024},
             Capped{"frames over the cap",
                    collision + "}\nAnimation\n{\n frames = 4097\n delays =" + repeated(" 7", 4097) + "\n}\n",
                    "': 4097 frames, more than 4096", 0, 0},
             Capped{"frames at the cap",
                    collision + "}\nAnimation\n{\n frames = 4096\n delays =" + repeated(" 7", 4096) + "\n}\n",
                    nullptr, 4096, 0},
         }) {
        Model::resetForTests();
        testsupport::LogCapture log;
        auto model = Model::loadModel(write("capped.mdl", c.text));
        ASSERT_TRUE(model) << c.what;
        EXPECT_EQ(model->getNumberOfFrames(), c.frames) << c.what;
        EXPECT_EQ(model->getCollisionData(1, 0)->size(), c.stackSize) << c.what;
        if (c.error) {
            EXPECT_TRUE(log.contains(c.error)) << c.what << "\n" << log.lines();
            EXPECT_TRUE(log.contains("Exception while parsing")) << c.what;
        } else {
            EXPECT_FALSE(log.contains("ERROR")) << c.what;
            EXPECT_FALSE(log.contains("oldCapacity")) << c.what;
        }
    }
    EXPECT_EQ(Model::MAX_STACK_ENTRIES, 1024);
    EXPECT_EQ(Model::MAX_FRAMES, 4096);

    testsupport::LogCapture log;
    // A 65536 by 65536 footprint is not built: the model loads with width 0 and no column at (0,
    // 0).
    auto huge = Model::loadModel(
        write("huge.mdl", "CollisionData\n{\n width = 65536\n depth = 65536\n shadowWidth = 1\n shadowDepth = 1\n}\n"));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->getWidth(), 0);
    EXPECT_FALSE(huge->getCollisionData(0, 0));
}

TEST_F(ModelFileTest, CacheKeepsOneModelPerPathAndModificationTime) {
    testsupport::LogCapture log;
    // A missing file logs an ERROR naming the call and the path, returns null and adds nothing to
    // the cache.
    EXPECT_FALSE(Model::loadModel(dir.path() + "/missing.mdl"));
    EXPECT_TRUE(log.contains("ERROR: zun.kestavel.Model.loadModel(" + dir.path() + "/missing.mdl) : file not found"));
    EXPECT_TRUE(Model::MODEL_CACHE().empty());

    const std::string file = writeSprite("box");
    auto first = Model::loadModel(file);
    ASSERT_TRUE(first);
    // A second load of an unchanged file returns the cached object.
    EXPECT_EQ(Model::loadModel(file), first);
    // Moving the modification time 5 seconds forward makes the next load parse the file again and
    // replace the cache entry for that path.
    auto later = std::filesystem::last_write_time(file) + std::chrono::seconds(5);
    std::filesystem::last_write_time(file, later);
    auto second = Model::loadModel(file);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(Model::MODEL_CACHE().at(file), second);
    EXPECT_EQ(first->getNumberOfFrames(), 1);  // the old object stays usable with its holders
}

// Map bytes are counted both per model and in the static sizeRLE total.
TEST_F(ModelFileTest, MapsLoadOnceAndCountTheirBytes) {
    auto model = Model::loadModel(writeSprite("box"));
    ASSERT_TRUE(model);
    // Nothing is loaded by the parse; the transparency tests see no maps.
    EXPECT_FALSE(model->areMapsLoaded());
    // Before the maps load, the transparency query reads 0 and counts the pixel as transparent.
    EXPECT_EQ(model->getTransparency(0, 2, 2), 0);
    EXPECT_TRUE(model->isTransparent(0, 2, 2, 128));
    testsupport::LogCapture log;
    // A map request records the current frame counter as the model's last frame; trimming later
    // judges age by this value.
    ScreenBuffer::frameCnt = 7;
    auto diffuse = model->getDiffuseMap(0);
    ASSERT_TRUE(diffuse);
    EXPECT_EQ(model->getLastFrame(), 7);
    ASSERT_TRUE(model->getDepthMap(0));
    // Only the diffuse and depth RLE files exist, so their two sizes make up the whole count.
    const int64_t bytes = diffuse->getSize() + model->getDepthMap(0)->getSize();
    EXPECT_EQ(model->getMapsSize(), bytes);
    EXPECT_EQ(Model::sizeRLE, bytes);
    // Frames without alpha or floor shadow files answer null without a word.
    EXPECT_FALSE(model->getAlphaMap(0));
    EXPECT_FALSE(model->getAlphaDepthMap(0));
    EXPECT_FALSE(model->getFloorShadowMap(0));
    EXPECT_FALSE(log.contains("ERROR"));
    EXPECT_FALSE(log.contains("WARNING"));
    EXPECT_EQ(model->getDiffuseMap(0), diffuse);  // no second load
    EXPECT_EQ(Model::sizeRLE, bytes);
    // Frame indices outside 0 to frames-1 give null, whether too high or negative.
    EXPECT_FALSE(model->getDiffuseMap(1));
    EXPECT_FALSE(model->getDiffuseMap(-1));
    // Now the maps are in memory.
    EXPECT_EQ(model->getTransparency(0, 2, 2), 255);
    EXPECT_FALSE(model->isTransparent(0, 2, 2, 128));
    // Pixel (15, 2) lies in the undrawn right half, so its alpha is 0.
    EXPECT_EQ(model->getTransparency(0, 15, 2), 0);
    EXPECT_TRUE(model->isTransparent(0, 15, 2, 1));
    // The average colour is the one colour used for the drawn half.
    EXPECT_EQ(model->getAvgColor(), 0xFF336699u);
}

TEST_F(ModelFileTest, TrimmingUnloadsModelsNotDrawnForAThousandFrames) {
    // Sets a small model budget before resetting the Model statics, so that loading more than one
    // model exceeds it.
    zun::tools::INIParser::setValue("cache.models", "1");
    Model::resetForTests();
    auto old = Model::loadModel(writeSprite("old"));
    auto recent = Model::loadModel(writeSprite("recent"));
    ASSERT_TRUE(old && recent);
    ASSERT_TRUE(old->getDiffuseMap(0));
    const int64_t oldBytes = Model::sizeRLE;
    // old was last drawn at frame 0. recent is drawn at frame 1000.
    ScreenBuffer::frameCnt = 1000;
    ASSERT_TRUE(recent->getDiffuseMap(0));
    // Every model was asked for within 1000 frames: the pass frees nothing and
    // the new model is still loaded although the budget stays exceeded.
    ASSERT_TRUE(Model::loadModel(writeSprite("third")));
    EXPECT_TRUE(old->areMapsLoaded());
    EXPECT_TRUE(recent->areMapsLoaded());
    // At frame 1001, old was last asked for 1001 frames ago and becomes due for unloading on the
    // next load.
    ScreenBuffer::frameCnt = 1001;
    const int64_t before = Model::sizeRLE;
    // Keeps a handle to old's diffuse map so the test can see its native image freed after
    // trimming.
    auto diffuse = old->getLoadedMaps(0).diffuse;
    ASSERT_TRUE(diffuse);
    ASSERT_TRUE(Model::loadModel(writeSprite("fourth")));
    EXPECT_FALSE(old->areMapsLoaded());
    EXPECT_TRUE(recent->areMapsLoaded());
    // The total drops by exactly old's bytes, and recent's maps stay loaded.
    EXPECT_EQ(Model::sizeRLE, before - oldBytes);
    EXPECT_EQ(old->getMapsSize(), 0);
    EXPECT_FALSE(old->getLoadedMaps(0).diffuse);
    EXPECT_FALSE(old->getLoadedMaps(0).depth);
    EXPECT_EQ(diffuse->rleImagePtr, nullptr);  // the native image was freed
    // Trimming frees maps but keeps all four models in the cache.
    EXPECT_EQ(Model::MODEL_CACHE().size(), 4u);
    // The next request loads everything again.
    EXPECT_TRUE(old->getDiffuseMap(0));
    EXPECT_EQ(Model::sizeRLE, before);

    // CLEAR empties the cache, sets the byte total to 0 and unloads the maps of models still held
    // by the test.
    Model::setCachePolicy(Model::CLEAR);
    Model::updateCache();
    EXPECT_TRUE(Model::MODEL_CACHE().empty());
    EXPECT_EQ(Model::sizeRLE, 0);
    EXPECT_FALSE(recent->areMapsLoaded());
}

TEST_F(ModelFileTest, UnknownCachePolicyEndsTheProcess) {
    Model::setCachePolicy(7);
    // An unknown policy ends the process with exit code 255. errorsToStandardError sends the
    // message to standard error, where the death test looks for it.
    EXPECT_EXIT((testsupport::errorsToStandardError(), Model::updateCache()), ::testing::ExitedWithCode(255),
                "Model.updateCache\\(\\): Unknown cache policy 7");
}

TEST_F(ModelFileTest, MismatchedColourAndDepthMapsLeaveTheFrameEmpty) {
    // The colour map is 21 pixels wide and the depth map 20, so the pair does not match.
    auto model = Model::loadModel(writeSprite("odd", 21));
    ASSERT_TRUE(model);
    testsupport::LogCapture log;
    EXPECT_FALSE(model->getDiffuseMap(0));
    EXPECT_FALSE(model->getDepthMap(0));
    EXPECT_TRUE(log.contains("are not a pair of the same size and run layout"));
    // Neither map is kept, so nothing is added to the byte total.
    EXPECT_EQ(Model::sizeRLE, 0);
}

TEST_F(ModelFileTest, FrameWithoutOcclusionDataIsDrawnWithTheDepthTest) {
    const std::string file = writeSprite("open", 20, false);
    testsupport::LogCapture log;
    auto model = Model::loadModel(file);
    ASSERT_TRUE(model);
    // A missing occlusion file logs an ERROR naming the file, yet the model still loads.
    EXPECT_TRUE(log.contains("ERROR: Model '" + model->getName() + "' can not be fully loaded: '" + dir.path() +
                             "/open.occ' is missing."));
    EXPECT_FALSE(model->getOcclusionData(0));
    FrameBuffer fb(32, 32, 32, nullptr);
    // Clears the grid to a known state and copies it, so the test can show that checkOcclusion
    // leaves it untouched.
    fb.clearOcclusionData();
    const std::vector<int16_t> grid = fb.occData;
    // Without occlusion data the frame is neither culled nor recorded, and is drawn with the depth
    // read.
    EXPECT_EQ(model->checkOcclusion(0, fb, 0, 0, 0, 0, 0), OcclusionData::DRAW_WITH_ZREAD);
    EXPECT_EQ(fb.occData, grid);
    EXPECT_FALSE(model->isBlockTransparent(0, 0, 0));
    // With its data the same frame is culled where its blocks are empty.
    auto closed = Model::loadModel(writeSprite("closed"));
    // The same sprite with its occlusion file is culled, and block (0, 0, 0) counts as
    // transparent.
    EXPECT_EQ(closed->checkOcclusion(0, fb, 0, 0, 0, 0, 0), OcclusionData::DO_NOT_DRAW);
    EXPECT_TRUE(closed->isBlockTransparent(0, 0, 0));
}

TEST_F(ModelFileTest, SavedModelReadsBack) {
    auto source = Model::loadModel(write("src.mdl", "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n"
                                                    " shadowDepth = 1\n stack0x0 = 0,4,8 8,2,2\n}\n"));
    // The constructor takes footprint 2 x 1 and shadow footprint 3 x 1. The first column shares
    // source's stack, and the second is empty.
    Model model(2, 1, 3, 1, {source->getCollisionData(0, 0), std::make_shared<quilmar::core::TileStack>()});
    model.setName(dir.path() + "/wall.mdl");
    model.setFrames({40, 60});
    Matrix view(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0);
    std::ostringstream text;
    // Per-frame file names come from the model name plus a three-digit frame number, with _nrm,
    // _dep, _shd and _alpha parts as each map needs.
    model.save(text, TileView(view, 80, 1));
    for (const char* line : {"\tstack0x0 = 0,4,8 8,2,2\n", "\tdiffuse = 'wall_000.png' 'wall_001.png'\n",
                             "\tnormals = 'wall_nrm_000.png' 'wall_nrm_001.png'\n",
                             "\talphaDepthRLE = 'wall_dep_000_alpha.rle' 'wall_dep_001_alpha.rle'\n",
                             "\toccData_1 = 'wall_001.occ'\n", "\toccData_alpha_0 = 'wall_000_alpha.occ'\n"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line;
    testsupport::LogCapture log;
    auto back = Model::loadModel(write("wall.mdl", text.str()));
    ASSERT_TRUE(back);
    EXPECT_FALSE(log.contains("Exception"));
    EXPECT_EQ(back->getWidth(), 2);
    EXPECT_EQ(back->getShadowWidth(), 3);
    // The height is 10, the larger of 0+8 and 8+2 from the saved stack.
    EXPECT_EQ(back->getHeight(), 10);
    EXPECT_EQ(back->getCollisionData(0, 0)->size(), 2);
    EXPECT_EQ(back->getDelay(1), 60);
    EXPECT_EQ(back->getDiffuseRLEName(1), "wall_001.rle");
    EXPECT_EQ(back->getShadowRLEName(0), "wall_shd_000.rle");
}

TEST_F(ModelFileTest, PortableReadersDecodeTheSameFiles) {
    // First, while the process holds no native images the child would leave behind.
    const std::string odd = write("odd.rle", std::string("\0\1\0\1\2\0\0\0\0\xFF\0\0", 12));
    // This RLE file's pixel data is not 4-byte aligned, so the portable reader ends the process
    // with exit code 255.
    EXPECT_EXIT((testsupport::errorsToStandardError(), Model::loadRLEMap(std::filesystem::path(odd))),
                ::testing::ExitedWithCode(255), "Model.loadRLEMap failed: RLE pixel data is not 4 byte aligned");
    writeSprite("box");
    // The portable reader must match the native diffuse map pixel for pixel. The third argument,
    // 7, is the value returned for transparent pixels.
    auto plain = Model::loadRLEMap(std::filesystem::path(dir.path() + "/box.rle"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->isRLE);
    auto native = Model::loadModel(dir.path() + "/box.mdl")->getDiffuseMap(0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(plain->getPixel(x, y, 7), native->getPixel(x, y, 7)) << x << "," << y;
    // In a 4 x 3 shadow mask, pixels 1, 2 and 7 are set. The shadow read back is nonzero exactly
    // there.
    std::vector<bool> mask(12, false);
    mask[1] = mask[2] = mask[7] = true;
    ASSERT_TRUE(Bitmap::encodeShadow(mask, 4, 3)->writeShadowRLE(dir.path() + "/s.rle"));
    auto shadow = Model::loadShadowRLEMap(std::filesystem::path(dir.path() + "/s.rle"));
    ASSERT_TRUE(shadow);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(shadow->getPixel(i % 4, i / 4, 0) != 0, mask[i]) << i;


    testsupport::LogCapture log;
    // A missing file gives null without logging anything. A malformed file gives null and logs an
    // ERROR.
    EXPECT_FALSE(Model::loadRLEMap(std::filesystem::path(dir.path() + "/none.rle")));
    EXPECT_EQ(log.lines(), "");
    // One row of width 3 whose only run is too short.
    write("short.rle", std::string("\0\3\0\1\2\0\0\0\0\0\0\0\0\0\0\0\1", 17));
    EXPECT_FALSE(Model::loadRLEMap(std::filesystem::path(dir.path() + "/short.rle")));
    EXPECT_TRUE(log.contains("ERROR"));
}

// The editor's path: source images in PNG files become run-length files next
// to them, which a model file naming them loads as its maps.
TEST_F(ModelFileTest, SourceImageFilesAreWrittenAsMaps) {
    // Columns 0 to 2 are drawn, and column 2 is translucent with alpha 0x80. Column 4 carries
    // shadow index 1 and is otherwise empty.
    const int w = 6, h = 4;
    std::vector<uint32_t> colour(w * h, 0), normal(w * h, 0);
    std::vector<uint8_t> depthIndex(w * h, 255), shadowIndex(w * h, 0);
    std::vector<uint32_t> depthPalette(256, 0), shadowPalette{0u, 0xFF000000u};
    // Depth palette entry i is grey level i at full alpha, and entry 255 stays 0. Drawn pixels use
    // depth index 40+i, the rest use 255.
    for (uint32_t i = 0; i < 255; ++i) depthPalette[i] = 0xFF000000u | i;
    for (int i = 0; i < w * h; ++i) {
        if (i % w < 3) {
            colour[i] = i % w == 2 ? 0x80FF0000u : 0xFF00FF00u;
            normal[i] = 0xFF8080FFu;
            depthIndex[i] = static_cast<uint8_t>(40 + i);
        } else if (i % w == 4) {
            shadowIndex[i] = 1;
        }
    }
    write("src.png", testsupport::PngWriter::rgb(w, h, colour, true));
    write("src_nrm.png", testsupport::PngWriter::rgb(w, h, normal, true));
    write("src_dep.png", testsupport::PngWriter::indexed(w, h, depthPalette, depthIndex));
    write("src_shd.png", testsupport::PngWriter::indexed(w, h, shadowPalette, shadowIndex));
    const std::string file = write(
        "src.mdl", "Animation\n{\n frames = 1\n delays = 0\n}\nCollisionData\n{\n width = 1\n depth = 1\n"
                   " shadowWidth = 1\n shadowDepth = 1\n}\nGraphics\n{\n thumb = 'src.png'\n diffuse = 'src.png'\n"
                   " normals = 'src_nrm.png'\n depth = 'src_dep.png'\n shadow = 'src_shd.png'\n"
                   " diffuseRLE = 'src.rle'\n depthRLE = 'src_dep.rle'\n alphaRLE = 'src_alpha.rle'\n"
                   " alphaDepthRLE = 'src_dep_alpha.rle'\n shadowRLE = 'src_shd.rle'\n occData_0 = 'src_000.occ'\n}\n");
    // No RLE files exist yet; the model file only names them.
    auto editor = Model::loadModel(file);
    ASSERT_TRUE(editor);
    Matrix matrix(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0);
    // The editor's accessors convert the sources when the maps are not in memory.
    auto converted = editor->getAlphaMap(0, TileView(matrix, 80, 1));
    ASSERT_TRUE(converted);
    // The translucent pixel keeps its colour in the alpha map.
    EXPECT_EQ(converted->getPixel(2, 1, 0), 0x80FF0000u);
    // saveRLEMaps returns the bytes it wrote, which must equal the total size of the five files on
    // disk.
    const int64_t written = editor->saveRLEMaps(TileView(matrix, 80, 1));
    // The occlusion data is computed and saved so that the later load finds src_000.occ.
    OcclusionData::calcOcclusionData(*editor);
    editor->saveOcclusionData();
    int64_t onDisk = 0;
    for (const char* name : {"src.rle", "src_dep.rle", "src_alpha.rle", "src_dep_alpha.rle", "src_shd.rle"}) {
        ASSERT_TRUE(std::filesystem::exists(dir.path() + "/" + name)) << name;
        onDisk += static_cast<int64_t>(std::filesystem::file_size(dir.path() + "/" + name));
    }
    EXPECT_EQ(written, onDisk);
    // Empties the cache, so the next load parses the file again and reads the maps from the RLE
    // files just written.
    Model::resetForTests();
    testsupport::LogCapture log;
    auto game = Model::loadModel(file);
    ASSERT_TRUE(game->getDiffuseMap(0));
    EXPECT_EQ(game->getDiffuseMap(0)->getPixel(0, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(game->getAlphaMap(0)->getPixel(2, 1, 0), 0x80FF0000u);
    const auto floorShadow = game->getFloorShadowMap(0);
    ASSERT_TRUE(floorShadow);
    EXPECT_TRUE(game->getOcclusionData(0));
    EXPECT_FALSE(game->isBlockTransparent(0, 0, 0));
    EXPECT_FALSE(log.contains("ERROR"));
    // Unloading frees the floor shadow with the other maps.
    Model::setCachePolicy(Model::CLEAR);
    Model::updateCache();
    EXPECT_FALSE(game->getLoadedMaps(0).floorShadow);
    EXPECT_EQ(floorShadow->rleImagePtr, nullptr);
    // The emptied cache no longer reaches the model's thumbnails: they are freed here.
    for (int32_t i = 0; i < Model::THUMBNAILS; ++i)
        if (auto thumb = game->getThumbNail(i)) thumb->unload();
}

// A flat 2 x 2 source: the depth words follow the projection formula, the
// translucent pixel moves to the alpha maps and the unshadowed floor pixel
// becomes floor shadow.
TEST_F(ModelFileTest, SourceImagesBecomeDepthWordsAndMaps) {
    // A one-tile model with one frame, converted directly without any files.
    Model model(1, 1, 1, 1, {std::make_shared<quilmar::core::TileStack>()});
    model.setName("conv");
    model.setFrames({0});
    Matrix matrix(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0);
    TileView view(matrix, 80, 1);  // U = (40, -20), V = (40, 20)
    // Pixel 0 is opaque, pixel 1 is translucent, pixel 2 is opaque and pixel 3 is fully
    // transparent.
    auto colours = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{
        0xFF112233u, 0x80445566u, 0xFF778899u, 0x00000000u});
    auto palette = std::make_shared<std::vector<uint32_t>>(256, 0u);
    for (uint32_t i = 0; i < 255; ++i) (*palette)[i] = 0xFF000000u | i;
    // Depth indices 60 and 40 give depths for the first two pixels. Pixel 3 uses index 255, whose
    // palette entry is 0.
    auto depthIndices = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{60, 40, 0, 255});
    // Only pixel 0 has a normal, the channel triple 0x80, 0x80, 0xFF. The others get NO_NORMAL in
    // their depth words.
    auto normals = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{
        0xFF8080FFu, 0xFFFF8080u, 0x00000000u, 0x00000000u});
    // Only pixel (1, 1) is marked as shadow, with index 1.
    auto shadowIndices = std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{0, 0, 0, 1});
    auto shadowPalette = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0u, 0xFF000000u});
    Bitmap diffuse("d", 2, 2, colours, Bitmap::TRANS_ALPHA);
    Bitmap depth("z", 2, 2, palette, depthIndices, Bitmap::TRANS_COLOR_KEY);
    Bitmap normal("n", 2, 2, normals, Bitmap::TRANS_ALPHA);
    Bitmap shadow("s", 2, 2, shadowPalette, shadowIndices, Bitmap::TRANS_COLOR_KEY);
    testsupport::LogCapture log;
    ASSERT_TRUE(model.convertSourceImages(0, diffuse, depth, &shadow, normal, view));
    Model::FrameMaps maps = model.getLoadedMaps(0);
    ASSERT_TRUE(maps.diffuse && maps.depth && maps.alpha && maps.alphaDepth && maps.floorShadow);
    auto depthWords = maps.depth->unpack();
    // Keeps the low 16 bits of a packed normal, the part stored in a depth word.
    auto pack = [](float x, float y, float z) {
        return static_cast<uint32_t>(zun::image::NormalMap::packVector(x, y, z)) & 0xFFFFu;
    };
    // Maps a colour channel from 0..255 onto -1..1: 0x80 gives about 0.004, and 0xFF gives 1.
    auto c = [](uint32_t v) { return static_cast<float>(v) * 2.0f / 255.0f - 1.0f; };
    // Pixel (0, 0): d = 60, h = 80, diff = 20: z = 16 * (-20 * (0 - 20 * 40 / 80) / 40 + 20 * 20 / 80) = 160.
    EXPECT_EQ(depthWords->getPixel(0, 0), (160u << 17) | pack(c(0x80), c(0x80), c(0xFF)));
    // Pixel (2, 2) of t = 2 - 20 - 1 = -19: the pixel without normal takes row y - t.
    EXPECT_EQ(depthWords->getPixel(0, 1), static_cast<uint32_t>(1 + 19) << 21 | Model::NO_NORMAL());
    // The translucent pixel (1, 0): d = 40, diff = 40, z = 16 * (-20 * (1 - 20) / 40 + 10) = 312.
    auto alphaDepthWords = maps.alphaDepth->unpack();
    EXPECT_EQ(alphaDepthWords->getPixel(1, 0), (312u << 17) | Model::NO_NORMAL());
    EXPECT_EQ(maps.alpha->unpack()->getPixel(1, 0), 0x80445566u);
    // The translucent pixel is removed from the diffuse map, so its alpha there is 0.
    EXPECT_EQ(maps.diffuse->unpack()->getPixel(1, 0) >> 24, 0u);
    EXPECT_EQ(maps.diffuse->unpack()->getPixel(0, 0), 0xFF112233u);
    EXPECT_EQ(maps.depth->getPixel(1, 1, 0xDEADu), 0xDEADu);  // a transparent run
    EXPECT_EQ(maps.floorShadow->getPixel(1, 1, 0), zun::image::RLEImage::SHADOW_PIXEL);
    // Pixel (0, 1) is not marked as shadow, so its floor shadow reads 0.
    EXPECT_EQ(maps.floorShadow->getPixel(0, 1, 0), 0u);
}

}  // namespace
