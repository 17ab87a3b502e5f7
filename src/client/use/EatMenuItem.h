#pragma once

#include "gui/KWMenuItem.h"
#include "gui/event/KWActionListener.h"

namespace quilmar::client::use {

class ContextMenu;

// The "Eat" entry of the item menu; firing it asks the server to let the player eat the item.
class EatMenuItem : public zun::gui::KWMenuItem, public zun::gui::event::KWActionListener {
public:
    explicit EatMenuItem(ContextMenu* contextMenu);
    ~EatMenuItem() override;

    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

private:
    ContextMenu* contextMenu;
};

}  // namespace quilmar::client::use
