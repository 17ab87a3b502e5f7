/*
 * Checks that getPatternIndex returns the first exact, case-sensitive match: "run" at 1 and 3
 * gives 1, "Run" gives -1, and so does an empty list.
 */
#include "tools/Strings.h"

#include <gtest/gtest.h>

#include <vector>


namespace {

TEST(StringsTest, GetPatternIndex) {
    const std::vector<std::string> patterns = {"walk", "run", "", "run"};
    const std::pair<const char*, int32_t> cases[] = {{"walk", 0}, {"run", 1}, {"", 2}, {"Run", -1}, {"fly", -1}};
    for (const auto& [text, index] : cases) EXPECT_EQ(zun::tools::Strings::getPatternIndex(patterns, text), index);
    EXPECT_EQ(zun::tools::Strings::getPatternIndex({}, "walk"), -1);
}

}  // namespace
