#pragma once

#include "gui/KWMenuItem.h"
#include "gui/event/KWActionListener.h"

namespace quilmar::client::use {

class ContextMenu;

// The "Use" entry of the item menu; firing it sends nothing.
class UseMenuItem : public zun::gui::KWMenuItem, public zun::gui::event::KWActionListener {
public:
    explicit UseMenuItem(ContextMenu* contextMenu);
    ~UseMenuItem() override;

    void actionPerformed(zun::gui::event::KWActionEvent& event) override;

private:
    ContextMenu* contextMenu;
};

}  // namespace quilmar::client::use
