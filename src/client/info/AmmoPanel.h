#pragma once

#include "client/info/WeaponPanel.h"

namespace quilmar::client::info {

// Ammunition shows what a weapon shows.
class AmmoPanel : public WeaponPanel {
public:
    AmmoPanel() = default;
};

}  // namespace quilmar::client::info
