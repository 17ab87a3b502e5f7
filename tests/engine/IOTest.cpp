/*
 * Tests for IO: reading images with and without conversion to the display's pixel layout, parsing
 * key = value type files from a file or a folder tree, and indexing the data archive by entry
 * name. The image tests read a 4 × 2 indexed PNG written into a scratch folder. The type-file
 * fixture runs from inside its scratch folder, so relative data/models paths resolve there, and it
 * resets the static state of Model, IOConstants and IO when it is built and when it is destroyed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "support/Capture.h"
#include "support/PngWriter.h"
#include "support/SDLSupport.h"
#include "core/constants/IOConstants.h"
#include "engine/SampleTheme.h"
#include "kestavel/Model.h"
#include "support/Files.h"

using zun::kestavel::IO;

namespace {

class IOTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testsupport::startDisplay()); }

    testsupport::TempDir dir;
    // Palette indices are given row by row, four to a row: pixel (1, 0) uses index 1, the grey
    // entry, and pixel (0, 0) uses index 0, the first entry.
    std::string indexedFile = dir.write(
        "sheet.png", testsupport::PngWriter::indexed(4, 2, {0xFFFF00FF, 0xFF808080}, {0, 1, 1, 0, 1, 0, 0, 1}));
};

TEST_F(IOTest, WithoutConversionAnIndexedFileStaysAPaletteSurfaceNamedByItsPath) {
    // With both flags false the palette surface is kept at 8 bits per pixel.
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
    // Both the two-argument form with true and the three-argument form with its last flag true
    // must give a 32-bit surface; the colour checks mask off the top byte, which is not part of
    // the compared colour.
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
    // One path names no file and the other names a file that exists but cannot be decoded; each
    // must log the wrapper's error line and give null.
    for (const std::string& path : {dir.path() + "/missing.png", corrupt}) {
        testsupport::LogCapture log;
        EXPECT_EQ(IO::readImage(path, false, false), nullptr);
        EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::loadImage() failed"), std::string::npos)
            << log.lines();
    }
}

}  // namespace

namespace {

using quilmar::core::util::TypeEntry;

// Type files below a scratch models and types folder, read from inside it.
class IOTypeFileTest : public ::testing::Test {
protected:
    IOTypeFileTest() { reset(); }
    ~IOTypeFileTest() override { reset(); }
    static void reset() {
        zun::kestavel::Model::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        IO::resetForTests();
    }
    testsupport::TempDir dir;
    // Declared after dir, so it is destroyed before the scratch folder.
    testsupport::WorkingFolder here{dir.path()};
    // A minimal model: a collision block with every size set to 1.
    const std::string model = "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n}\n";
};

TEST_F(IOTypeFileTest, LinesKeysAndSprites) {
    testsupport::LogCapture log;
    dir.write("data/models/trees/oak.mdl", model);
    dir.write("data/models/test/dach8aKaminN.mdl", model);
    // Trace: both lines starting with #, even after spaces, are skipped; "Sword = sharp" keeps
    // everything after the first '='; the backslash sprite path resolves to
    // data/models/trees/oak.mdl; the empty sprite line adds no entry; with the file entry first,
    // five entries remain.
    std::string file = dir.write("t.itp", "# head\ntype = 12\n   # name = no\nname = Sword = sharp\nSprite = trees\\oak.mdl\n"
                                          "sprite =\nname = again\n");
    auto entry = IO::readTypeFile(file);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getType(), 12);
    const auto& e = entry->getEntries();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].getName(), "file");
    EXPECT_EQ(e[2].getString(), "Sword = sharp");
    EXPECT_EQ(e[3].getName(), "Sprite");
    auto oak = std::any_cast<std::shared_ptr<zun::kestavel::Model>>(e[3].getValue());
    // The sprite entry holds the same shared model that loadModel returns for that path.
    EXPECT_EQ(oak, zun::kestavel::Model::loadModel("data/models/trees/oak.mdl"));
    EXPECT_EQ(e[4].getString(), "again");
    EXPECT_FALSE(log.contains("ERROR"));

    std::string missing = dir.write("m.itp", "type = 1\nsprite = trees/elm.mdl\n");
    // elm.mdl does not exist, so the sprite falls back to the dach8aKaminN model and a load
    // failure is logged.
    auto fallback = IO::readTypeFile(missing);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(std::any_cast<std::shared_ptr<zun::kestavel::Model>>(fallback->getEntries()[2].getValue()),
              zun::kestavel::Model::loadModel("data/models/test/dach8aKaminN.mdl"));
    EXPECT_TRUE(log.contains("Could not load Model: 'data/models/trees/elm.mdl'"));
}

TEST_F(IOTypeFileTest, FilesThatAreNotTypeFilesGiveNothing) {
    testsupport::LogCapture log;
    // A missing file, a file without a type line, a line with no '=' and a type of 40000 each give
    // null.
    EXPECT_EQ(IO::readTypeFile(dir.path() + "/none.itp"), nullptr);
    EXPECT_TRUE(log.contains("could not find '"));
    EXPECT_EQ(IO::readTypeFile(dir.write("a.itp", "name = x\n")), nullptr);
    EXPECT_EQ(IO::readTypeFile(dir.write("b.itp", "type = 1\njust text\n")), nullptr);
    EXPECT_EQ(IO::readTypeFile(dir.write("c.itp", "type = 40000\n")), nullptr);
}

TEST_F(IOTypeFileTest, FoldersAreSearchedRecursivelyAndALaterTypeReplaces) {
    testsupport::LogCapture log;
    dir.write("types/a.itp", "type = 1\nname = first\n");
    dir.write("types/sub/b.itp", "type = 1\nname = second\n");
    dir.write("types/sub/c.ITP", "type = 2\n");
    dir.write("types/.svn/d.itp", "type = 3\n");
    dir.write("types/e.stp", "type = 4\n");
    // Trace: b.itp in the subfolder replaces a.itp's type 1 with a warning; c.ITP counts despite
    // its upper-case extension; the .svn folder and the .stp file are skipped, so two types
    // remain. A missing folder gives an empty list, not null.
    auto list = IO::parseTypeFiles(dir.path() + "/types", IO::ITP_FILTER());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->getByType(1)->getEntry("name")->getString(), "second");
    EXPECT_TRUE(log.contains("WARNING"));
    EXPECT_EQ(IO::parseTypeFiles(dir.path() + "/nowhere", IO::ITP_FILTER())->size(), 0);
}

TEST_F(IOTypeFileTest, TheDataArchiveIsIndexedByEntryName) {
    testsupport::LogCapture log;
    // A missing archive leaves the index empty without an error, while a file that is not a zip
    // logs one.
    IO::setArchive("absent.zip");
    EXPECT_TRUE(IO::getArchiveIndex().empty());
    EXPECT_FALSE(log.contains("ERROR"));
    IO::setArchive(dir.write("broken.zip", "not a zip"));
    EXPECT_TRUE(log.contains("ERROR"));
    IO::setArchive(testsupport::sampleRoot().path() + "/data.zip");
    EXPECT_EQ(IO::getArchiveIndex().count("data/quilmar.wld"), 1u);
    EXPECT_EQ(IO::getArchiveIndex().count("data/maps/demo.map"), 1u);
}

}  // namespace
