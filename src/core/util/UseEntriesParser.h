#pragma once

#include <memory>
#include <string>

#include "core/util/UseHelper.h"
#include "core/util/RecipeTableParser.h"

namespace quilmar::core::util {

// Reads the use recipes of "useentries.ini": every block named "Use" is one
// recipe, kept by product type. A bad block ends the file; the recipes read
// before it stay.
class UseEntriesParser : public RecipeTableParser<UseHelper> {
public:
    // The recipes of USE_ENTRIES, sorted by product type; a later recipe for a
    // product replaces the earlier one with the list's warning.
    static Entries parseEntries();
    // The same for another file.
    static Entries parseEntries(const std::string& file);

    // Tool writer: each recipe as a "# comment" line and a "Use" block, skills
    // with type and minimum only, ingredients without their magic field.
    // Failures are logged with their trace.
    static void saveEntries(const Entries& list);
    static void saveEntries(const Entries& list, const std::string& file);

    UseEntriesParser() : RecipeTableParser("Use") {}
};

}  // namespace quilmar::core::util
