#pragma once

#include "gui/KWMenuItem.h"
#include "gui/event/KWActionListener.h"

namespace quilmar::client::use {

class ContextMenu;

// The "Identify" entry of the item menu; firing it asks the server to identify
// the item when the player may.
class IdentifyMenuItem : public zun::gui::KWMenuItem, public zun::gui::event::KWActionListener {
public:
    explicit IdentifyMenuItem(ContextMenu* contextMenu);
    ~IdentifyMenuItem() override;

    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

private:
    ContextMenu* contextMenu;
};

}  // namespace quilmar::client::use
