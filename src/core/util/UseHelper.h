#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists/TypeSortedInterface.h"
#include "core/lists/TypeSortedList.h"
#include "core/util/IngredientHelper.h"
#include "core/util/SkillHelper.h"

namespace zun::tools::parser {
class Block;
}

namespace quilmar::core::util {

// One use recipe: the item a player can make by using items, from which
// ingredients, with which skills, and what comes out on failure. Kept in the
// recipe table by product type.
class UseHelper : public lists::TypeSortedInterface {
public:
    using Skills = lists::TypeSortedList<SkillHelper>;
    using Ingredients = std::vector<std::shared_ptr<IngredientHelper>>;

    // From the entries of a "Use" block; throws when a required entry is missing
    // or a value does not parse ("distance" is required when "target" is given).
    explicit UseHelper(const zun::tools::parser::Block& block);
    UseHelper(int16_t productType, int16_t badType, int16_t success, int16_t exp, std::string comment, Skills skills,
              Ingredients ingredients);
    UseHelper(int16_t productType, int16_t badType, int16_t success, int16_t exp, std::string comment, Skills skills,
              Ingredients ingredients, int16_t target, int16_t distance);

    // A recipe for tools: product 0, bad type 0, success 50, exp 5, no skills
    // and no ingredients.
    static std::shared_ptr<UseHelper> getDefault();

    // SkillHelper::parseSkills: requirements separated by ",", a later
    // requirement of a skill type replacing an earlier one.
    static Skills parseSkills(std::string_view text);
    // Ingredients separated by ","; each piece is trimmed and parsed by
    // IngredientHelper::parseIngredient, kept in order.
    static Ingredients parseIngredients(std::string_view text);

    int16_t getType() const override { return productType; }
    int16_t getProductType() const { return productType; }
    int16_t getBadType() const { return badType; }
    int16_t getSuccess() const { return success; }
    int16_t getExp() const { return exp; }
    // 0 when the recipe has no target.
    int16_t getTargetType() const { return targetType; }
    // The reach in tiles for the clicked item; 0 when the recipe has no target.
    int16_t getDistance() const { return distance; }
    const Skills& getSkills() const { return skills; }
    Skills& getSkills() { return skills; }
    const Ingredients& getIngredients() const { return ingredients; }
    Ingredients& getIngredients() { return ingredients; }
    const std::string& getComment() const { return comment; }

    // Some ingredient of the recipe accepts the item type.
    bool needsIngredient(int16_t type) const;

private:
    int16_t productType;
    int16_t badType;
    int16_t success;
    int16_t exp;
    Skills skills;
    Ingredients ingredients;
    int16_t targetType = 0;
    int16_t distance = 0;
    std::string comment;
};

}  // namespace quilmar::core::util
