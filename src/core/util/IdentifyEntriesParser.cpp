/*
 * Loads and saves the identify recipe table. Loading runs a new parser over a block file through
 * the readTable it inherits from RecipeTableParser. Saving passes each recipe to one RecipeWriter
 * as a comment line and a block of entries, then saves the writer to the file once after the loop.
 */
#include "core/util/IdentifyEntriesParser.h"

#include "core/constants/IOConstants.h"
#include "core/util/RecipeWriter.h"

namespace quilmar::core::util {

IdentifyEntriesParser::Entries IdentifyEntriesParser::parseEntries() {
    return parseEntries(constants::IOConstants::IDENTIFY_ENTRIES());
}

IdentifyEntriesParser::Entries IdentifyEntriesParser::parseEntries(const std::string& file) {
    IdentifyEntriesParser parser;
    // A new parser is made for each call, so no recipes carry over from a file read earlier.
    return readTable(parser, file);
}

void IdentifyEntriesParser::saveEntries(const Entries& list) {
    saveEntries(list, constants::IOConstants::IDENTIFY_ENTRIES());
}

void IdentifyEntriesParser::saveEntries(const Entries& list, const std::string& file) {
    RecipeWriter writer;
    for (const auto& recipe : list) {
        // Null entries in the list are skipped rather than written.
        if (!recipe) continue;
        // The comment is written twice: once as the line above the block and once as its "comment"
        // entry, which the block constructor of IdentifyHelper requires when the file is read
        // back.
        writer.comment(recipe->getComment());
        writer.begin("Identify");
        writer.entry("source", std::to_string(recipe->getType()));
        writer.entry("result", std::to_string(recipe->getProductType()));
        writer.entry("success", std::to_string(recipe->getSuccess()));
        writer.entry("exp", std::to_string(recipe->getExp()));
        // SkillHelper::toShortList writes each skill with only its type and minimum.
        writer.entry("skills", SkillHelper::toShortList(recipe->getSkills()));
        writer.entry("comment", recipe->getComment());
        writer.end();
    }
    writer.save(file);
}

}  // namespace quilmar::core::util
