#pragma once

#include <cstdint>

namespace quilmar::client::quest {

// Text colours of quests and conditions: green when fulfilled, red when not.
struct QuestConstants {
    static constexpr uint32_t QUEST_FINISHED = 0xFF00FF00u;
    static constexpr uint32_t QUEST_NOT_FINISHED = 0xFFFF0000u;
};

}  // namespace quilmar::client::quest
