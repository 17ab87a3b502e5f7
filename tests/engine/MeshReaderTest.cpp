/*
 * Checks the reader of the text mesh format, whose sections Materials, Header, Bones, Vertices,
 * UVCoords and Model fill one mesh, and the reader of per-kind animation files. Each test writes
 * text into a temporary folder through read or readAnim and captures the log, so a case can check
 * both the result and the error lines. A failed section ends reading but keeps everything read
 * before it. A failed or mismatched animation leaves its kind in the rest pose or empty. The
 * animation tests check how flagged channels pack into frames and how bad lines keep the earlier
 * frames.
 */
#include "kestavel/threedee/MeshReader.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kestavel/threedee/AnimReader.h"
#include "kestavel/threedee/Mesh.h"
#include "support/Capture.h"

using quilmar::core::anim::Animation;
using quilmar::core::math::Vector3D;
using zun::kestavel::threedee::AnimReader;
using zun::kestavel::threedee::Mesh;
using zun::kestavel::threedee::MeshReader;

namespace {

// Two bones (a root at height 50 and a child 10 along x), four vertices, two
// texture coordinates, two materials and one polygon list of two faces.
const std::string MATERIALS = "Materials\nnumberOfMaterials = 2\nFF8000\n808080 skin.png\n";
// The six numbers are the minimum corner followed by the maximum corner: (-1, 0, -2) to (3, 5, 2).
const std::string HEADER = "Header\nbBox = -1 0 -2 3 5 2\n";
// Each bone line gives its index, its father (-1 for a root) and six values whose first three are
// the place.
const std::string BONES = "Bones\nnumberOfBones = 2\n0, -1, 0 50 0 0 0 0\n1, 0, 10 0 0 0 0 0\n";
// Each weight is a factor, an offset and a bone, with -1 meaning no bone; a comma starts another
// weight. The last vertex skins to 0.5 * ((10, 50, 0) + (2, 0, 0)) + 0.5 * (0, 0, 0) = (6, 25, 0).
const std::string VERTICES =
    "Vertices\nnumberOfVertices = 4\n1 0 0 0 0\n1 0 0 0 1\n1 0 10 0 0\n0.5 2 0 0 1, 0.5 0 0 0 -1\n";
// Each line is one u v pair, so index 1 is (1, 0.5).
const std::string UVS = "UVCoords\nnumberOfUVCoords = 2\n0 0\n1 0.5\n";
// A face gives a material index and three vertex indices, then optionally three UV indices: face 1
// uses material 1 on vertices 1, 2 and 3 with UV coordinates 0, 1 and 0.
const std::string MODEL = "Model\nsmoothingLimit = 0\nnumberOfFaces = 2\ntwoSided = TRUE\n0 0 1 2\n1 1 2 3 0 1 0\n";
const std::string GOOD = MATERIALS + HEADER + BONES + VERTICES + UVS + MODEL;

class MeshReaderTest : public ::testing::Test {
protected:
    std::shared_ptr<Mesh> read(const std::string& text, const MeshReader::AnimationNames& names = {}) {
        dir.write("mesh.txt", text);
        return MeshReader::read(dir.path() + "/", "mesh.txt", names);
    }
    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

TEST_F(MeshReaderTest, ReadsEverySection) {
    std::shared_ptr<Mesh> mesh = read(GOOD);
    EXPECT_FALSE(log.contains("ERROR"));
    ASSERT_EQ(mesh->getNumberOfMaterials(), 2);
    ASSERT_EQ(mesh->getVertices().size(), 4u);
    ASSERT_TRUE(mesh->hasSkeleton());
    ASSERT_EQ(mesh->getModels().size(), 1u);
    const auto& model = *mesh->getModels()[0];
    EXPECT_TRUE(model.isTwoSided());
    ASSERT_EQ(model.getPolygons().size(), 2u);
    const auto& plain = *model.getPolygons()[0];
    const auto& mapped = *model.getPolygons()[1];
    EXPECT_EQ(plain.material->getDiffuse(), 0xFFFF8000u);
    // A face without UV indices has no coordinates at all.
    EXPECT_EQ(plain.getUVCoord(0), nullptr);
    EXPECT_EQ(mapped.material->getDiffuse(), 0xFF808080u);
    EXPECT_EQ(mapped.material->getTextureName(), dir.path() + "/skin.png");
    EXPECT_EQ(mapped.getUVCoord(1)->u, 1.0f);
    // Polygons share the mesh's vertices; the last vertex is half bound to bone 1.
    EXPECT_EQ(plain.v1, mesh->getVertices()[1]);
    const auto& last = *mesh->getVertices()[3];
    EXPECT_EQ(last.weighting->size(), 2u);
    // The rest pose skinned the vertices: bone 1 stands at (10, 50, 0).
    EXPECT_EQ(Vector3D(last.x, last.y, last.z), Vector3D(6, 25, 0));
    // With no animation files, the rest pose carries the header's box, so corner 0 is its minimum.
    EXPECT_EQ(mesh->getSkeleton()->getBoundingBox(Animation::DIE, 0)->at(0), Vector3D(-1, 0, -2));
}

TEST_F(MeshReaderTest, SectionNamesAreFoundAnywhereInALineAndTheEarlierNameWins) {
    // "Header Bones" starts the Header; "Materials Model" starts Materials.
    std::shared_ptr<Mesh> mesh =
        read("-- Materials Model --\nnumberOfMaterials = 1\nFF0000\nHeader Bones\nbBox = 0 0 0 1 1 1\n" + BONES);
    EXPECT_FALSE(log.contains("ERROR"));
    EXPECT_EQ(mesh->getNumberOfMaterials(), 1);
    EXPECT_TRUE(mesh->hasSkeleton());
    // No line starts a Model section, so no polygon list is made.
    EXPECT_TRUE(mesh->getModels().empty());
    // "twoSided" reads true only for the word true.
    EXPECT_FALSE(read(MATERIALS + VERTICES + "Model\nsmoothingLimit = 0\nnumberOfFaces = 0\ntwoSided = yes\n")
                     ->getModels()[0]
                     ->isTwoSided());
}

TEST_F(MeshReaderTest, AListReadBeforeARepeatedBonesSectionKeepsFiniteNormals) {
    // The first list's bones are replaced before the skeleton poses them: its
    // normals cannot be turned into those bones' frames and keep their direction.
    std::shared_ptr<Mesh> mesh = read(MATERIALS + HEADER + BONES + VERTICES + UVS + MODEL + BONES);
    EXPECT_FALSE(log.contains("ERROR"));
    const auto& normal = *mesh->getModels()[0]->getPolygons()[0]->getNormal(0);
    ASSERT_TRUE(normal.weighting);
    for (const auto& w : *normal.weighting) EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.z));
    // Skinning with the replaced skeleton must still leave the normals finite.
    mesh->skin(*mesh->getSkeleton(), 1.0f);
    EXPECT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z));
}

