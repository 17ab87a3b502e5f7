/*
 * Reads item type values through ItemType::getTypeText, throwing for a required key that is absent
 * and treating an absent flag as false.
 */
#include "kestavel/TypeKeys.h"

#include "kestavel/ItemType.h"
#include "tools/Exception.h"
#include "tools/NumberParser.h"
#include "tools/Utf8.h"

namespace zun::kestavel {

std::string TypeKeys::requiredText(int16_t type, std::string_view key) {
    std::optional<std::string> text = ItemType::getTypeText(type, key);
    if (!text) {
        // The message names the type number and the key, for example item type 12: "burningTime"
        // is missing.
        throw zun::tools::IllegalArgumentException("item type " + std::to_string(type) + ": \"" + std::string(key) +
                                                   "\" is missing");
    }
    return *text;
}

int16_t TypeKeys::requiredShort(int16_t type, std::string_view key) {
    // Parsing is left to NumberParser; the text it gets is always present, since requiredText
    // throws before a missing one reaches it.
    return zun::tools::NumberParser::parseShort(requiredText(type, key));
}

int32_t TypeKeys::requiredInt(int16_t type, std::string_view key) {
    return zun::tools::NumberParser::parseInt(requiredText(type, key));
}

bool TypeKeys::isTrue(int16_t type, std::string_view key) {
    std::optional<std::string> text = ItemType::getTypeText(type, key);
    return text && zun::tools::Utf8::equalsIgnoreCase(*text, "true");
}

}  // namespace zun::kestavel
