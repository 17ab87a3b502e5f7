/*
 * Builds a popup menu entry sized to its text, and closes the open popup after the button's
 * listeners have run.
 */
#include "gui/KWMenuItem.h"

#include "gui/KWFont.h"
#include "gui/KWPopupMenu.h"

namespace zun::gui {

KWMenuItem::KWMenuItem(const std::string& text) : KWButton(text) {
    setSize(getFont()->getWidth(text) + 2, HEIGHT);
    setHorizontalAlignment(LEFT_ALIGN);
}

void KWMenuItem::triggerActionEvent() {
    KWButton::triggerActionEvent();
    KWPopupMenu::close();
}

}  // namespace zun::gui
