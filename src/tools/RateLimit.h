#pragma once

#include <cstdint>
#include <limits>

namespace zun::tools {

// A budget of entries per interval, in the manner of the system journal's rate
// limit: an entry passes whole while the interval's lines and bytes hold it,
// the rest are only counted. An entry is one line of no bytes unless told
// otherwise. An interval begins with the first entry after the last one
// ended; a clock that goes back begins one too. Not locked: its owner locks.
class RateLimit {
public:
    static constexpr int64_t NO_BYTE_LIMIT = std::numeric_limits<int64_t>::max();

    RateLimit(int64_t intervalMs, int64_t burst, int64_t burstBytes = NO_BYTE_LIMIT)
        : intervalMs(intervalMs), burst(burst), burstBytes(burstBytes) {}

    // Begins a new interval when none is running at the time (milliseconds), as an entry would.
    void renew(int64_t now) {
        if (begun && now >= start && now - start < intervalMs) return;
        begun = true;
        ended += leftOut;
        leftOut = 0;
        passed = 0;
        spentBytes = 0;
        start = now;
    }
    // Whether an entry at the time passes; one left out counts as `weight`
    // entries (the lines it stands for).
    bool admit(int64_t now, int64_t lines = 1, int64_t bytes = 0, int64_t weight = 1) {
        renew(now);
        if (passed + lines <= burst && bytes <= burstBytes - spentBytes) {
            passed += lines;
            spentBytes += bytes;
            return true;
        }
        leftOut += weight;
        return false;
    }
    // Whether such an entry would pass now, taking nothing.
    bool wouldAdmit(int64_t now, int64_t lines = 1, int64_t bytes = 0) const {
        if (!begun || now < start || now - start >= intervalMs) return lines <= burst && bytes <= burstBytes;
        return passed + lines <= burst && bytes <= burstBytes - spentBytes;
    }
    // When the current interval began and ends (meaningful once an entry came).
    int64_t intervalStart() const { return start; }
    int64_t intervalEnd() const { return start + intervalMs; }
    // The entries left out in the intervals that ended before the current one,
    // then 0; to be told before the entry just admitted.
    int64_t takeEnded() {
        const int64_t n = ended;
        ended = 0;
        return n;
    }
    // Every entry left out so far, the current interval's too, then 0.
    int64_t takeAll() {
        const int64_t n = ended + leftOut;
        ended = 0;
        leftOut = 0;
        return n;
    }
    // A count taken that could not be told: told with the next one.
    void giveBack(int64_t n) { ended += n; }
    int64_t getIntervalMs() const { return intervalMs; }
    int64_t getBurst() const { return burst; }
    int64_t getBurstBytes() const { return burstBytes; }

private:
    int64_t intervalMs;
    int64_t burst;
    int64_t burstBytes;
    bool begun = false;
    int64_t start = 0;
    int64_t passed = 0;
    int64_t spentBytes = 0;
    int64_t leftOut = 0;
    int64_t ended = 0;
};

}  // namespace zun::tools
