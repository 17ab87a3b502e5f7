#include "core/CharacterSlots.h"

#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace quilmar::core {

std::optional<std::vector<int8_t>> CharacterSlots::parseSlots(std::string_view text) {
    // The separators of a slot list: blank, tab, line ends and form feed.
    constexpr std::string_view separators = " \t\n\r\f";
    std::vector<int8_t> slots;
    size_t pos = 0;
    while (true) {
        const size_t begin = text.find_first_not_of(separators, pos);
        if (begin == std::string_view::npos) break;
        size_t end = text.find_first_of(separators, begin);
        if (end == std::string_view::npos) end = text.size();
        slots.push_back(
            zun::tools::NumberParser::parseByte(zun::tools::StringTools::trim(text.substr(begin, end - begin))));
        pos = end;
    }
    if (slots.empty()) return std::nullopt;
    return slots;
}

}  // namespace quilmar::core
