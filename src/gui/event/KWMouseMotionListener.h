#pragma once

#include <cstdint>

namespace zun::gui {
class KWComponent;
}

namespace zun::gui::event {

// Told of pointer motion over its component; x, y relative to the source, mods
// every button held during the motion, plus CTRL_MASK.
class KWMouseMotionListener {
public:
    virtual ~KWMouseMotionListener() = default;
    virtual void mouseMoved(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) = 0;
    virtual void mouseDragged(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) = 0;
};

}  // namespace zun::gui::event
