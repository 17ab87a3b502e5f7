/*
 * Declares a quest condition tied to one dialog line, read from a quest file's DialogCondition
 * block, with getters for the dialog file name and the string id.
 */
#pragma once

#include <cstdint>
#include <string>

#include "core/quests/QuestCondition.h"

namespace quilmar::core::quests {

// The player has spoken one line of a dialog.
class DialogCondition : public QuestCondition {
public:
    DialogCondition(int32_t conditionID, std::string description, bool doDisplay, std::string filename,
                    int32_t dialogStringId);

    bool isFulfilled(const interfaces::PlayerInterface& player) const override;
    const std::string& getFilename() const { return filename; }
    int32_t getDialogStringId() const { return dialogStringId; }

private:
    std::string filename;
    // The only value isFulfilled consults.
    int32_t dialogStringId;
};

}  // namespace quilmar::core::quests
