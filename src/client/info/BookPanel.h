#pragma once

#include "client/info/ItemPanel.h"

namespace quilmar::client::info {

// A book shows the common rows only.
class BookPanel : public ItemPanel {
public:
    BookPanel() = default;
};

}  // namespace quilmar::client::info
