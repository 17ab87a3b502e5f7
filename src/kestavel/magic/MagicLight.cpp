/*
 * A light spell reads its duration and a "light" value holding a hexadecimal colour and a decimal
 * radius. Any parse failure is rethrown naming the file and the whole value.
 */
#include "kestavel/magic/MagicLight.h"

#include <string_view>
#include <vector>

#include "core/util/TextTokens.h"
#include "core/util/TypeEntry.h"
#include "tools/Exception.h"
#include "tools/NumberParser.h"

namespace zun::kestavel::magic {

using quilmar::core::util::TextTokens;
using zun::tools::NumberParser;

MagicLight::MagicLight(const quilmar::core::util::TypeEntry& entry) : MagicType(entry) {
    guard([&] {
        duration = readInt(entry, "duration");
        const std::string light = readString(entry, "light");
        // Blank-separated tokens. Only the first two are used, and any extra tokens are ignored.
        std::vector<std::string_view> parts = TextTokens::split(light, TextTokens::BLANKS);
        try {
            // This throws inside the try, so a short value gets the same file-naming message as a
            // bad number.
            if (parts.size() < 2) throw zun::tools::IllegalArgumentException("a colour and a radius are needed");
            // For example, "FF8000 5" gives color 0xFF8000 and radius 5.
            color = static_cast<uint32_t>(NumberParser::parseInt(parts[0], 16));
            radius = NumberParser::parseShort(parts[1]);
        } catch (const std::exception& e) {
            throw zun::tools::IllegalArgumentException(
                "magic type '" + fileOfEntry(entry) + "': \"light\" = '" + light + "' does not parse", e);
        }
    });
}

}  // namespace zun::kestavel::magic
