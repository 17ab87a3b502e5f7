/*
 * Keeps every quest in one class-wide store that is filled lazily: the first call to any static
 * accessor, loadQuest or the constructor runs ensureLoaded. That lists the quest folder, sorts the
 * accepted files by name and parses each into a new Quest. Parsing drives newBlock once per block,
 * and each recognized block becomes a condition, present or reward on that quest; conditions and
 * presents are also entered into the shared condition list by id. The finished quest is then added
 * to the quest list, after which it answers whether a player finished it and lists its parts.
 */
#include "core/quests/Quest.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/constants/IOConstants.h"
#include "core/constants/RewardConstants.h"
#include "core/quests/DialogCondition.h"
#include "core/quests/ItemCondition.h"
#include "core/quests/MinSkillCondition.h"
#include "core/quests/QuestMonsterCondition.h"
#include "tools/Exception.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"
#include "tools/parser/BlockParser.h"

namespace quilmar::core::quests {

namespace {

using zun::tools::Logger;
using zun::tools::parser::Block;
using zun::tools::parser::BlockEntry;

// The class-wide store: quests by quest id, conditions and presents of all quests by condition id,
// and whether the quest folder has been read.
struct QuestLists {
    lists::TypeSortedList<Quest> questList;
    lists::IDSortedList<QuestCondition> conditionList;
    bool loaded = false;
};

// A function-local static, so the store is built on first use and shared by every caller.
QuestLists& questLists() {
    static QuestLists lists;
    return lists;
}

bool isBlock(const Block& block, std::string_view name) {
    return zun::tools::Utf8::equalsIgnoreCase(block.getName(), name);
}

}  // namespace

// Constructing any quest, even one made outside loading, first triggers the folder read.
Quest::Quest(std::string file) : file(std::move(file)) { ensureLoaded(); }

void Quest::ensureLoaded() {
    QuestLists& lists = questLists();
    if (lists.loaded) return;
    // Set first: the quests made while loading come back here.
    lists.loaded = true;
    loadQuests(constants::IOConstants::QUEST_PATH());
}

void Quest::loadQuests(const std::string& folder) {
    Logger::println("\n\n\t\tquilmar.core.quests.Quest static block called\n");
    Logger::println("----- LOADING QUESTS -----");
    std::error_code ec;
    // A missing or unreadable folder leaves both lists empty without a log line; the loaded flag
    // stays set.
    if (!std::filesystem::is_directory(folder, ec)) return;

    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(folder, ec);
    // A listing error stops the loop; the files found until then are still loaded after the error
    // is logged.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (constants::IOConstants::QUEST_FILTER().accept(it->path())) files.push_back(it->path());
    }
    if (ec) Logger::println("Quest: cannot list " + folder + ": " + ec.message(), Logger::ERROR);
    // File-name order, so that which of two quests with one id wins does not
    // depend on the order in which the file system lists them.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().string() < b.filename().string(); });
    for (const auto& path : files) {
        // The stored file is the absolute path when it can be formed, else the path as listed;
        // getQuestByFilename compares against exactly this string.
        std::filesystem::path absolute = std::filesystem::absolute(path, ec);
        if (ec) absolute = path;
        questLists().questList.add(loadQuest(absolute.string()));
    }
}

void Quest::resetForTests(const std::optional<std::string>& folder) {
    QuestLists& lists = questLists();
    lists.questList.clear();
    lists.conditionList.clear();
    // With a folder, the flag is set before loading, so the quests it creates do not also read the
    // default folder; without one, the next use reads it.
    lists.loaded = folder.has_value();
    if (folder) loadQuests(*folder);
}

std::shared_ptr<Quest> Quest::getQuest(int16_t id) {
    ensureLoaded();
    return questLists().questList.getByType(id);
}

std::shared_ptr<QuestCondition> Quest::getConditionByID(int32_t id) {
    ensureLoaded();
    return questLists().conditionList.getByID(id);
}

const lists::TypeSortedList<Quest>& Quest::getQuests() {
    ensureLoaded();
    return questLists().questList;
}

std::shared_ptr<Quest> Quest::getQuestByFilename(std::string_view file) {
    ensureLoaded();
    for (const auto& quest : questLists().questList.snapshot()) {
        // Exact string match over a snapshot of the list, in list order.
        if (quest->file == file) return quest;
    }
    return nullptr;
}

std::shared_ptr<Quest> Quest::loadQuest(const std::string& path) {
    ensureLoaded();
    // The quest is created before parsing and gets every block through newBlock; it is added to
    // the quest list only by loadQuests.
    auto quest = std::make_shared<Quest>(path);
    zun::tools::parser::BlockParser parser(path);
    parser.addBlockListener(quest.get());
    parser.parse();
    return quest;
}

