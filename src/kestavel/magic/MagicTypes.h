#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/lists/TypeSortedList.h"
#include "core/util/TypeEntry.h"
#include "kestavel/magic/MagicType.h"

namespace zun::kestavel::magic {

// The spell table: one spell per magic type file of the magic types folder,
// built on first use in ascending type order and never changed after. A spell
// that cannot be built is a fatal data error: the client ends with code -1.
class MagicTypes {
public:
    using SpellList = quilmar::core::lists::TypeSortedList<MagicType>;
    using EntryList = quilmar::core::lists::TypeSortedList<quilmar::core::util::TypeEntry>;
    using Constructor = std::function<std::shared_ptr<MagicType>(const quilmar::core::util::TypeEntry&)>;

    // Qualified class names are this prefix and the file's "class" value, letter case kept.
    static constexpr std::string_view PACKAGE = "zun.kestavel.magic.";

    MagicTypes() = delete;

    // The table, sorted by type number.
    static SpellList& getTypes();
    // The spell of that number, or null.
    static std::shared_ptr<MagicType> getMagicType(int16_t type);
    // The text of key in the spell's type file; absent when the spell or the key is missing.
    static std::optional<std::string> getTypeValue(int16_t type, std::string_view key);
    // Builds the spell class the entry's "class" names and adds it (a spell of
    // the same number is replaced with a WARNING). An unknown class, a missing
    // key or a value that does not parse is logged with its trace and ends the
    // process with exit code -1.
    static void addType(const std::shared_ptr<quilmar::core::util::TypeEntry>& entry);

    // Frees the spells' icons and forgets the table, so that the next use reads
    // the folder again (tests only).
    static void resetForTests();

private:
    static const std::map<std::string, Constructor, std::less<>>& classes();
    static void build(const quilmar::core::util::TypeEntry& entry);
};

}  // namespace zun::kestavel::magic
