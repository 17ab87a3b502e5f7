/*
 * Keeps the recipe table in one function-local optional that getEntries fills from the parser on
 * its first call. getProductByIngredient scans that table, and resetForTests empties the optional
 * so that the next getEntries parses again.
 */
#include "kestavel/UseEntries.h"

#include <optional>

#include "core/util/UseEntriesParser.h"

namespace zun::kestavel {

namespace {

std::optional<UseEntries::Rules>& useRules() {
    static std::optional<UseEntries::Rules> rules;
    return rules;
}

}  // namespace

const zun::tools::Filter& UseEntries::INI_FILTER() {
    static const zun::tools::Filter filter("ini", "quilmar useentries");
    return filter;
}

const UseEntries::Rules& UseEntries::getEntries() {
    auto& rules = useRules();
    if (!rules) rules.emplace(quilmar::core::util::UseEntriesParser::parseEntries());
    return *rules;
}

std::shared_ptr<UseEntries::Rules> UseEntries::getProductByIngredient(int16_t type) {
    auto found = std::make_shared<Rules>();
    for (const auto& rule : getEntries()) {
        // Null entries are skipped. Each call builds a fresh list, which is empty but never null
        // when no rule needs the type.
        if (rule && rule->needsIngredient(type)) found->add(rule);
    }
    return found;
}

void UseEntries::resetForTests() { useRules().reset(); }

}  // namespace zun::kestavel
