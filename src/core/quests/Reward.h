#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace quilmar::core::quests {

// One reward of a quest. rewardType is a RewardConstants kind; INFORMATION
// rewards carry infoText, the others an item, skill or stat type and a value.
class Reward {
public:
    Reward() = default;
    Reward(int16_t type, int32_t value, std::string description, int8_t rewardType,
           std::optional<std::string> infoText)
        : type(type),
          value(value),
          description(std::move(description)),
          rewardType(rewardType),
          infoText(std::move(infoText)) {}

    int16_t getType() const { return type; }
    void setType(int16_t t) { type = t; }
    int32_t getValue() const { return value; }
    void setValue(int32_t v) { value = v; }
    const std::string& getDescription() const { return description; }
    void setDescription(std::string text) { description = std::move(text); }
    int8_t getRewardType() const { return rewardType; }
    void setRewardType(int8_t kind) { rewardType = kind; }
    const std::optional<std::string>& getInfoText() const { return infoText; }
    void setInfoText(std::optional<std::string> text) { infoText = std::move(text); }

private:
    int16_t type = 0;
    int32_t value = 0;
    std::string description;
    int8_t rewardType = 0;
    std::optional<std::string> infoText;
};

}  // namespace quilmar::core::quests
