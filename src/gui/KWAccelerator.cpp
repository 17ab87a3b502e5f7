#include "gui/KWAccelerator.h"

#include "gui/event/KWActionEvent.h"
#include "gui/event/KWActionListener.h"

namespace zun::gui {

KWAccelerator::KWAccelerator(event::KWActionEvent* actionEvent, const ActionListeners* actionListeners)
    : actionEvent(actionEvent), actionListeners(actionListeners) {}

void KWAccelerator::triggerEvents() {
    if (actionListeners == nullptr || actionEvent == nullptr) return;
    // The size is read at every step: a listener may change its owner's list.
    for (std::size_t i = 0; i < actionListeners->size(); i++) (*actionListeners)[i]->actionPerformed(*actionEvent);
}

}  // namespace zun::gui
