/*
 * Builds use recipes either from a parsed "Use" block or from explicit values, and answers whether
 * a recipe takes a given item type. The block constructor reads each required entry in turn. It
 * passes the skill text to SkillHelper and splits the ingredient text on commas for
 * IngredientHelper. Target and distance keep their header defaults of 0 unless a "target" entry
 * exists.
 */
#include "core/util/UseHelper.h"

#include <utility>

#include "core/util/BlockListReader.h"
#include "core/util/Fields.h"
#include "tools/StringTools.h"
#include "tools/parser/Block.h"

namespace quilmar::core::util {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

UseHelper::UseHelper(const Block& block)
    : productType(block.getRequiredEntry("product").getShortValue()),
      badType(block.getRequiredEntry("badType").getShortValue()),
      success(block.getRequiredEntry("success").getShortValue()),
      exp(block.getRequiredEntry("exp").getShortValue()),
      skills(parseSkills(block.getRequiredEntry("skills").getString())),
      ingredients(parseIngredients(block.getRequiredEntry("ingredients").getString())),
      comment(block.getRequiredEntry("comment").getString()) {
    // Without a "target" entry the 0/0 defaults stay. With one, a missing "distance" makes
    // getRequiredEntry fail the whole construction.
    if (const BlockEntry* target = block.getEntry("target")) {
        targetType = target->getShortValue();
        distance = block.getRequiredEntry("distance").getShortValue();
    }
}

UseHelper::UseHelper(int16_t productType, int16_t badType, int16_t success, int16_t exp, std::string comment,
                     Skills skills, Ingredients ingredients)
    : productType(productType), badType(badType), success(success), exp(exp), skills(std::move(skills)),
      ingredients(std::move(ingredients)), comment(std::move(comment)) {}

// Delegates to the seven-argument constructor, then overwrites the zero defaults of target and
// distance.
UseHelper::UseHelper(int16_t productType, int16_t badType, int16_t success, int16_t exp, std::string comment,
                     Skills skills, Ingredients ingredients, int16_t target, int16_t distance)
    : UseHelper(productType, badType, success, exp, std::move(comment), std::move(skills), std::move(ingredients)) {
    this->targetType = target;
    this->distance = distance;
}

std::shared_ptr<UseHelper> UseHelper::getDefault() {
    return std::make_shared<UseHelper>(0, 0, 50, 5, "ein apfelkuchen", Skills(), Ingredients());
}

UseHelper::Skills UseHelper::parseSkills(std::string_view text) { return SkillHelper::parseSkills(text); }

UseHelper::Ingredients UseHelper::parseIngredients(std::string_view text) {
    Ingredients result;
    // Pieces keep their order, and each is trimmed before parsing, so "a, b" yields the same
    // ingredients as "a,b".
    for (std::string_view piece : Fields::split(text, ',')) {
        result.push_back(IngredientHelper::parseIngredient(zun::tools::StringTools::trim(piece)));
    }
    return result;
}

bool UseHelper::needsIngredient(int16_t type) const {
    for (const auto& ingredient : ingredients) {
        // Null entries are skipped. The first ingredient whose checkTypes accepts the type ends
        // the search, and an empty list gives false.
        if (ingredient && ingredient->checkTypes(type)) return true;
    }
    return false;
}

}  // namespace quilmar::core::util
