#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/lists/TypeSortedList.h"
#include "core/util/TypeEntry.h"

namespace zun::kestavel {

// The skill type table, read from the skill type files on first use.
class SkillType {
public:
    using TypeList = quilmar::core::lists::TypeSortedList<quilmar::core::util::TypeEntry>;

    static constexpr std::string_view NAME = "name";
    static constexpr std::string_view IS_MAGIC = "isMagic";
    static constexpr std::string_view LEVEL = "level";
    static constexpr std::string_view EXHAUSTION = "tiredness";
    static constexpr std::array<std::string_view, 1> GRADES{"fighter_grad"};

    SkillType() = delete;

    // The table, read from the skill types folder (".stp" files) on first call.
    static TypeList& getTypes();
    static std::shared_ptr<quilmar::core::util::TypeEntry> getTypeEntry(int16_t type);
    static void addType(std::shared_ptr<quilmar::core::util::TypeEntry> entry);
    // The value of key in the type's entry; empty when the type or the key is missing.
    static std::any getTypeValue(int16_t type, std::string_view key);

    // Forgets the table so that the next use reads the folder again (tests only).
    static void resetForTests();
};

}  // namespace zun::kestavel
