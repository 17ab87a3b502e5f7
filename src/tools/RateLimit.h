#pragma once

#include <cstdint>

namespace zun::tools {

// A budget of entries per interval, in the manner of the system journal's rate
// limit: the first `burst` entries of an interval pass, the rest are only
// counted. An interval begins with the first entry after the last one ended;
// a clock that goes back begins one too. Not locked: its owner locks.
class RateLimit {
public:
    RateLimit(int64_t intervalMs, int64_t burst) : intervalMs(intervalMs), burst(burst) {}

    // Whether an entry at the time (milliseconds) passes.
    bool admit(int64_t now) {
        if (!begun || now < start || now - start >= intervalMs) {
            begun = true;
            ended += leftOut;
            leftOut = 0;
            passed = 0;
            start = now;
        }
        if (passed < burst) {
            ++passed;
            return true;
        }
        ++leftOut;
        return false;
    }
    // Counts so many more entries as passed in the current interval (an
    // entry admitted before its size was known); later ones may be left out.
    void charge(int64_t extra) { passed += extra; }
    // The entries left out in the intervals that ended before the current one,
    // then 0; to be told before the entry just admitted.
    int64_t takeEnded() {
        const int64_t n = ended;
        ended = 0;
        return n;
    }
    // Every entry left out so far, the current interval's too, then 0 (at the end).
    int64_t takeAll() {
        const int64_t n = ended + leftOut;
        ended = 0;
        leftOut = 0;
        return n;
    }
    int64_t getIntervalMs() const { return intervalMs; }
    int64_t getBurst() const { return burst; }

private:
    int64_t intervalMs;
    int64_t burst;
    bool begun = false;
    int64_t start = 0;
    int64_t passed = 0;
    int64_t leftOut = 0;
    int64_t ended = 0;
};

}  // namespace zun::tools
