/*
 * Builds one dialog line from a parsed dialog block and decides whether a player may see it.
 * parseDialogString reads every entry into locals first, then writes the members; the id lists go
 * through parseIds and appendConditions, which look up each id with Quest::getConditionByID and
 * file it in one of three lists. display later tests those lists against a player, and toString
 * gives a short label for the line.
 */
#include "core/dialog/DialogString.h"

#include <optional>
#include <utility>

#include "core/quests/Quest.h"
#include "core/util/TextTokens.h"
#include "tools/Exception.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/StringTools.h"
#include "tools/Utf8.h"

namespace quilmar::core::dialog {

namespace {

using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

// Measured and cut with Utf8::length and Utf8::substr, not by byte count.
constexpr size_t DIALOG_TEXT_LIMIT = 70;

}  // namespace

DialogString::DialogString() = default;

// For example " 3, ,7" yields [3, 7]; a piece that is not a number makes parseInt throw, so the
// caller gets no partial list.
std::vector<int32_t> DialogString::parseIds(std::string_view text) {
    std::vector<int32_t> ids;
    for (std::string_view piece : util::TextTokens::split(text, ",")) {
        piece = zun::tools::StringTools::trim(piece);
        if (piece.empty()) continue;
        ids.push_back(zun::tools::NumberParser::parseInt(piece));
    }
    return ids;
}

void DialogString::parseDialogString(const Block& block) {
    // Everything is read and parsed first, so that a failing block changes nothing.
    const int32_t newX = block.getRequiredEntry("x").getIntValue();
    const int32_t newY = block.getRequiredEntry("y").getIntValue();
    const int32_t newId = block.getRequiredEntry("id").getIntValue();
    const bool newPlayerText = block.getRequiredEntry("isplayertext").getBooleanValue();
    std::string newText = block.getRequiredEntry("text").getString();

    auto optionalIds = [&block](std::string_view name) {
        const BlockEntry* entry = block.getEntry(name);
        return entry == nullptr ? std::vector<int32_t>{} : parseIds(entry->getString());
    };
    auto optionalShort = [&block](std::string_view name) -> std::optional<int16_t> {
        const BlockEntry* entry = block.getEntry(name);
        if (entry == nullptr) return std::nullopt;
        return entry->getShortValue();
    };
    const std::vector<int32_t> answerIds = optionalIds("answers");
    const std::optional<int16_t> quest = optionalShort("questid");
    const std::vector<int32_t> conditionIds = optionalIds("questconditions");
    const std::vector<int32_t> antiConditionIds = optionalIds("antiquestconditions");
    const std::vector<int32_t> presentIds = optionalIds("presents");
    const std::optional<int16_t> startQuest = optionalShort("startquest");
    const std::optional<int16_t> endQuest = optionalShort("endquest");
    const bool remember = block.getEntry("rememberdialog") != nullptr;

    x = newX;
    y = newY;
    id = newId;
    playerText = newPlayerText;
    text = std::move(newText);
    // Answers are added to any already present, and a repeated id is refused with a WARNING
    // instead of being stored twice.
    for (int32_t answer : answerIds) answers.add(answer);
    if (quest) questId = *quest;
    // Conditions are appended to any earlier ones, and ids that resolve to null are dropped.
    appendConditions(conditionIds, CONDITION);
    appendConditions(antiConditionIds, ANTI_CONDITION);
    appendConditions(presentIds, PRESENT);
    // startquest and then endquest override questid, so a block with questid 4 and startquest 9
    // ends with questId 9 and questStart true; these flags are only ever set, never cleared.
    if (startQuest) {
        questId = *startQuest;
        questStart = true;
    }
    if (endQuest) {
        questId = *endQuest;
        questEnd = true;
    }
    if (remember) rememberDialogFlag = true;
}

void DialogString::parseQuestConditions(std::string_view ids, int32_t list) { appendConditions(parseIds(ids), list); }

void DialogString::appendConditions(const std::vector<int32_t>& ids, int32_t list) {
    std::vector<std::shared_ptr<quests::QuestCondition>>* target = nullptr;
    switch (list) {
        case CONDITION: target = &questConditions; break;
        case ANTI_CONDITION: target = &antiQuestConditions; break;
        case PRESENT: target = &presents; break;
        // An unknown list number logs a WARNING and adds nothing.
        default:
            zun::tools::Logger::println("DialogString: no condition list " + std::to_string(list),
                                        zun::tools::Logger::WARNING);
            return;
    }
    for (int32_t conditionId : ids) {
        std::shared_ptr<quests::QuestCondition> condition = quests::Quest::getConditionByID(conditionId);
        if (condition != nullptr) target->push_back(std::move(condition));
    }
}

bool DialogString::display(const interfaces::PlayerInterface& player) const {
    std::string line = "checke QuestConditions f";
    zun::tools::Utf8::append(line, zun::tools::Utf8::REPLACEMENT);
    zun::tools::Logger::println(line + "r Dialog: " + text);
    // Stops at the first failing condition; with both lists empty the answer is true.
    for (const auto& condition : questConditions) {
        if (!condition->isFulfilled(player)) return false;
    }
    for (const auto& condition : antiQuestConditions) {
        if (condition->isFulfilled(player)) return false;
    }
    return true;
}

std::string DialogString::toString() const {
    std::string result = (playerText ? "Player - " : "NPC - ") + text;
    // For example "NPC - " plus 80 characters is 86 long, which becomes its first 70 characters
    // plus "...", 73 in all.
    if (zun::tools::Utf8::length(result) > DIALOG_TEXT_LIMIT)
        result = zun::tools::Utf8::substr(result, 0, DIALOG_TEXT_LIMIT) + "...";
    return result;
}

}  // namespace quilmar::core::dialog
