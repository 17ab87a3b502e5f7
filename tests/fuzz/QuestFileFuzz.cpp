// Reads arbitrary bytes as the one quest file of a quest folder and walks
// everything the quest holds: nothing may crash, hang or leak, and every
// condition and present read must be found again by its id.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/quests/ItemCondition.h"
#include "core/quests/Quest.h"
#include "tools/Logger.h"

namespace {

using quilmar::core::quests::ItemCondition;
using quilmar::core::quests::Quest;

// One scratch quest folder per process, removed at exit.
struct ScratchFolder {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("quilmar-questfuzz-" + std::to_string(static_cast<long>(getpid()))))
                           .string();
    ScratchFolder() { std::filesystem::create_directories(path); }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

uint64_t sink = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScratchFolder scratch;
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    {
        std::ofstream out(scratch.path + "/quest.txt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Quest::resetForTests(scratch.path);
    if (Quest::getQuests().size() != 1) __builtin_trap();
    std::shared_ptr<Quest> quest = Quest::getQuests().get(0);
    if (Quest::getQuest(quest->getID()) != quest) __builtin_trap();
    sink += quest->toString().size() + quest->show();
    for (const auto& condition : quest->getAll()) {
        auto found = Quest::getConditionByID(condition->getConditionID());
        if (found == nullptr || found->getConditionID() != condition->getConditionID()) __builtin_trap();
        sink += condition->toString().size() + condition->getDescription().size() + condition->doDisplay();
        if (auto item = std::dynamic_pointer_cast<ItemCondition>(condition)) sink += item->checkBag(nullptr, 0);
    }
    for (const auto& reward : quest->getReward()) {
        sink += reward->getDescription().size() + static_cast<uint64_t>(reward->getValue());
        if (reward->getInfoText()) sink += reward->getInfoText()->size();
    }
    return 0;
}
