/*
 * Sends an identify request for the popup menu's current item, but only after
 * IdentifyEntries::check accepts the engine's player for the item's type.
 */
#include "client/use/IdentifyMenuItem.h"

#include "client/EngineFrame.h"
#include "client/use/ContextMenu.h"
#include "kestavel/IdentifyEntries.h"
#include "kestavel/Item.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::use {

IdentifyMenuItem::IdentifyMenuItem(ContextMenu* contextMenu) : KWMenuItem("Identify"), contextMenu(contextMenu) {
    addActionListener(this);
}

IdentifyMenuItem::~IdentifyMenuItem() = default;

void IdentifyMenuItem::actionPerformed(zun::gui::event::KWActionEvent&) {
    const auto& item = contextMenu->getContext();
    auto engine = zun::kestavel::Kestavel::getEngine();
    auto player = engine ? engine->getPlayer() : nullptr;
    // Returns without a word when the item, the engine, its player or the dispatcher is missing. A
    // refused check below also sends nothing and gives the player no feedback.
    if (!item || !player || EngineFrame::sed == nullptr) return;
    if (zun::kestavel::IdentifyEntries::check(*player, item->getType())) EngineFrame::sed->identify(item->getID());
}

}  // namespace quilmar::client::use
