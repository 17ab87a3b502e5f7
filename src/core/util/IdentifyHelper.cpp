/*
 * Builds identify recipes either from a parsed block or from plain values, and supplies a default
 * recipe and the parser for skill lists.
 */
#include "core/util/IdentifyHelper.h"

#include <utility>

#include "core/util/BlockListReader.h"
#include "tools/parser/Block.h"

namespace quilmar::core::util {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

// All six entries are required: a missing entry or a value that does not convert throws out of the
// constructor, so a block without "comment" or with a non-numeric "exp" gives no recipe. The
// initialisers run in member declaration order.
IdentifyHelper::IdentifyHelper(const Block& block)
    : sourceType(block.getRequiredEntry("source").getShortValue()),
      productType(block.getRequiredEntry("result").getShortValue()),
      success(block.getRequiredEntry("success").getShortValue()),
      exp(block.getRequiredEntry("exp").getShortValue()),
      comment(block.getRequiredEntry("comment").getString()),
      skills(parseSkills(block.getRequiredEntry("skills").getString())) {}

IdentifyHelper::IdentifyHelper(int16_t sourceType, int16_t productType, int16_t success, int16_t exp,
                               std::string comment, Skills skills)
    : sourceType(sourceType), productType(productType), success(success), exp(exp), comment(std::move(comment)),
      skills(std::move(skills)) {}

std::shared_ptr<IdentifyHelper> IdentifyHelper::getDefault() {
    // Returned as a shared pointer, the form in which recipes are held and passed around.
    return std::make_shared<IdentifyHelper>(0, 0, 50, 5, "mal schauen", Skills());
}

// Delegates to SkillHelper so that identify recipes read skills in the same format as the other
// recipe kinds.
IdentifyHelper::Skills IdentifyHelper::parseSkills(std::string_view text) { return SkillHelper::parseSkills(text); }

}  // namespace quilmar::core::util
