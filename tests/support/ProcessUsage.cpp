/*
 * Reads this process's I/O and memory counters from Linux /proc files, answering -1 when the file
 * or the key is not found.
 */
#include "support/ProcessUsage.h"

#include <fstream>
#include <string>

namespace testsupport {

int64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    // Each line of /proc/self/io is a key and a number, so every read takes one pair until rchar:
    // is found.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

int64_t peakMemoryKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            int64_t value = -1;
            status >> value;
            return value;
        }
        status.ignore(4096, '\n');
    }
    return -1;
}

}  // namespace testsupport
