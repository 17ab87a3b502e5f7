#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/stat/SkillElement.h"
#include "core/lists/TypeSortedList.h"
#include "gui/KWContainer.h"

namespace quilmar::client::stat {

class LevelPanel;
class StatElement;

// The stats and skills window: the skill lines, the six attributes and the
// character level. It only shows what the server sends.
class StatPanel : public zun::gui::KWContainer {
public:
    static constexpr int32_t STATS = 6;

    StatPanel();

    // An attribute's level and experience; a stat number outside 0..5 changes nothing.
    virtual void update(int8_t stat, int16_t level, int32_t exp, int32_t maxExp);
    // A skill's values: updates its line or appends a new one, then the overall
    // experience bar follows the skill closest to its next level.
    virtual void update(int16_t skill, int16_t level, int32_t exp, int32_t maxExp, int8_t energy);
    // The skill has a line whose level is at least minimum.
    virtual bool hasMinSkill(int16_t type, int16_t minimum);
    virtual void setLevel(int16_t level);
    // The last level set, or the smallest 32-bit value before the first.
    virtual int32_t getLevel();

    const std::shared_ptr<StatElement>& getStatElement(int32_t stat) const { return statElements[stat]; }
    const quilmar::core::lists::TypeSortedList<SkillElement>& getSkills() const { return skills; }
    const std::shared_ptr<zun::gui::KWContainer>& getSkillElements() const { return skillElements; }
    const std::shared_ptr<LevelPanel>& getLevelPanel() const { return levelPanel; }

private:
    std::array<std::shared_ptr<StatElement>, STATS> statElements;
    std::shared_ptr<zun::gui::KWContainer> skillElements;
    quilmar::core::lists::TypeSortedList<SkillElement> skills;
    std::shared_ptr<LevelPanel> levelPanel;
};

}  // namespace quilmar::client::stat
