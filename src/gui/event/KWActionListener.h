#pragma once

namespace zun::gui::event {

class KWActionEvent;

// Told when a button, timer, scroll bar, text field or tabbed pane fires.
class KWActionListener {
public:
    virtual ~KWActionListener() = default;
    virtual void actionPerformed(KWActionEvent& event) = 0;
};

}  // namespace zun::gui::event
