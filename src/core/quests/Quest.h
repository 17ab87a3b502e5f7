#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists/IDSortedList.h"
#include "core/lists/TypeSortedInterface.h"
#include "core/lists/TypeSortedList.h"
#include "core/quests/Present.h"
#include "core/quests/QuestCondition.h"
#include "core/quests/Reward.h"
#include "tools/parser/BlockListener.h"

namespace quilmar::core::interfaces {
class PlayerInterface;
}

namespace quilmar::core::quests {

// One quest read from a quest file: its name and id, the conditions that
// finish it, the presents the player hands over and the rewards.
//
// Class-wide, every quest file of the quest folder is read once, on the first
// use of the class, in file-name order, into the quest list (by quest id; a
// later file with the same id replaces the earlier quest) and the condition
// list (every condition and present of every quest, by condition id).
class Quest : public lists::TypeSortedInterface, public zun::tools::parser::BlockListener {
public:
    // An empty quest (id 0, no name) for the quest file file.
    explicit Quest(std::string file);

    // The quest of that id, or null.
    static std::shared_ptr<Quest> getQuest(int16_t id);
    // The condition or present of that id, or null (the list logs its warning).
    static std::shared_ptr<QuestCondition> getConditionByID(int32_t id);
    static const lists::TypeSortedList<Quest>& getQuests();
    // The first quest, in quest-list order, read from file; null when none.
    static std::shared_ptr<Quest> getQuestByFilename(std::string_view file);
    // Reads the quest file path; the quest holds what was read before any failure.
    static std::shared_ptr<Quest> loadQuest(const std::string& path);

    // Blocks "Quest", "QuestMonsterCondition", "ItemCondition", "DialogCondition",
    // "MinSkillCondition", "QuestCondition", "Present" and "Reward", named in any
    // letter case; other blocks are ignored. A block with a missing entry or a
    // bad number throws (which ends the file) and changes nothing.
    void newBlock(std::shared_ptr<zun::tools::parser::Block> block) override;

    // Every condition in order is fulfilled (a quest without conditions is
    // finished); presents play no part. Logs its steps at INFO.
    bool isFinished(const interfaces::PlayerInterface& player) const;
    // At least one condition is displayed.
    bool show() const;
    // A new list of the conditions followed by the presents.
    std::vector<std::shared_ptr<QuestCondition>> getAll() const;
    const std::vector<std::shared_ptr<QuestCondition>>& getConditions() const { return conditions; }
    const std::vector<std::shared_ptr<Present>>& getPresents() const { return presents; }
    const std::vector<std::shared_ptr<Reward>>& getReward() const { return belohnung; }
    int16_t getID() const { return questId; }
    int16_t getType() const override { return questId; }
    // Absent until a "Quest" block sets it.
    const std::optional<std::string>& getName() const { return name; }
    const std::string& getFile() const { return file; }
    bool isQuestFullfilled() const { return isFullfilled; }
    // The id padded to four digits (getDigits(id, 10000): "0012"), ": " and the name ("null" when absent).
    std::string toString() const;

    // For tests: forgets every quest and condition and reads the quest files of
    // folder, or, without a folder, lets the next use read the quest folder again.
    static void resetForTests(const std::optional<std::string>& folder);

private:
    // Reads the quest folder unless that was done already.
    static void ensureLoaded();
    static void loadQuests(const std::string& folder);
    // Appends to conditions (or presents) and to the class-wide condition list.
    void addCondition(std::shared_ptr<QuestCondition> condition);
    void addPresent(std::shared_ptr<Present> present);

    int16_t questId = 0;
    std::optional<std::string> name;
    std::vector<std::shared_ptr<QuestCondition>> conditions;
    std::vector<std::shared_ptr<Reward>> belohnung;
    std::vector<std::shared_ptr<Present>> presents;
    bool isFullfilled = false;
    std::string file;
};

}  // namespace quilmar::core::quests
