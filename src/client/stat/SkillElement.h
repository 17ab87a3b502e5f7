#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/lists/TypeSortedInterface.h"
#include "gui/KWContainer.h"

namespace zun::gui {
class KWBar;
class KWLabel;
}  // namespace zun::gui

namespace quilmar::client::stat {

// One skill line: name, level, experience bar and, for a skill that is not
// magic, the fatigue bar (100 - energy).
class SkillElement : public zun::gui::KWContainer, public quilmar::core::lists::TypeSortedInterface {
public:
    static constexpr int32_t HEIGHT = 30;

    SkillElement(int16_t type, std::string skillName, bool isMagic, int16_t level, int32_t exp, int32_t maxExp,
                 int8_t energy);

    int16_t getType() const override { return type; }
    virtual const std::shared_ptr<zun::gui::KWLabel>& getLevel() const { return level; }
    virtual const std::shared_ptr<zun::gui::KWBar>& getExp() const { return exp; }
    // Null for a magic skill.
    virtual const std::shared_ptr<zun::gui::KWBar>& getEnergy() const { return energy; }
    virtual const std::string& getSkillName() const { return skillName; }
    bool getIsMagic() const { return isMagic; }
    const std::shared_ptr<zun::gui::KWLabel>& getName() const { return name; }

private:
    int16_t type;
    std::shared_ptr<zun::gui::KWLabel> name;
    std::shared_ptr<zun::gui::KWLabel> level;
    std::shared_ptr<zun::gui::KWBar> exp;
    std::shared_ptr<zun::gui::KWBar> energy;
    bool isMagic;
    std::string skillName;
};

}  // namespace quilmar::client::stat
