/*
 * Parses a texture coordinate from a line of blank-separated numbers.
 */
#include "core/threedee/UVCoord.h"

#include <string>
#include <vector>

#include "core/util/TextTokens.h"
#include "tools/Exception.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace quilmar::core::threedee {

UVCoord UVCoord::parseUVCoord(std::string_view line) {
    using zun::tools::NumberParser;
    using zun::tools::StringTools;
    std::vector<std::string_view> tokens = util::TextTokens::split(line, util::TextTokens::BLANKS);
    // The count is checked first so that tokens[1] is in range; the whole line is quoted in the
    // message to locate the bad entry.
    if (tokens.size() < 2) {
        throw zun::tools::NumberFormatException("a texture coordinate needs two numbers: \"" + std::string(line) + "\"");
    }
    // For "0.25 0.75 1" this gives u 0.25 and v 0.75, and the third token is dropped.
    return UVCoord(NumberParser::parseFloat(StringTools::trim(tokens[0])),
                   NumberParser::parseFloat(StringTools::trim(tokens[1])));
}

}  // namespace quilmar::core::threedee
