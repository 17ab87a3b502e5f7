#pragma once

#include <cstdint>
#include <memory>

#include "client/info/OpponentPanel.h"

namespace quilmar::client::info {

// Another player's character: level and karma; the trade button turns green
// when this character is the local player's trade partner.
class PlayerPanel : public OpponentPanel {
public:
    PlayerPanel();

    void setInfos(const ItemPtr& item, bool identified) override;
    void updateKarma(int16_t karma);

    const std::shared_ptr<TitledInfoLabel>& getLevel() const { return level; }
    const std::shared_ptr<TitledInfoLabel>& getKarma() const { return karma; }

private:
    std::shared_ptr<TitledInfoLabel> level;
    std::shared_ptr<TitledInfoLabel> karma;
};

}  // namespace quilmar::client::info
