/*
 * Loads and saves the use-recipe table. Reading hands a fresh parser, whose block name is "Use",
 * to readTable, which builds the recipe list from the file. Saving walks the list and, through one
 * RecipeWriter, emits a comment line and one "Use" block per recipe, then writes all the text with
 * a single save call. The overloads without a file argument use the USE_ENTRIES path.
 */
#include "core/util/UseEntriesParser.h"

#include "core/constants/IOConstants.h"
#include "core/util/RecipeWriter.h"

namespace quilmar::core::util {

UseEntriesParser::Entries UseEntriesParser::parseEntries() { return parseEntries(constants::IOConstants::USE_ENTRIES()); }

UseEntriesParser::Entries UseEntriesParser::parseEntries(const std::string& file) {
    UseEntriesParser parser;
    return readTable(parser, file);
}

void UseEntriesParser::saveEntries(const Entries& list) { saveEntries(list, constants::IOConstants::USE_ENTRIES()); }

void UseEntriesParser::saveEntries(const Entries& list, const std::string& file) {
    RecipeWriter writer;
    for (const auto& recipe : list) {
        // Null recipes and null ingredients are skipped, so neither produces a block or an empty
        // list piece.
        if (!recipe) continue;
        std::string ingredients;
        for (const auto& ingredient : recipe->getIngredients()) {
            if (!ingredient) continue;
            // A comma goes only between pieces: ingredients A and B give "A,B", and a single
            // ingredient gives no comma.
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
        writer.entry("skills", SkillHelper::toShortList(recipe->getSkills()));
        writer.entry("comment", recipe->getComment());
        // The target pair is written only for a nonzero target. The reader takes "distance" only
        // when "target" is present, so a recipe with target 0 reads back with target and distance
        // both 0.
        if (recipe->getTargetType() != 0) {
            writer.entry("target", std::to_string(recipe->getTargetType()));
            writer.entry("distance", std::to_string(recipe->getDistance()));
        }
        writer.end();
    }
    writer.save(file);
}

}  // namespace quilmar::core::util
