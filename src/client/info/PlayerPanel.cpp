/*
 * Adds level and karma rows and fills them after the opponent handling. The trade button status
 * follows whether this character is the local player's trade partner.
 */
#include "client/info/PlayerPanel.h"

#include <string>

#include "client/ButtonPanel.h"
#include "client/TitledInfoLabel.h"
#include "kestavel/Character.h"
#include "kestavel/Kestavel.h"
#include "kestavel/Player.h"

namespace quilmar::client::info {

// The rows are appended, so they follow the rows the base classes created.
PlayerPanel::PlayerPanel() {
    level = std::make_shared<TitledInfoLabel>("Level:");
    karma = std::make_shared<TitledInfoLabel>("Karma:");
    container->add(level);
    container->add(karma);
}

void PlayerPanel::setInfos(const ItemPtr& newItem, bool identified) {
    OpponentPanel::setInfos(newItem, identified);
    // An item that is not a Character leaves the rows at their previous values.
    if (!character) return;
    level->setValue(std::to_string(character->getLevel()));
    karma->setValue(std::to_string(character->getKarma()));
    auto player = zun::kestavel::Kestavel::getEngine()->getPlayer();
    ButtonPanel::setTradeButtonStatus(player && player->getTradepartner() == character->getID());
}

// Karma alone can be refreshed without showing the character again.
void PlayerPanel::updateKarma(int16_t value) { karma->setValue(std::to_string(value)); }

}  // namespace quilmar::client::info
