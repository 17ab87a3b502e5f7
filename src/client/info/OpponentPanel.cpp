/*
 * Fills the item rows for a fightable character, then marks it as the opponent in the information
 * window and tells the server, but only when the mark changes. Last, it syncs the attack toggle
 * with the player's current target.
 */
#include "client/info/OpponentPanel.h"

#include "client/ButtonPanel.h"
#include "client/EngineFrame.h"
#include "client/InfoPanel.h"
#include "kestavel/Character.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"
#include "network/client/ServerEventDispatcher.h"

namespace quilmar::client::info {

void OpponentPanel::setInfos(const ItemPtr& newItem, bool identified) {
    // This is null when the item is not a Character, and also when the item is null.
    character = std::dynamic_pointer_cast<zun::kestavel::Character>(newItem);
    ItemPanel::setInfos(newItem, identified);
    if (!newItem) return;
    const int64_t id = newItem->getID();
    // The window this panel sits in, else the application's one.
    InfoPanel* window = dynamic_cast<InfoPanel*>(getParent());
    if (window == nullptr) window = EngineFrame::infoPanel.get();
    // Only a changed mark reaches the server, so showing the same character again sends nothing.
    if (window != nullptr && window->getMarkedOpponent() != id) {
        window->setMarkedOpponent(id);
        if (EngineFrame::sed != nullptr) EngineFrame::sed->markOpponent(id);
    }
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    // With a distance weapon the attack toggle is left as it is.
    if (player && !player->hasDistanceWeapon()) {
        const auto& opponent = player->getOpponent();
        ButtonPanel::setAttackButtonPressed(opponent && opponent->getID() == id);
    }
}

}  // namespace quilmar::client::info
