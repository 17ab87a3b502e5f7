#pragma once

#include <cstdint>
#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::kestavel {
class Item;
}

namespace quilmar::client {

// The row of one-click production buttons under the information window's
// action buttons: one per product the shown item can be made into now.
class HotUseButtonPanel : public zun::gui::KWContainer, public zun::gui::event::KWActionListener {
public:
    static constexpr int32_t HEIGHT = 36;

    HotUseButtonPanel();

    using zun::gui::KWContainer::setVisible;
    // Rebuilds the buttons for the item and shows the row only when there is one.
    bool setVisible(const std::shared_ptr<zun::kestavel::Item>& item);
    // Asks the server to make the button's product from the shown item.
    void actionPerformed(zun::gui::event::KWActionEvent& event) override;
};

}  // namespace quilmar::client
