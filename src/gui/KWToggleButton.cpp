/*
 * A release with the left button held flips the pressed state. It then repaints and fires the
 * action listeners.
 */
#include "gui/KWToggleButton.h"

#include <utility>

#include "gui/event/KWEvent.h"

namespace zun::gui {

KWToggleButton::KWToggleButton() = default;

KWToggleButton::KWToggleButton(const std::string& text) : KWButton(text) {}

KWToggleButton::KWToggleButton(BitmapPtr image) : KWButton(std::move(image), false) {}

KWToggleButton::KWToggleButton(BitmapPtr image, bool freeShape) : KWButton(std::move(image), freeShape) {}

// Does nothing, so the pressed state changes only on release.
void KWToggleButton::mousePressed(KWComponent*, int32_t, int32_t, int32_t) {}

void KWToggleButton::mouseReleased(KWComponent*, int32_t, int32_t, int32_t mods) {
    // Releases without the left-button bit are ignored.
    if ((mods & event::KWEvent::LEFT_BUTTON_MASK) == 0) return;
    setPressed(!isPressed());
    repaint();
    triggerActionEvent();
}

}  // namespace zun::gui
