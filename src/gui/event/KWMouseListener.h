#pragma once

#include <cstdint>

namespace zun::gui {
class KWComponent;
}

namespace zun::gui::event {

// Told of button presses and releases. source is the component whose list holds
// the listener; x, y are relative to its top-left corner; mods hold only the
// button that changed, plus CTRL_MASK.
class KWMouseListener {
public:
    virtual ~KWMouseListener() = default;
    virtual void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) = 0;
    virtual void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) = 0;
};

}  // namespace zun::gui::event
