#pragma once

#include <cstdint>

namespace zun::tools {

// Two clocks, each with a source tests can replace: the wall clock for dates,
// and a monotonic clock for budgets and windows, which a wall clock set back
// cannot restart.
class Clock {
public:
    using Source = int64_t (*)();

    // Milliseconds since the Unix epoch.
    static int64_t currentTimeMillis();
    // Milliseconds since an arbitrary start; never goes back.
    static int64_t monotonicMillis();
    // nullptr restores the system clock.
    static void setSourceForTests(Source source);
    static void setMonotonicSourceForTests(Source source);
};

}  // namespace zun::tools
