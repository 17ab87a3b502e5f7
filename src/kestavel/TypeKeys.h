#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zun::kestavel {

// Reading the keys of an item type entry for the object classes' constructors.
// A required key that is missing, or a value that does not parse, throws, so
// that the factory logs the failure and yields no object.
class TypeKeys {
public:
    TypeKeys() = delete;

    static std::string requiredText(int16_t type, std::string_view key);
    static int16_t requiredShort(int16_t type, std::string_view key);
    static int32_t requiredInt(int16_t type, std::string_view key);
    // True exactly when the value is "true" in any letter case; false when missing.
    static bool isTrue(int16_t type, std::string_view key);
};

}  // namespace zun::kestavel
