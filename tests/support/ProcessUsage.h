#pragma once

#include <cstdint>

namespace testsupport {

// Bytes this process has read through system calls so far (rchar of
// /proc/self/io); -1 when it cannot be told.
int64_t bytesReadSoFar();

// Sets this process's peak resident memory back to what it holds now, so
// that peakMemoryKiB tells the peak of what runs next.
void resetPeakMemory();
// The peak resident memory of this process in KiB (VmHWM of
// /proc/self/status) since it started or since resetPeakMemory; -1 when it
// cannot be told.
int64_t peakMemoryKiB();

}  // namespace testsupport
