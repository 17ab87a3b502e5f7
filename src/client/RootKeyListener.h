#pragma once

#include "gui/event/KWKeyListener.h"

namespace quilmar::client {

// The root container's key listener: Escape shows or hides the options window.
class RootKeyListener : public zun::gui::event::KWKeyListener {
public:
    void keyPressed(int32_t keyCode, uint16_t ch) override;
};

}  // namespace quilmar::client
