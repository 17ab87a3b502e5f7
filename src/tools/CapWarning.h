#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace zun::tools {

// The log side of a cap on what outside input can make live at once: the
// first drop of a kind is logged as one WARNING, later drops of it are silent,
// so a flood fills neither memory nor the log.
class CapWarning {
public:
    // kind names what is capped, as in "particle effects of a map cell".
    CapWarning(std::string kind, int32_t cap) : kind(std::move(kind)), cap(cap) {}

    // Logs "<kind>: more than <cap> at once, the extra is dropped" the first time.
    void dropped();

    // Every cap warns again once (for tests).
    static void resetForTests();

private:
    std::string kind;
    int32_t cap;
    // The reset generation in which this kind last warned; 0 for never.
    uint32_t warnedIn = 0;
};

}  // namespace zun::tools
