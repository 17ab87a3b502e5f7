/*
 * Checks the single shared comparator in two modes, both without regard to case. Paths are ordered
 * by their final name only, and strings by their whole text. Both modes must also work as a
 * less-than predicate for std::sort. sign() reduces compare's results to -1, 0 or 1, so only the
 * direction of the order is asserted.
 */
#include "tools/CaseInsensitiveComparator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using zun::tools::CaseInsensitiveComparator;
namespace fs = std::filesystem;

namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(CaseInsensitiveComparatorTest, ComparesNamesAndTextsIgnoringCase) {
    const auto& c = CaseInsensitiveComparator::getInstance();
    EXPECT_EQ(&c, &CaseInsensitiveComparator::getInstance());

    // Files by their names alone: the folders do not count.
    EXPECT_EQ(sign(c.compare(fs::path("z/Apple.png"), fs::path("a/banana.png"))), -1);
    EXPECT_EQ(sign(c.compare(fs::path("x/README"), fs::path("y/readme"))), 0);
    // A trailing separator does not leave an empty name: "dir/" still compares equal to "DIR".
    EXPECT_EQ(sign(c.compare(fs::path("dir/"), fs::path("other/DIR"))), 0);
    // Texts as they are, so a path text's folders count.
    EXPECT_EQ(sign(c.compare(std::string("z/Apple"), std::string("a/banana"))), 1);
    EXPECT_EQ(sign(c.compare("\xC3\x84pfel", "\xC3\xA4PFEL")), 0);  // Latin-1 letters too
    EXPECT_EQ(sign(c.compare("abc", std::string_view("ABCD"))), -1);

    std::vector<std::string> names = {"delta", "Bravo", "alpha", "Charlie"};
    // The order is alphabetical across case, so "alpha" precedes "Bravo" rather than capitals
    // sorting first.
    std::sort(names.begin(), names.end(), c);
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Bravo", "Charlie", "delta"}));
    std::vector<fs::path> files = {"b/Zed", "z/alpha", "m/Mid"};
    std::sort(files.begin(), files.end(), c);
    // Only the file names count, so the folders z, m and b do not affect the order.
    EXPECT_EQ(files, (std::vector<fs::path>{"z/alpha", "m/Mid", "b/Zed"}));
}

}  // namespace
