/*
 * Logs only the first drop of each kind per generation; one shared counter lets tests re-arm every
 * CapWarning at once.
 */
#include "tools/CapWarning.h"

#include "tools/Logger.h"

namespace zun::tools {

namespace {

uint32_t& generation() {
    // Starts at 1, so a fresh warnedIn of 0 never matches and the first drop always logs.
    static uint32_t value = 1;
    return value;
}

}  // namespace

void CapWarning::dropped() {
    if (warnedIn == generation()) return;
    warnedIn = generation();
    Logger::println(kind + ": more than " + std::to_string(cap) + " at once, the extra is dropped", Logger::WARNING);
}

void CapWarning::resetForTests() { ++generation(); }

}  // namespace zun::tools