TEST_F(MeshReaderTest, ABadSectionEndsTheFileAndKeepsWhatCameBefore) {
    // Without its count key, the Materials section takes in the rest of the file and leaves
    // nothing. A Bones section before any Header fails. A bad Bones section leaves no skeleton and
    // a bad Vertices section no vertices, while a bad Model section drops only its own list, so
    // the face case keeps the first Model. When vertices came first and a later Bones section has
    // fewer bones than their weights name, the vertices stay and the skeleton goes.
    struct Case {
        const char* name;
        std::string text;
        int32_t materials;
        size_t vertices;
        bool skeleton;
        // Each case names what the mesh should still hold once the bad section stopped the
        // reading.
        size_t models;
    } cases[] = {
        {"missing count key eats the file", "Materials\n808080\n" + HEADER + BONES, 0, 0, false, 0},
        {"bones before the header", MATERIALS + BONES + HEADER + VERTICES, 2, 0, false, 0},
        {"bone index beyond the bones", MATERIALS + HEADER + "Bones\nnumberOfBones = 2\n0, -1, 0 0 0 0 0 0\n2, 0, 1 0 0 0 0 0\n" + VERTICES, 2, 0, false, 0},
        {"father beyond the bones", MATERIALS + HEADER + "Bones\nnumberOfBones = 2\n0, -1, 0 0 0 0 0 0\n1, 9, 1 0 0 0 0 0\n", 2, 0, false, 0},
        {"bone given twice", MATERIALS + HEADER + "Bones\nnumberOfBones = 2\n0, -1, 0 0 0 0 0 0\n0, -1, 1 0 0 0 0 0\n", 2, 0, false, 0},
        {"weight bone beyond the bones", MATERIALS + HEADER + BONES + "Vertices\nnumberOfVertices = 1\n1 0 0 0 2\n" + MODEL, 2, 0, true, 0},
        {"bones fewer than the weights read", MATERIALS + VERTICES + HEADER + "Bones\nnumberOfBones = 1\n0, -1, 0 0 0 0 0 0\n", 2, 4, false, 0},
        {"count beyond the file", MATERIALS + "Vertices\nnumberOfVertices = 2000000000\n1 0 0 0 -1\n", 2, 0, false, 0},
        {"negative count", MATERIALS + "Vertices\nnumberOfVertices = -1\n", 2, 0, false, 0},
        {"too few data lines", MATERIALS + HEADER + BONES + "Vertices\nnumberOfVertices = 3\n1 0 0 0 0\n", 2, 0, true, 0},
        {"not a finite weight", MATERIALS + "Vertices\nnumberOfVertices = 1\n1 NaN 0 0 -1\n", 2, 0, false, 0},
        {"face beyond the vertices", GOOD + "Model\nsmoothingLimit = 0\nnumberOfFaces = 1\ntwoSided = false\n0 0 1 4\n", 2, 4, true, 1},
        {"uv beyond the coordinates", MATERIALS + VERTICES + UVS + "Model\nsmoothingLimit = 0\nnumberOfFaces = 1\ntwoSided = false\n0 0 1 2 0 1 2\n", 2, 4, false, 0},
        {"material beyond the materials", MATERIALS + VERTICES + "Model\nsmoothingLimit = 0\nnumberOfFaces = 1\ntwoSided = false\n2 0 1 2\n", 2, 4, false, 0},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so each case's error lines are its own.
        log.out.clear();
        std::shared_ptr<Mesh> mesh = read(c.text);
        EXPECT_TRUE(log.contains("ERROR: ")) << c.name;
        EXPECT_TRUE(log.contains("Error reading mesh")) << c.name;
        EXPECT_EQ(mesh->getNumberOfMaterials(), c.materials) << c.name;
        EXPECT_EQ(mesh->getVertices().size(), c.vertices) << c.name;
        EXPECT_EQ(mesh->hasSkeleton(), c.skeleton) << c.name;
        EXPECT_EQ(mesh->getModels().size(), c.models) << c.name;
    }
    log.out.clear();
    // A missing file logs its name and yields an empty mesh rather than null.
    std::shared_ptr<Mesh> missing = MeshReader::read(dir.path() + "/", "none.txt", {});
    EXPECT_TRUE(log.contains("none.txt"));
    EXPECT_TRUE(missing->getModels().empty());
    EXPECT_FALSE(missing->hasSkeleton());
}

