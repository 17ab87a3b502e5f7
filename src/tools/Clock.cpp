#include "tools/Clock.h"

#include <chrono>

namespace zun::tools {

namespace {

Clock::Source& source() {
    static Clock::Source current = nullptr;
    return current;
}

}  // namespace

int64_t Clock::currentTimeMillis() {
    if (Source s = source()) return s();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::setSourceForTests(Source s) { source() = s; }

}  // namespace zun::tools
