#pragma once

#include <memory>

#include "gui/KWContainer.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {

class KWTabbedPane;

// The strip of tab buttons of a tabbed pane: a button firing makes the tab at
// its index current.
class KWTabButtons : public KWContainer, public event::KWActionListener {
public:
    KWTabButtons(LayoutPtr layoutManager, KWTabbedPane* tabbedPane);
    // Stops listening to its buttons.
    ~KWTabButtons() override;

    // Adds the child; a button also gets the strip as its action listener.
    void add(ComponentPtr component) override;
    // The index of the firing button among the strip's children selects the
    // tab; an event from anything else is ignored.
    void actionPerformed(event::KWActionEvent& event) override;

private:
    KWTabbedPane* tabbedPane;
};

}  // namespace zun::gui
