#pragma once

#include <cstdint>
#include <string>

#include "gui/KWButton.h"

namespace zun::gui {

// A button that stays pressed: every left release over it flips the pressed
// state and fires, whatever the button mask says; presses do nothing.
class KWToggleButton : public KWButton {
public:
    KWToggleButton();
    explicit KWToggleButton(const std::string& text);
    explicit KWToggleButton(BitmapPtr image);
    KWToggleButton(BitmapPtr image, bool freeShape);

    void mousePressed(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
};

}  // namespace zun::gui
