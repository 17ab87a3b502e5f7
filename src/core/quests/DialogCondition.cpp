/*
 * Checks a dialog condition by asking the player interface whether the stored dialog string id has
 * been spoken; the file name is only kept, and the base quest id argument is always 0.
 */
#include "core/quests/DialogCondition.h"

#include <utility>

#include "core/interfaces/PlayerInterface.h"

namespace quilmar::core::quests {

DialogCondition::DialogCondition(int32_t conditionID, std::string description, bool doDisplay, std::string filename,
                                 int32_t dialogStringId)
    : QuestCondition(conditionID, std::move(description), doDisplay, 0),
      filename(std::move(filename)),
      dialogStringId(dialogStringId) {}

bool DialogCondition::isFulfilled(const interfaces::PlayerInterface& player) const {
    return player.getSpokenDialog(dialogStringId);
}

}  // namespace quilmar::core::quests