TEST_F(MeshReaderTest, AnimationsAreReadPerKindAndFailedOnesFallBackToTheRestPose) {
    // The walk moves bone 1 along x: 10, then 20.
    dir.write("walk.txt",
              "Header\nfps = 12\nBones\nnumberOfBones = 2\n-1, 0, 0 50 0 0 0 0\n0, 1, 10 0 0 0 0 0\n"
              "Frame\nbBox = 0 0 0 1 1 1\n10\nFrame\nbBox = 0 0 0 2 2 2\n20\n");
    // Two bones are promised but only one line follows, so the idle file fails to read.
    dir.write("broken.txt", "Bones\nnumberOfBones = 2\n-1, 0, 0 0 0 0 0 0\n");
    // One bone against the mesh's two makes this file unusable for the die kind.
    dir.write("onebone.txt", "Bones\nnumberOfBones = 1\n-1, 1, 0 0 0 0 0 0\nFrame\nbBox = 0 0 0 1 1 1\n5\n");
    MeshReader::AnimationNames names;
    // In animation files a bone line gives its father, its channel flags and six base values. In
    // the walk file bone 1 has flag 1, so each frame line holds one value: 10 in frame 0 and 20 in
    // frame 1.
    names[Animation::WALK] = "walk.txt";
    names[Animation::IDLE] = "broken.txt";
    names[Animation::DIE] = "onebone.txt";
    names[Animation::HURT] = "missing.txt";
    std::shared_ptr<Mesh> mesh = read(GOOD, names);
    const auto& skeleton = *mesh->getSkeleton();
    EXPECT_EQ(skeleton.getAnimLength(Animation::WALK), 2);
    EXPECT_FLOAT_EQ(skeleton.getAnimSpeed(Animation::WALK), 0.006f);
    EXPECT_FALSE(skeleton.hasIdleAnim());
    EXPECT_EQ(skeleton.getAnimation(Animation::DIE), nullptr);  // fewer bones than the mesh
    EXPECT_EQ(skeleton.getAnimation(Animation::HURT), nullptr);
    mesh->getSkeleton()->setAnimation(Animation::WALK, 1, 0.0f);
    // Frame 1 puts bone 1 at its father's (0, 50, 0) plus x 20.
    EXPECT_EQ(skeleton.getBones()[1]->loc, Vector3D(20, 50, 0));
    mesh->skin(skeleton, 1.0f);
    // Vertex 1 has weight 1 on bone 1 with a zero offset, so it lands on the bone's x.
    EXPECT_EQ(mesh->getVertices()[1]->x, 20.0f);

    // Without any animation file every kind stands in the rest pose.
    std::shared_ptr<Mesh> still = read(GOOD);
    // The rest pose counts as a single frame, and asking for frame 1 leaves the null animation
    // current.
    EXPECT_EQ(still->getSkeleton()->getAnimLength(Animation::WALK), 1);
    still->getSkeleton()->setAnimation(Animation::WALK, 1, 0.0f);
    EXPECT_EQ(still->getSkeleton()->getCurrentAnimation(), still->getSkeleton()->getNullAnim());
}

