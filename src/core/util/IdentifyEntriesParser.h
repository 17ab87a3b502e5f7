#pragma once

#include <memory>
#include <string>

#include "core/util/IdentifyHelper.h"
#include "core/util/RecipeTableParser.h"

namespace quilmar::core::util {

// Reads the identify recipes of "identifyentries.ini": every block named
// "Identify" is one recipe, kept by source type. A bad block ends the file;
// the recipes read before it stay.
class IdentifyEntriesParser : public RecipeTableParser<IdentifyHelper> {
public:
    // The recipes of IDENTIFY_ENTRIES, sorted by source type; a later recipe for
    // a source type replaces the earlier one with the list's warning.
    static Entries parseEntries();
    // The same for another file.
    static Entries parseEntries(const std::string& file);

    // Tool writer: each recipe as a "# comment" line and an "Identify" block,
    // skills with type and minimum only. Failures are logged with their trace.
    static void saveEntries(const Entries& list);
    static void saveEntries(const Entries& list, const std::string& file);

    IdentifyEntriesParser() : RecipeTableParser("Identify") {}
};

}  // namespace quilmar::core::util
