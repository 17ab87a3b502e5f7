/*
 * Keeps the properties in one function-local map, created on first use. Its transparent comparator
 * lets lookups by string_view run without building a temporary string, and setting a key again
 * replaces its value.
 */
#include "tools/SystemProperties.h"

#include <map>

#include "tools/Utf8.h"

namespace zun::tools {

namespace {

std::map<std::string, std::string, std::less<>>& properties() {
    static std::map<std::string, std::string, std::less<>> map;
    return map;
}

}  // namespace

void SystemProperties::setProperty(std::string_view key, std::string_view value) {
    properties().insert_or_assign(std::string(key), std::string(value));
}

std::optional<std::string> SystemProperties::getProperty(std::string_view key) {
    auto& map = properties();
    auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

bool SystemProperties::getBoolean(std::string_view key) {
    auto value = getProperty(key);
    // An absent property is false, as are values such as "1" or "yes"; "TRUE" matches through
    // Utf8's case folding.
    return value && Utf8::equalsIgnoreCase(*value, "true");
}

void SystemProperties::clearProperty(std::string_view key) {
    auto& map = properties();
    auto found = map.find(key);
    if (found != map.end()) map.erase(found);
}

void SystemProperties::resetForTests() { properties().clear(); }

}  // namespace zun::tools
