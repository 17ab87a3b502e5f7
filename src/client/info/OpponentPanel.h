#pragma once

#include <memory>

#include "client/info/ItemPanel.h"

namespace zun::kestavel {
class Character;
}

namespace quilmar::client::info {

// A character that may be fought: showing it marks it as the opponent on the
// server (once per character) and syncs the attack toggle with the player's target.
class OpponentPanel : public ItemPanel {
public:
    OpponentPanel() = default;

    void setInfos(const ItemPtr& item, bool identified) override;

    const std::shared_ptr<zun::kestavel::Character>& getCharacter() const { return character; }

protected:
    std::shared_ptr<zun::kestavel::Character> character;
};

}  // namespace quilmar::client::info
