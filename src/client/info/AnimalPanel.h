#pragma once

#include "client/info/OpponentPanel.h"

namespace quilmar::client::info {

// An animal shows what any opponent shows.
class AnimalPanel : public OpponentPanel {
public:
    AnimalPanel() = default;
};

}  // namespace quilmar::client::info
