#pragma once

#include "client/info/ItemPanel.h"

namespace quilmar::client::info {

// A container shows the common rows only.
class ContainerPanel : public ItemPanel {
public:
    ContainerPanel() = default;
};

}  // namespace quilmar::client::info
