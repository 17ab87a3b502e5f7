/*
 * Tests a file-chooser filter that accepts files by a case-insensitive extension, given as a list
 * or a single string. By default it also accepts folders. Each case row names an entry in a
 * temporary folder and the expected answer of each of the three filters. It also checks the
 * description and the static lowercase extension helper.
 */
#include "tools/ChooserFilter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Capture.h"

using zun::tools::ChooserFilter;
namespace fs = std::filesystem;

namespace {

TEST(ChooserFilterTest, AcceptsAnyOfItsExtensions) {
    testsupport::TempDir dir;
    fs::path root = dir.path();
    for (const char* name : {"a.PNG", "b.gif", "c.tga", "d", "e.png.txt"}) dir.write(name, "x");
    fs::create_directories(root / "sub");

    ChooserFilter images({"png", "GIF"}, "Images");
    ChooserFilter single("PNG", "PNG images");
    // The third argument false turns folders away, so "sub" fails here though the other two
    // filters accept it.
    ChooserFilter filesOnly({"png", "gif"}, "Images", false);
    const std::tuple<const char*, bool, bool, bool> cases[] = {
        // name, images, single, filesOnly
        {"a.PNG", true, true, true},     {"b.gif", true, false, true}, {"c.tga", false, false, false},
        {"d", false, false, false},      {"e.png.txt", false, false, false},
        {"sub", true, true, false},
    };
    for (const auto& [name, inImages, inSingle, inFilesOnly] : cases) {
        EXPECT_EQ(images.accept(root / name), inImages) << name;
        EXPECT_EQ(single.accept(root / name), inSingle) << name;
        EXPECT_EQ(filesOnly.accept(root / name), inFilesOnly) << name;
    }
    EXPECT_EQ(images.getDescription(), "Images");
    // The extension comes back lower-cased, and a name with no dot gives nullopt rather than an
    // empty string.
    EXPECT_EQ(ChooserFilter::getExtension("X.Png"), "png");
    EXPECT_EQ(ChooserFilter::getExtension("X"), std::nullopt);
}

}  // namespace
