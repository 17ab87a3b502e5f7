/*
 * Turns a text of blank-separated numbers into equipment slot numbers, one per token in text
 * order.
 */
#include "core/CharacterSlots.h"

#include "core/util/TextTokens.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace quilmar::core {

std::optional<std::vector<int8_t>> CharacterSlots::parseSlots(std::string_view text) {
    std::vector<int8_t> slots;
    for (std::string_view token : util::TextTokens::split(text, util::TextTokens::BLANKS)) {
        slots.push_back(zun::tools::NumberParser::parseByte(zun::tools::StringTools::trim(token)));
    }
    // Empty or all-blank text gives nullopt rather than an empty vector; for example, "3 5" gives
    // {3, 5}.
    if (slots.empty()) return std::nullopt;
    return slots;
}

}  // namespace quilmar::core
