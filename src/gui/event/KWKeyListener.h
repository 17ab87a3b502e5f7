#pragma once

#include <cstdint>

namespace zun::gui::event {

// Told of every key press (and key repeat) that reaches its component.
class KWKeyListener {
public:
    virtual ~KWKeyListener() = default;
    // keyCode: SDL key symbol; ch: the character SDL reports, 0 when none.
    virtual void keyPressed(int32_t keyCode, uint16_t ch) = 0;
};

}  // namespace zun::gui::event