// Shares the temporary folder and log capture of the mesh fixture.
class AnimReaderTest : public MeshReaderTest {
protected:
    std::shared_ptr<Animation> readAnim(const std::string& text) {
        dir.write("anim.txt", text);
        return AnimReader::read(dir.path() + "/", "anim.txt");
    }
};

TEST_F(AnimReaderTest, FramesPackTheFlaggedChannelsOfEachBone) {
    // Flags 63, 0 and 9: six floats for bone 0, none for bone 1, tx and qx for bone 2.
    std::shared_ptr<Animation> anim = readAnim(
        "Bones\nnumberOfBones = 3\n-1, 63, 0 1 2 0 0 0\n0, 0, 3 4 5 0 0 0\n1, 9, 6 7 8 0 0 0\n"
        "Frame\nbBox = -1 -2 -3 1 2 3\n1 2 3 0.1 0.2 0.3\n7 0.5 ignored\n");
    EXPECT_FALSE(log.contains("ERROR"));
    // Without a Header, the frame rate defaults to 24.
    EXPECT_EQ(anim->getFps(), 24);
    ASSERT_EQ(anim->getNumberOfFrames(), 1);
    // Bone 2's channels start after bone 0's six and bone 1's none: 6 + 0 = 6.
    EXPECT_EQ(anim->getBoneInfos()[2]->startIndex, 6);
    EXPECT_EQ(anim->getBoneInfos()[2]->father, anim->getBoneInfos()[1]);
    // The frame's values follow bone order; the trailing word on the last line is not read.
    EXPECT_EQ(anim->getFrame(0)->animatedComponents, (std::vector<float>{1, 2, 3, 0.1f, 0.2f, 0.3f, 7, 0.5f}));
    // Corner 7 is the maximum corner of the frame's box.
    EXPECT_EQ(anim->getFrame(0)->bBox->at(7), Vector3D(1, 2, 3));
    // The base frame keeps six values per bone, so index 6 * 2 + 1 is bone 2's second base value,
    // 7.
    EXPECT_EQ(anim->getBaseFrame()->animatedComponents[6 * 2 + 1], 7.0f);
    EXPECT_TRUE(anim->isWellFormed());
}

TEST_F(AnimReaderTest, ABadLineKeepsTheFramesReadBefore) {
    // Bone 0 flags one channel, so each frame line holds a single value.
    const std::string bones = "Header\nfps = 30\nBones\nnumberOfBones = 2\n-1, 2, 0 0 0 0 0 0\n0, 0, 1 0 0 0 0 0\n";
    // An error inside a frame keeps the earlier frames and the base frame. An error among the
    // bones leaves no base frame: a father index of 2 with two bones, too few bone lines, or flags
    // of 300, which exceed 63, the value with all six channel bits set.
    struct Case {
        const char* name;
        std::string text;
        int32_t frames;
        bool base;
    } cases[] = {
        {"short frame line", bones + "Frame\nbBox = 0 0 0 1 1 1\n4\nFrame\nbBox = 0 0 0 1 1 1\n\n", 1, true},
        {"frame box missing", bones + "Frame\nbBox = 0 0 0 1 1 1\n4\nFrame\nbBox = 0 0\n4\n", 1, true},
        {"father beyond the bones", "Bones\nnumberOfBones = 2\n-1, 2, 0 0 0 0 0 0\n2, 0, 1 0 0 0 0 0\n", 0, false},
        {"bone count beyond the file", "Bones\nnumberOfBones = 1000\n-1, 2, 0 0 0 0 0 0\n", 0, false},
        {"bad flags", "Bones\nnumberOfBones = 1\n-1, 300, 0 0 0 0 0 0\n", 0, false},
    };
    for (const Case& c : cases) {
        log.out.clear();
        std::shared_ptr<Animation> anim = readAnim(c.text);
        EXPECT_TRUE(log.contains("Error reading animation")) << c.name;
        EXPECT_EQ(anim->getNumberOfFrames(), c.frames) << c.name;
        EXPECT_EQ(anim->getBaseFrame() != nullptr, c.base) << c.name;
        // Even a partly read animation must pass its own consistency check.
        EXPECT_TRUE(anim->isWellFormed()) << c.name;
    }
    // The header's rate is read even when no frame follows.
    EXPECT_EQ(readAnim(bones)->getFps(), 30);
}

}  // namespace
