/*
 * Builds scroll buttons that, whatever the constructor, set both pressed indents to zero so the
 * scroller's content stays in place while held, and answer true to isScrollButton.
 */
#include "gui/KWScrollButton.h"

#include <utility>

namespace zun::gui {

KWScrollButton::KWScrollButton() { setPressedIndents(0, 0); }

KWScrollButton::KWScrollButton(const std::string& text) : KWButton(text) { setPressedIndents(0, 0); }

KWScrollButton::KWScrollButton(BitmapPtr image) : KWScrollButton(std::move(image), false) {}

KWScrollButton::KWScrollButton(BitmapPtr image, bool freeShape) : KWButton(std::move(image), freeShape) {
    setPressedIndents(0, 0);
}

bool KWScrollButton::isScrollButton() const { return true; }

}  // namespace zun::gui
