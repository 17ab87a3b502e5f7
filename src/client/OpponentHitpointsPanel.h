#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {
class KWToggleBar;
}

namespace quilmar::client {

// The selected opponent's body zones and total; pressing a zone bar aims the
// player's attacks at that zone, pressing the total aims at none. The pressed
// bar is the client's only record of the chosen zone.
class OpponentHitpointsPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t ZONES = 6;
    // The region sent for "no zone".
    static constexpr int8_t NO_REGION = -1;

    OpponentHitpointsPanel();

    // A zone outside 0..5 is logged and ignored.
    void setHitpoints(int8_t zone, int32_t hp, int32_t max);
    void setCurrentHitpoints(int32_t hp, int32_t max);
    // Empties every bar (texts stay), aims at no zone and tells the server.
    void reset();
    // The aiming click.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

    const std::shared_ptr<zun::gui::KWToggleBar>& getHitpointBar(int32_t zone) const { return hitpoints.at(zone); }
    const std::shared_ptr<zun::gui::KWToggleBar>& getSumBar() const { return sumHP; }

private:
    void pressOnly(zun::gui::KWToggleBar* bar);

    std::array<std::shared_ptr<zun::gui::KWToggleBar>, ZONES> hitpoints;
    std::shared_ptr<zun::gui::KWToggleBar> sumHP;
};

}  // namespace quilmar::client
