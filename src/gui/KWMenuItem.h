#pragma once

#include <cstdint>
#include <string>

#include "gui/KWButton.h"

namespace zun::gui {

// A text entry of a popup menu: a left-aligned text button sized to its text
// (+ 2) and HEIGHT. Firing it closes the open popup.
class KWMenuItem : public KWButton {
public:
    static constexpr int32_t HEIGHT = 16;

    explicit KWMenuItem(const std::string& text);

    // The button's listeners, then the open popup is closed.
    void triggerActionEvent() override;
};

}  // namespace zun::gui
