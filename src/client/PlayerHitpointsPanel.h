#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"

namespace zun::gui {
class KWBar;
}

namespace quilmar::client {

// The local player's six body zones drawn as a front view, with mana and good karma.
class PlayerHitpointsPanel : public zun::gui::KWContainer {
public:
    static constexpr int32_t ZONES = 6;

    PlayerHitpointsPanel();

    // A zone outside 0..5 is logged and ignored.
    void setHitpoints(int16_t zone, int32_t hp);
    // Redraws every bar from the player after a stat change.
    void refresh();
    void updateMana(int32_t mana);
    // Stored as it comes against the maximum 100; the bar carries no text.
    void updateKarma(int32_t karma);

    const std::shared_ptr<zun::gui::KWBar>& getHitpointBar(int32_t zone) const { return hitpoints.at(zone); }
    const std::shared_ptr<zun::gui::KWBar>& getManaBar() const { return manaBar; }
    const std::shared_ptr<zun::gui::KWBar>& getKarmaBar() const { return karmaBar; }

private:
    std::array<std::shared_ptr<zun::gui::KWBar>, ZONES> hitpoints;
    std::shared_ptr<zun::gui::KWBar> manaBar;
    std::shared_ptr<zun::gui::KWBar> karmaBar;
};

}  // namespace quilmar::client
