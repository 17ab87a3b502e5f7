#include "tools/Fatal.h"

#include <gtest/gtest.h>

#include <cstdio>

using zun::tools::Fatal;

namespace {

int released = 0;

// Tells on the error stream how often it ran; a second exit from inside it
// must not run it again.
void releaseTwice() {
    ++released;
    std::fprintf(stderr, "released %d\n", released);
    if (released == 1) Fatal::exit(4);
}

}  // namespace

// The release hook runs once before the process ends, with the exit code kept.
TEST(FatalTest, TheReleaseHookRunsOnceOnTheWayOut) {
    EXPECT_EXIT((Fatal::setReleaseHook(releaseTwice), Fatal::exit(3)), ::testing::ExitedWithCode(4),
                "released 1\n$");
    Fatal::setReleaseHook(nullptr);
    EXPECT_EXIT(Fatal::exit(5), ::testing::ExitedWithCode(5), "");
}
