// Reads arbitrary bytes as the identify recipes file and walks every recipe
// read: each must be found again by its source type, and its skills listed.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/util/IdentifyEntriesParser.h"
#include "tools/Logger.h"

namespace {
int64_t sink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile file("identify-fuzz", ".ini");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    using quilmar::core::util::IdentifyEntriesParser;
    IdentifyEntriesParser::Entries entries = IdentifyEntriesParser::parseEntries(file.write(data, size));
    for (const auto& recipe : entries) {
        if (entries.getByType(recipe->getType()) != recipe) __builtin_trap();
        sink += recipe->getProductType() + recipe->getSuccess() + recipe->getExp() +
                static_cast<int64_t>(recipe->getComment().size());
        for (const auto& skill : recipe->getSkills()) sink += skill->getType() + skill->getMinSkill();
    }
    return 0;
}
