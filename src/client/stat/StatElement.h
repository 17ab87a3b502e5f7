/*
 * Declares the attribute row's fixed part sizes, which its constructor sums to the row width. It
 * also exposes the level label and bar so the stats window can write server values into them.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWBar;
class KWLabel;
}  // namespace zun::gui

namespace quilmar::client::stat {

// One attribute line: short name, level and experience bar.
class StatElement : public zun::gui::KWContainer {
public:
    // These widths size the row's parts; the constructor's literal total of 95 must change with
    // them.
    static constexpr int32_t LABEL_WIDTH = 28;
    static constexpr int32_t VALUE_WIDTH = 15;
    static constexpr int32_t BAR_WIDTH = 52;
    static constexpr int32_t HEIGHT = 18;

    explicit StatElement(const std::string& text);

    virtual const std::shared_ptr<zun::gui::KWLabel>& getLevel() const { return level; }
    virtual const std::shared_ptr<zun::gui::KWBar>& getBar() const { return bar; }
    const std::shared_ptr<zun::gui::KWLabel>& getLabel() const { return label; }

private:
    std::shared_ptr<zun::gui::KWLabel> label;
    std::shared_ptr<zun::gui::KWLabel> level;
    std::shared_ptr<zun::gui::KWBar> bar;
};

}  // namespace quilmar::client::stat
