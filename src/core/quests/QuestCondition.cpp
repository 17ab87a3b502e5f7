/*
 * Implements the base quest condition: it is fulfilled when the player's finished-quest list holds
 * questId, and its text form is cut to a fixed number of characters.
 */
#include "core/quests/QuestCondition.h"

#include <memory>
#include <utility>

#include "core/interfaces/PlayerInterface.h"
#include "tools/Utf8.h"

namespace quilmar::core::quests {

namespace {
// The limit is compared with Utf8::length, so it counts characters rather than bytes.
constexpr size_t CONDITION_TEXT_LIMIT = 70;
}

QuestCondition::QuestCondition(int32_t conditionID, std::string description, bool doDisplay, int16_t questId)
    : description(std::move(description)), conditionID(conditionID), doDisplayFlag(doDisplay), questId(questId) {}

bool QuestCondition::isFulfilled(const interfaces::PlayerInterface& player) const {
    std::shared_ptr<const lists::SortedShortArray> finished = player.getFinishedQuests();
    // The null test comes first, so a player without the list gives false instead of a
    // dereference.
    return finished != nullptr && finished->contains(questId);
}

std::string QuestCondition::toString() const {
    std::string text = std::to_string(conditionID) + ": " + description;
    // Example: id 12 with an 80-character description gives 84 characters, so the result is "12: "
    // followed by the first 66 characters of the description.
    if (zun::tools::Utf8::length(text) > CONDITION_TEXT_LIMIT)
        text = zun::tools::Utf8::substr(text, 0, CONDITION_TEXT_LIMIT);
    return text;
}

}  // namespace quilmar::core::quests
