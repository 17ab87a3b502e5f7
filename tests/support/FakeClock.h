#pragma once

#include <cstdint>

namespace testsupport {

// A clock source for tests: Clock::setSourceForTests(fakeClock) makes the
// toolkit's time whatever the test sets fakeNow to.
inline int64_t fakeNow = 0;
inline int64_t fakeClock() { return fakeNow; }

}  // namespace testsupport
