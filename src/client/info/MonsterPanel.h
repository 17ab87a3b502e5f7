#pragma once

#include "client/info/OpponentPanel.h"

namespace quilmar::client::info {

// A monster shows what any opponent shows.
class MonsterPanel : public OpponentPanel {
public:
    MonsterPanel() = default;
};

}  // namespace quilmar::client::info
