/*
 * Caches isatty's answer for standard output in a static optional. setForTests overwrites it, and
 * nullopt makes the next call ask the system again.
 */
#include "tools/Terminal.h"

#include <unistd.h>

namespace zun::tools {

namespace {

std::optional<bool>& answer() {
    static std::optional<bool> value;
    return value;
}

}  // namespace

bool Terminal::isStandardOutput() {
    if (!answer()) answer() = ::isatty(STDOUT_FILENO) == 1;
    return *answer();
}

void Terminal::setForTests(std::optional<bool> value) { answer() = value; }

}  // namespace zun::tools
