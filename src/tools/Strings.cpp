/*
 * A linear scan for whole-string matches: a duplicated entry gives its first index, and an empty
 * span gives -1.
 */
#include "tools/Strings.h"

namespace zun::tools {

int32_t Strings::getPatternIndex(std::span<const std::string> patterns, std::string_view text) {
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (patterns[i] == text) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace zun::tools
