#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/lists/TypeSortedInterface.h"
#include "core/lists/TypeSortedList.h"
#include "core/util/SkillHelper.h"

namespace zun::tools::parser {
class Block;
}

namespace quilmar::core::util {

// One identify recipe: the item type an unidentified item becomes and the
// skills that needs. Kept in the identify table by source type.
class IdentifyHelper : public lists::TypeSortedInterface {
public:
    using Skills = lists::TypeSortedList<SkillHelper>;

    // From the entries of an "Identify" block; throws when an entry is missing
    // or a value does not parse.
    explicit IdentifyHelper(const zun::tools::parser::Block& block);
    IdentifyHelper(int16_t sourceType, int16_t productType, int16_t success, int16_t exp, std::string comment,
                   Skills skills);

    // A recipe for tools: source 0, result 0, success 50, exp 5, no skills.
    static std::shared_ptr<IdentifyHelper> getDefault();

    // SkillHelper::parseSkills: requirements separated by ",", a later
    // requirement of a skill type replacing an earlier one.
    static Skills parseSkills(std::string_view text);

    int16_t getType() const override { return sourceType; }
    int16_t getProductType() const { return productType; }
    int16_t getSuccess() const { return success; }
    int16_t getExp() const { return exp; }
    const std::string& getComment() const { return comment; }
    const Skills& getSkills() const { return skills; }
    Skills& getSkills() { return skills; }

private:
    int16_t sourceType;
    int16_t productType;
    int16_t success;
    int16_t exp;
    std::string comment;
    Skills skills;
};

}  // namespace quilmar::core::util
