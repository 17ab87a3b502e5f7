#pragma once

#include <cstdint>

namespace zun::tools {

// The wall clock: milliseconds since the Unix epoch. Tests can replace its source.
class Clock {
public:
    using Source = int64_t (*)();

    static int64_t currentTimeMillis();
    // nullptr restores the system clock.
    static void setSourceForTests(Source source);
};

}  // namespace zun::tools
