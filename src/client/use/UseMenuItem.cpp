#include "client/use/UseMenuItem.h"

namespace quilmar::client::use {

UseMenuItem::UseMenuItem(ContextMenu* contextMenu) : KWMenuItem("Use"), contextMenu(contextMenu) {
    addActionListener(this);
}

UseMenuItem::~UseMenuItem() = default;

// Choosing "Use" asks nothing of the server; the use window does that.
void UseMenuItem::actionPerformed(zun::gui::event::KWActionEvent&) {}

}  // namespace quilmar::client::use
