#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists/IDSortedInterface.h"
#include "core/lists/SortedIntArray.h"
#include "core/quests/QuestCondition.h"
#include "tools/parser/Block.h"

namespace quilmar::core::interfaces {
class PlayerInterface;
}

namespace quilmar::core::dialog {

// One line of an NPC conversation, read from a block of a dialog file, with the
// quest conditions that decide whether it is shown. A type of the shared game
// core that the client itself never creates.
class DialogString : public lists::IDSortedInterface {
public:
    // The three condition lists, as named to parseQuestConditions.
    static constexpr int32_t CONDITION = 0;
    static constexpr int32_t ANTI_CONDITION = 1;
    static constexpr int32_t PRESENT = 2;

    // An empty line: id the most negative 32-bit value, no answers, no conditions.
    DialogString();

    // Fills the line from a dialog block (its name is not examined). "x", "y",
    // "id", "isplayertext" and "text" are required; "answers", "questid",
    // "questconditions", "antiquestconditions", "presents", "startquest",
    // "endquest" and "rememberdialog" are optional. A missing entry or a bad
    // number throws before anything changes.
    void parseDialogString(const zun::tools::parser::Block& block);
    // Resolves the ","-separated condition ids of text through the quest
    // conditions and appends them to the list named by list; an id that no
    // quest defines adds nothing. Throws NumberFormatException on a bad id.
    void parseQuestConditions(std::string_view text, int32_t list);

    // Every condition holds for the player and no anti-condition does; presents
    // play no part. Logs the line's text at INFO first.
    bool display(const interfaces::PlayerInterface& player) const;

    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    bool isPlayerText() const { return playerText; }
    void setIsPlayerText(bool value) { playerText = value; }
    // The id widened to 64 bits, the key of an id-sorted list.
    int64_t getID() const override { return id; }
    void setID(int32_t value) { id = value; }
    int32_t getIDAsInt() const { return id; }
    const std::string& getText() const { return text; }
    void setText(std::string value) { text = std::move(value); }
    int16_t getQuestId() const { return questId; }
    void setQuestId(int16_t value) { questId = value; }
    const lists::SortedIntArray& getAnswers() const { return answers; }
    lists::SortedIntArray& getAnswers() { return answers; }
    const std::vector<std::shared_ptr<quests::QuestCondition>>& getQuestConditions() const { return questConditions; }
    const std::vector<std::shared_ptr<quests::QuestCondition>>& getAntiQuestConditions() const {
        return antiQuestConditions;
    }
    const std::vector<std::shared_ptr<quests::QuestCondition>>& getPresents() const { return presents; }
    bool rememberDialog() const { return rememberDialogFlag; }
    void setRememberDialog(bool value) { rememberDialogFlag = value; }
    bool isQuestStart() const { return questStart; }
    void setQuestStart(bool value) { questStart = value; }
    bool isQuestEnd() const { return questEnd; }
    void setQuestEnd(bool value) { questEnd = value; }

    // "Player - " or "NPC - " and the text; cut to 70 characters and "..." when longer.
    std::string toString() const;

private:
    // The ids of a ","-separated list, each trimmed; empty pieces are skipped.
    static std::vector<int32_t> parseIds(std::string_view text);
    void appendConditions(const std::vector<int32_t>& ids, int32_t list);

    int32_t x = 0;
    int32_t y = 0;
    int32_t id = std::numeric_limits<int32_t>::min();
    bool playerText = false;
    std::string text;
    int16_t questId = 0;
    lists::SortedIntArray answers{0};
    bool rememberDialogFlag = false;
    std::vector<std::shared_ptr<quests::QuestCondition>> questConditions;
    std::vector<std::shared_ptr<quests::QuestCondition>> antiQuestConditions;
    std::vector<std::shared_ptr<quests::QuestCondition>> presents;
    bool questStart = false;
    bool questEnd = false;
};

}  // namespace quilmar::core::dialog
