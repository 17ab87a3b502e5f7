/*
 * Tests a file filter with one extension, matched without regard to case. By default it lets every
 * folder through except those named on an ignore list. The fixture fills a fresh temporary folder
 * with files whose names sit near the extension, plus a nested ".svn" folder and a folder named
 * like a matching file. Files are judged by name only: "missing.itp" is never written yet passes.
 */
#include "tools/Filter.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/Capture.h"

using zun::tools::Filter;
namespace fs = std::filesystem;

namespace {

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names probe upper case, an extension that is not last, a name with no dot, and a
        // name that is only a dot and the extension.
        for (const char* name : {"ITEM.ITP", "sword.itp", "sword.itp.bak", "itp", ".itp", "readme.txt"}) {
            dir.write(name, "x");
        }
        fs::create_directories(root / "types" / ".svn");
        fs::create_directories(root / "types.itp");
    }

    testsupport::TempDir dir;
    fs::path root = dir.path();
};

TEST_F(FilterTest, FilesPassByExtensionIgnoringCase) {
    // ".itp" passes, so a leading dot still marks an extension here.
    const std::pair<const char*, bool> cases[] = {
        {"ITEM.ITP", true},  {"sword.itp", true},   {".itp", true},          {"sword.itp.bak", false},
        {"itp", false},      {"readme.txt", false}, {"missing.itp", true},
    };
    // Both spellings of the extension must give identical answers for every case.
    for (const char* ext : {"itp", "ITP"}) {
        Filter filter(ext, "Item types");
        for (const auto& [name, passes] : cases) EXPECT_EQ(filter.accept(root / name), passes) << ext << " " << name;
    }
}

TEST_F(FilterTest, FoldersPassUnlessIgnored) {
    Filter all("itp", "Item types");
    EXPECT_TRUE(all.accept(root / "types"));
    EXPECT_TRUE(all.accept(root / "types" / ".svn"));
    EXPECT_TRUE(all.accept(root / "types.itp"));

    Filter noDirs("itp", "Item types", false);
    EXPECT_FALSE(noDirs.accept(root / "types"));
    EXPECT_FALSE(noDirs.accept(root / "types.itp"));  // a folder is never a file
    EXPECT_TRUE(noDirs.accept(root / "sword.itp"));

    Filter ignoring("itp", "Item types", true, {".svn"});
    EXPECT_TRUE(ignoring.accept(root / "types"));
    EXPECT_FALSE(ignoring.accept(root / "types" / ".svn"));
    // A trailing separator after the ignored folder name is still matched.
    EXPECT_FALSE(ignoring.accept((root / "types" / ".svn").string() + "/"));

    Filter caseSensitive("itp", "Item types", true, {".SVN"});
    // The ignore list is compared with case, so ".SVN" does not hide ".svn".
    EXPECT_TRUE(caseSensitive.accept(root / "types" / ".svn"));

    Filter later("itp", "Item types");
    // A leading slash on an ignored name still hides ".svn", and setting an empty list lets the
    // folder through again.
    later.setIgnoredDirectories({"CVS", "/.svn"});
    EXPECT_FALSE(later.accept(root / "types" / ".svn"));
    later.setIgnoredDirectories({});
    EXPECT_TRUE(later.accept(root / "types" / ".svn"));
}

TEST_F(FilterTest, ExtensionAndDescription) {
    // "trailing." gives an empty extension, not nullopt, so a final dot differs from no dot. The
    // multi-byte case shows that lowering reaches beyond ASCII.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"ITEM.ITP", "itp"}, {"a.b.C", "c"}, {"noext", std::nullopt}, {"trailing.", ""}, {"\xC3\x89T\xC3\x89.\xC3\x89", "\xC3\xA9"},
    };
    for (const auto& [name, ext] : cases) EXPECT_EQ(Filter::getExtension(name), ext) << name;
    EXPECT_EQ(Filter("itp", "Item types").getDescription(), "Item types");
}

}  // namespace
