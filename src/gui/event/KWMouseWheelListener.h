#pragma once

#include <cstdint>

namespace zun::gui {
class KWComponent;
}

namespace zun::gui::event {

// Told of wheel steps over its component: incr -1 up, +1 down.
class KWMouseWheelListener {
public:
    virtual ~KWMouseWheelListener() = default;
    virtual void mouseWheelMoved(zun::gui::KWComponent* source, int32_t incr) = 0;
};

}  // namespace zun::gui::event
