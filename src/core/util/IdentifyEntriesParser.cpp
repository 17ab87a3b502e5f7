#include "core/util/IdentifyEntriesParser.h"

#include "core/constants/IOConstants.h"
#include "core/util/RecipeWriter.h"
#include "tools/parser/Block.h"

namespace quilmar::core::util {

IdentifyEntriesParser::Entries IdentifyEntriesParser::parseEntries() {
    return parseEntries(constants::IOConstants::IDENTIFY_ENTRIES());
}

IdentifyEntriesParser::Entries IdentifyEntriesParser::parseEntries(const std::string& file) {
    IdentifyEntriesParser parser;
    parser.readFile(file);
    return parser.entries;
}

void IdentifyEntriesParser::readBlock(const zun::tools::parser::Block& block) { entries.add(std::make_shared<IdentifyHelper>(block)); }

void IdentifyEntriesParser::saveEntries(const Entries& list) {
    saveEntries(list, constants::IOConstants::IDENTIFY_ENTRIES());
}

void IdentifyEntriesParser::saveEntries(const Entries& list, const std::string& file) {
    RecipeWriter writer;
    for (const auto& recipe : list) {
        if (!recipe) continue;
        std::string skills;
        for (const auto& skill : recipe->getSkills()) {
            if (!skills.empty()) skills += ",";
            skills += skill->toShortString();
        }
        writer.comment(recipe->getComment());
        writer.begin("Identify");
        writer.entry("source", std::to_string(recipe->getType()));
        writer.entry("result", std::to_string(recipe->getProductType()));
        writer.entry("success", std::to_string(recipe->getSuccess()));
        writer.entry("exp", std::to_string(recipe->getExp()));
        writer.entry("skills", skills);
        writer.entry("comment", recipe->getComment());
        writer.end();
    }
    writer.save(file);
}

}  // namespace quilmar::core::util
