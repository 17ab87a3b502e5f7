/*
 * Sends an eat request for the popup menu's current item through the client's server event
 * dispatcher.
 */
#include "client/use/EatMenuItem.h"

#include "client/EngineFrame.h"
#include "client/use/ContextMenu.h"
#include "kestavel/Item.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::use {

EatMenuItem::EatMenuItem(ContextMenu* contextMenu) : KWMenuItem("Eat"), contextMenu(contextMenu) {
    addActionListener(this);
}

EatMenuItem::~EatMenuItem() = default;

void EatMenuItem::actionPerformed(zun::gui::event::KWActionEvent&) {
    const auto& item = contextMenu->getContext();
    // Does nothing when no item is set or the dispatcher is null.
    if (item && EngineFrame::sed != nullptr) EngineFrame::sed->eat(item->getID());
}

}  // namespace quilmar::client::use
