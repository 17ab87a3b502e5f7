#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/lists/IDSortedInterface.h"
#include "core/quests/QuestConditionInterface.h"

namespace quilmar::core::quests {

// A quest condition kept in the global condition list under its id; as itself,
// the condition that the quest questId is finished. The other kinds derive from it.
class QuestCondition : public QuestConditionInterface, public lists::IDSortedInterface {
public:
    QuestCondition() = default;
    QuestCondition(int32_t conditionID, std::string description, bool doDisplay, int16_t questId);

    // The player's finished-quest list contains questId; a player without that
    // list (the client's own) never fulfils it.
    bool isFulfilled(const interfaces::PlayerInterface& player) const override;
    int32_t getConditionID() const override { return conditionID; }
    bool doDisplay() const override { return doDisplayFlag; }
    // The condition id, sign-extended: the key of the condition list.
    int64_t getID() const override { return conditionID; }
    virtual bool isQuestMonsterCondition() const { return false; }

    const std::string& getDescription() const { return description; }
    int16_t getQuestId() const { return questId; }
    void setQuestId(int16_t id) { questId = id; }
    void setConditionID(int32_t id) { conditionID = id; }
    void setDescription(std::string text) { description = std::move(text); }
    void setDoDisplay(bool display) { doDisplayFlag = display; }

    // The id, ": " and the description, cut to its first 70 characters when longer.
    std::string toString() const;

private:
    std::string description;
    int32_t conditionID = 0;
    bool doDisplayFlag = false;
    // The quest that must be finished; 0 for the other kinds.
    int16_t questId = 0;
};

}  // namespace quilmar::core::quests