void Quest::newBlock(std::shared_ptr<Block> block) {
    if (block == nullptr) return;
    const Block& b = *block;
    if (isBlock(b, "Quest")) {
        // Every branch reads all its entries before changing anything, so a throwing lookup leaves
        // the quest and the condition list as they were; a later Quest block overwrites name and
        // id.
        std::string newName = b.getRequiredEntry("name").getString();
        int16_t id = b.getRequiredEntry("id").getShortValue();
        name = std::move(newName);
        questId = id;
    } else if (isBlock(b, "QuestMonsterCondition")) {
        int32_t id = b.getRequiredEntry("id").getIntValue();
        int16_t menge = b.getRequiredEntry("menge").getShortValue();
        std::string description = b.getRequiredEntry("description").getString();
        int16_t type = b.getRequiredEntry("type").getShortValue();
        bool display = b.getRequiredEntry("doDisplay").getBooleanValue();
        addCondition(std::make_shared<QuestMonsterCondition>(id, std::move(description), display, type, menge));
    } else if (isBlock(b, "ItemCondition")) {
        int32_t id = b.getRequiredEntry("id").getIntValue();
        int16_t type = b.getRequiredEntry("type").getShortValue();
        int16_t menge = b.getRequiredEntry("menge").getShortValue();
        std::string description = b.getRequiredEntry("description").getString();
        bool display = b.getRequiredEntry("doDisplay").getBooleanValue();
        addCondition(std::make_shared<ItemCondition>(id, std::move(description), display, type, menge));
    } else if (isBlock(b, "DialogCondition")) {
        int32_t id = b.getRequiredEntry("id").getIntValue();
        std::string filename = b.getRequiredEntry("filename").getString();
        std::string description = b.getRequiredEntry("description").getString();
        int32_t dialogStringId = b.getRequiredEntry("dialogStringId").getIntValue();
        bool display = b.getRequiredEntry("doDisplay").getBooleanValue();
        addCondition(std::make_shared<DialogCondition>(id, std::move(description), display, std::move(filename),
                                                       dialogStringId));
    } else if (isBlock(b, "MinSkillCondition")) {
        int32_t id = b.getRequiredEntry("id").getIntValue();
        int16_t skillType = b.getRequiredEntry("skilltype").getShortValue();
        int16_t minSkill = b.getRequiredEntry("minskill").getShortValue();
        std::string description = b.getRequiredEntry("description").getString();
        bool display = b.getRequiredEntry("doDisplay").getBooleanValue();
        addCondition(std::make_shared<MinSkillCondition>(id, std::move(description), display, skillType, minSkill));
    } else if (isBlock(b, "QuestCondition")) {
        // Here the block's questId becomes the condition's quest argument; the dialog, item and
        // skill conditions pass 0.
        int16_t quest = b.getRequiredEntry("questId").getShortValue();
        int32_t id = b.getRequiredEntry("id").getIntValue();
        std::string description = b.getRequiredEntry("description").getString();
        bool display = b.getRequiredEntry("doDisplay").getBooleanValue();
        addCondition(std::make_shared<QuestCondition>(id, std::move(description), display, quest));
    } else if (isBlock(b, "Present")) {
        // There is no doDisplay entry, so a present is always built not displayed. It goes to
        // presents, so isFinished and show never see it, though getConditionByID finds it.
        int32_t id = b.getRequiredEntry("id").getIntValue();
        int16_t type = b.getRequiredEntry("type").getShortValue();
        int16_t menge = b.getRequiredEntry("menge").getShortValue();
        std::string description = b.getRequiredEntry("description").getString();
        addPresent(std::make_shared<Present>(id, std::move(description), type, menge));
    } else if (isBlock(b, "Reward")) {
        int8_t rewardType = b.getRequiredEntry("rewardtype").getByteValue();
        std::string description = b.getRequiredEntry("description").getString();
        // An information reward needs infotext and gets type and value 0; any other reward needs
        // typ and value and has no info text.
        if (rewardType == constants::RewardConstants::INFORMATION) {
            std::string infoText = b.getRequiredEntry("infotext").getString();
            belohnung.push_back(std::make_shared<Reward>(0, 0, std::move(description), rewardType, std::move(infoText)));
        } else {
            int16_t type = b.getRequiredEntry("typ").getShortValue();
            int32_t value = b.getRequiredEntry("value").getIntValue();
            belohnung.push_back(
                std::make_shared<Reward>(type, value, std::move(description), rewardType, std::nullopt));
        }
    }
}

void Quest::addCondition(std::shared_ptr<QuestCondition> condition) {
    // The pointer is copied into this quest and then moved into the shared list, so both hold the
    // same condition.
    conditions.push_back(condition);
    questLists().conditionList.add(std::move(condition));
}

void Quest::addPresent(std::shared_ptr<Present> present) {
    presents.push_back(present);
    questLists().conditionList.add(std::move(present));
}

bool Quest::isFinished(const interfaces::PlayerInterface& player) const {
    Logger::println("check ob der quest erledigt ist");
    for (const auto& condition : conditions) {
        // Stops at the first unfulfilled condition, so later conditions are neither checked nor
        // logged.
        if (!condition->isFulfilled(player)) return false;
        Logger::println("condition ist erfuellt............");
    }
    Logger::println("quest ist erfuellt........");
    return true;
}

bool Quest::show() const {
    return std::any_of(conditions.begin(), conditions.end(), [](const auto& c) { return c->doDisplay(); });
}

std::vector<std::shared_ptr<QuestCondition>> Quest::getAll() const {
    std::vector<std::shared_ptr<QuestCondition>> all(conditions.begin(), conditions.end());
    // Presents follow conditions, each group in block order.
    all.insert(all.end(), presents.begin(), presents.end());
    return all;
}

std::string Quest::toString() const {
    // Example: id 12 named Ring gives "0012: Ring".
    return zun::tools::IOTools::getDigits(static_cast<int32_t>(questId), 10000) + ": " + name.value_or("null");
}

}  // namespace quilmar::core::quests
