/*
 * Parses skill requirements of the form "type:minSkill[:weight:exp]" and comma-separated lists of
 * them, checks a player's level against the minimum, and writes the short form back. toShortString
 * and toShortList drop weight and exp, so a list written back keeps only the type and the minimum.
 */
#include "core/util/SkillHelper.h"

#include <vector>

#include "core/interfaces/PlayerInterface.h"
#include "core/util/Fields.h"
#include "tools/Exception.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"

namespace quilmar::core::util {

using zun::tools::NumberParser;
using zun::tools::StringTools;

SkillHelper::SkillHelper(int16_t type, int16_t minSkill, int16_t weight, int16_t exp)
    : type(type), minSkill(minSkill), weight(weight), exp(exp) {}

std::shared_ptr<SkillHelper> SkillHelper::parseSkill(std::string_view text) {
    std::vector<std::string_view> fields = Fields::split(text, ':');
    // Accepts exactly two fields, or four and more. One or three fields fail: "5:10:2" is
    // rejected, while "5:10:2:7:9" parses with the fifth field ignored.
    if (fields.size() != 2 && fields.size() < 4) {
        throw zun::tools::IllegalArgumentException("skill requirement needs 2 or 4 fields: " + std::string(text));
    }
    int16_t type = NumberParser::parseShort(StringTools::trim(fields[0]));
    int16_t minSkill = NumberParser::parseShort(StringTools::trim(fields[1]));
    if (fields.size() == 2) return std::make_shared<SkillHelper>(type, minSkill);
    int16_t weight = NumberParser::parseShort(StringTools::trim(fields[2]));
    int16_t exp = NumberParser::parseShort(StringTools::trim(fields[3]));
    return std::make_shared<SkillHelper>(type, minSkill, weight, exp);
}

lists::TypeSortedList<SkillHelper> SkillHelper::parseSkills(std::string_view text) {
    lists::TypeSortedList<SkillHelper> result;
    for (std::string_view piece : Fields::split(text, ',')) result.add(parseSkill(StringTools::trim(piece)));
    return result;
}

int32_t SkillHelper::checkSkill(const interfaces::PlayerInterface& player) const {
    std::shared_ptr<interfaces::SkillInterface> skill = player.getSkill(type);
    // A player without the skill fails with the same -1 as a level below the minimum.
    if (!skill) return -1;
    int32_t level = skill->getLevel();
    return level >= minSkill ? level : -1;
}

std::string SkillHelper::toShortString() const { return std::to_string(type) + ":" + std::to_string(minSkill); }

std::string SkillHelper::toShortList(const lists::TypeSortedList<SkillHelper>& skills) {
    std::string text;
    for (const auto& skill : skills) {
        // The comma goes only between items, so an empty list gives an empty text.
        if (!text.empty()) text += ",";
        text += skill->toShortString();
    }
    return text;
}

}  // namespace quilmar::core::util
