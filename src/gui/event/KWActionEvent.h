#pragma once

#include "gui/event/KWEvent.h"

namespace zun::gui::event {

// The event a button, timer, scroll bar, text field or tabbed pane fires; each
// owns one naming itself and passes that same object on every firing. Compare
// the source with a pointer of the firing object's own class.
class KWActionEvent : public KWEvent {
public:
    explicit KWActionEvent(const void* src) : KWEvent(0), src(src) {}

    const void* getSource() const { return src; }

    const void* src;
};

}  // namespace zun::gui::event
