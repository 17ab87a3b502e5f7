#pragma once

#include <cstddef>
#include <vector>

namespace zun::gui::event {
class KWActionEvent;
class KWActionListener;
}  // namespace zun::gui::event

namespace zun::gui {

// A key bound to an owner's action: the owner's event and a view of the owner's
// own listener list, so listeners added to the owner later are included.
class KWAccelerator {
public:
    using ActionListeners = std::vector<event::KWActionListener*>;

    KWAccelerator(event::KWActionEvent* actionEvent, const ActionListeners* actionListeners);

    // actionPerformed(actionEvent) on each listener of the list, in order.
    void triggerEvents();

    event::KWActionEvent* actionEvent;
    const ActionListeners* actionListeners;
};

}  // namespace zun::gui
