#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zun::tools {

// Process-wide start-up properties ("SDL" and the like), set by the entry point
// before anything reads them; absent until set.
class SystemProperties {
public:
    SystemProperties() = delete;

    static void setProperty(std::string_view key, std::string_view value);
    static std::optional<std::string> getProperty(std::string_view key);
    // True when the property is set to "true" in any letter case.
    static bool getBoolean(std::string_view key);
    static void clearProperty(std::string_view key);
    // Removes every property (for tests).
    static void resetForTests();
};

}  // namespace zun::tools
