/*
 * Parses the spawn-point text of a group into map coordinates and formats a group as padded type
 * and name.
 */
#include "core/util/Group.h"

#include "core/util/TextTokens.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace quilmar::core::util {

std::optional<std::vector<MapCoords4D>> Group::parseSpawnPoints(std::string_view text) {
    using zun::tools::NumberParser;
    using zun::tools::StringTools;
    std::vector<MapCoords4D> points;
    for (std::string_view point : TextTokens::split(text, ";")) {
        // A point of blanks only, as after a trailing ";", is no point.
        if (StringTools::trim(point).empty()) continue;
        // Only the first four comma-separated fields are read, and each one is trimmed before it
        // is parsed.
        std::vector<std::string_view> fields = TextTokens::split(point, ",");
        // Checked before fields[3] is indexed; the message quotes only the bad point, not the
        // whole text.
        if (fields.size() < 4) {
            throw zun::tools::IllegalArgumentException("a spawn point needs four fields: \"" + std::string(point) +
                                                       "\"");
        }
        const int16_t w = NumberParser::parseShort(StringTools::trim(fields[0]));
        const int16_t x = NumberParser::parseShort(StringTools::trim(fields[1]));
        // Height y is parsed as 32 bits and the other fields as 16; "1, 20, 300, 40" gives w 1, x
        // 20, y 300, z 40.
        const int32_t y = NumberParser::parseInt(StringTools::trim(fields[2]));
        const int16_t z = NumberParser::parseShort(StringTools::trim(fields[3]));
        points.emplace_back(w, x, y, z);
    }
    // A text with no points gives nullopt rather than an empty vector, so callers test for
    // absence.
    if (points.empty()) return std::nullopt;
    return points;
}

// The 16-bit type is widened to 32 bits before IOTools::getDigits pads it.
std::string Group::toString() const { return zun::tools::IOTools::getDigits(static_cast<int32_t>(type), 10000) + ": " + name; }

}  // namespace quilmar::core::util
