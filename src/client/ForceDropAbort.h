#pragma once

#include <cstdint>

#include "gui/event/KWMouseListener.h"

namespace quilmar::client {

// Root mouse listener that runs after every drop handler of a release: an item
// still in the pointer was taken by no slot and no map drop, so it goes back.
class ForceDropAbort : public zun::gui::event::KWMouseListener {
public:
    // The singleton, made on first use.
    static ForceDropAbort& getInstance();

    void mousePressed(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;
    void mouseReleased(zun::gui::KWComponent* source, int32_t x, int32_t y, int32_t mods) override;

private:
    ForceDropAbort() = default;
};

}  // namespace quilmar::client
