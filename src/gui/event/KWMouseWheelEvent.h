#pragma once

#include "gui/event/KWMouseEvent.h"

namespace zun::gui::event {

// One wheel step: incr -1 up, +1 down.
class KWMouseWheelEvent : public KWMouseEvent {
public:
    KWMouseWheelEvent(int32_t x, int32_t y, int32_t incr) : KWMouseEvent(MOUSE_WHEEL_MOVED, x, y, 0), incr(incr) {}

    int32_t getWheelRotation() const { return incr; }

    int32_t incr;
};

}  // namespace zun::gui::event
