#pragma once

#include <cstdint>

namespace zun::gui::event {

// An input or action event. An id is one bit; masks group ids; the same small
// integers serve as mouse modifier bits.
class KWEvent {
public:
    static constexpr int32_t MOUSE_WHEEL_MOVED = 1;
    static constexpr int32_t MOUSE_WHEEL_MASK = 1;
    static constexpr int32_t MOUSE_MOVED = 2;
    static constexpr int32_t MOUSE_DRAGGED = 4;
    static constexpr int32_t MOUSE_MOTION_MASK = 6;
    static constexpr int32_t KEY_PRESSED = 8;
    // Never produced.
    static constexpr int32_t KEY_RELEASED = 16;
    // Never produced.
    static constexpr int32_t KEY_CLICKED = 32;
    static constexpr int32_t KEY_MASK = 56;
    static constexpr int32_t MOUSE_PRESSED = 64;
    static constexpr int32_t MOUSE_RELEASED = 128;
    static constexpr int32_t MOUSE_BUTTON_MASK = 192;

    // Mouse modifier bits: the buttons, and a Control key held.
    static constexpr int32_t LEFT_BUTTON_MASK = 1;
    static constexpr int32_t MIDDLE_BUTTON_MASK = 2;
    static constexpr int32_t RIGHT_BUTTON_MASK = 4;
    static constexpr int32_t CTRL_MASK = 8;

    explicit KWEvent(int32_t id) : id(id) {}
    virtual ~KWEvent() = default;

    int32_t getID() const { return id; }

    int32_t id;
};

}  // namespace zun::gui::event
