/*
 * Keeps the identify rule table in a function-local optional that IdentifyEntriesParser fills the
 * first time getEntries runs; every later call gets the same table. contains and check both read
 * through getEntries, and resetForTests empties the optional so the next call parses the file
 * again.
 */
#include "kestavel/IdentifyEntries.h"

#include <optional>

#include "core/interfaces/PlayerInterface.h"
#include "core/interfaces/SkillInterface.h"
#include "core/util/IdentifyEntriesParser.h"

namespace zun::kestavel {

namespace {

std::optional<IdentifyEntries::Rules>& identifyRules() {
    static std::optional<IdentifyEntries::Rules> rules;
    return rules;
}

}  // namespace

const IdentifyEntries::Rules& IdentifyEntries::getEntries() {
    auto& rules = identifyRules();
    if (!rules) rules.emplace(quilmar::core::util::IdentifyEntriesParser::parseEntries());
    return *rules;
}

bool IdentifyEntries::contains(int16_t type) { return getEntries().binarySearch(type) >= 0; }

bool IdentifyEntries::check(const quilmar::core::interfaces::PlayerInterface& player, int16_t type) {
    auto rule = getEntries().getByType(type);
    if (!rule) return false;
    // A rule's null skill entries are skipped, so a rule whose skills are all null passes. A skill
    // the player lacks fails just like one below its minimum.
    for (const auto& skill : rule->getSkills()) {
        if (!skill) continue;
        auto owned = player.getSkill(skill->getType());
        if (!owned || owned->getLevel() < skill->getMinSkill()) return false;
    }
    return true;
}

void IdentifyEntries::resetForTests() { identifyRules().reset(); }

}  // namespace zun::kestavel
