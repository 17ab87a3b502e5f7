#include "core/util/UseEntriesParser.h"

#include "core/constants/IOConstants.h"
#include "core/util/RecipeWriter.h"
#include "tools/parser/Block.h"

namespace quilmar::core::util {

UseEntriesParser::Entries UseEntriesParser::parseEntries() { return parseEntries(constants::IOConstants::USE_ENTRIES()); }

UseEntriesParser::Entries UseEntriesParser::parseEntries(const std::string& file) {
    UseEntriesParser parser;
    parser.readFile(file);
    return parser.entries;
}

void UseEntriesParser::readBlock(const zun::tools::parser::Block& block) { entries.add(std::make_shared<UseHelper>(block)); }

void UseEntriesParser::saveEntries(const Entries& list) { saveEntries(list, constants::IOConstants::USE_ENTRIES()); }

void UseEntriesParser::saveEntries(const Entries& list, const std::string& file) {
    RecipeWriter writer;
    for (const auto& recipe : list) {
        if (!recipe) continue;
        std::string skills;
        for (const auto& skill : recipe->getSkills()) {
            if (!skills.empty()) skills += ",";
            skills += skill->toShortString();
        }
        std::string ingredients;
        for (const auto& ingredient : recipe->getIngredients()) {
            if (!ingredient) continue;
            if (!ingredients.empty()) ingredients += ",";
            ingredients += ingredient->toShortString();
        }
        writer.comment(recipe->getComment());
        writer.begin("Use");
        writer.entry("product", std::to_string(recipe->getProductType()));
        writer.entry("badType", std::to_string(recipe->getBadType()));
        writer.entry("success", std::to_string(recipe->getSuccess()));
        writer.entry("exp", std::to_string(recipe->getExp()));
        writer.entry("ingredients", ingredients);
        writer.entry("skills", skills);
        writer.entry("comment", recipe->getComment());
        if (recipe->getTargetType() != 0) {
            writer.entry("target", std::to_string(recipe->getTargetType()));
            writer.entry("distance", std::to_string(recipe->getDistance()));
        }
        writer.end();
    }
    writer.save(file);
}

}  // namespace quilmar::core::util
