#pragma once

#include "gui/event/KWEvent.h"

namespace zun::gui::event {

// A mouse button or motion event in absolute screen pixels.
class KWMouseEvent : public KWEvent {
public:
    KWMouseEvent(int32_t id, int32_t x, int32_t y, int32_t mods) : KWEvent(id), x(x), y(y), mods(mods) {}

    int32_t getX() const { return x; }
    int32_t getY() const { return y; }
    int32_t getModifiers() const { return mods; }

    int32_t x;
    int32_t y;
    int32_t mods;
};

}  // namespace zun::gui::event
