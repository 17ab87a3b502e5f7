#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWBar;
class KWLabel;
}  // namespace zun::gui

namespace quilmar::client::stat {

class SkillElement;

// The character level and the overall experience bar, which follows the skill
// closest to its next level.
class LevelPanel : public zun::gui::KWContainer {
public:
    static constexpr int32_t WIDTH = 192;
    static constexpr int32_t COMP_HEIGHT = 20;

    LevelPanel();

    // The last level set, or the smallest 32-bit value before the first.
    virtual int32_t getLevel() const { return level; }
    virtual void updateLevel(int16_t level);
    virtual void updateExpBar(const SkillElement& line);

    const std::shared_ptr<zun::gui::KWLabel>& getLevelText() const { return levelText; }
    const std::shared_ptr<zun::gui::KWBar>& getExpBar() const { return expBar; }

private:
    std::shared_ptr<zun::gui::KWLabel> levelText;
    std::shared_ptr<zun::gui::KWBar> expBar;
    int32_t level = std::numeric_limits<int32_t>::min();
};

}  // namespace quilmar::client::stat
