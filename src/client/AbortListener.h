#pragma once

#include <cstdint>

#include "gui/event/KWMouseListener.h"

namespace quilmar::client {

// Root mouse listener of the game screen: the right button aborts an item drag,
// and a spell button released outside a hot spell slot loses its key.
class AbortListener : public zun::gui::event::KWMouseListener {
public:
    AbortListener() = default;

    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
};

}  // namespace quilmar::client
