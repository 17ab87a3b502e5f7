#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "gui/event/KWActionEvent.h"

namespace zun::gui::event {
class KWActionListener;
}

namespace zun::gui {

// A frame-driven timer: every timer is polled once per game-loop iteration
// (KWComponent::processTimerEvent) against the wall clock and calls its action
// listeners when due. A repeating timer that fell behind fires on consecutive
// polls until it has caught up, never twice in one poll; a timer without
// repeat fires on every poll once due, until setStart moves it on.
class KWTimer {
public:
    // delay of a timer that does not repeat.
    static constexpr int64_t NO_REPEAT = std::numeric_limits<int64_t>::min();

    // Due at once (start 0), no repeat; registers itself in the timer list.
    KWTimer();
    // Due delay ms from now, then every delay ms (no repeat when delay <= 0).
    explicit KWTimer(int64_t delay);
    // Leaves the timer list.
    virtual ~KWTimer();
    KWTimer(const KWTimer&) = delete;
    KWTimer& operator=(const KWTimer&) = delete;

    virtual void addActionListener(event::KWActionListener* listener);
    // Removes the first registration of that very listener.
    virtual void removeActionListener(event::KWActionListener* listener);
    // The listeners in registration order.
    const std::vector<event::KWActionListener*>& getActionListeners() const { return actionListeners; }
    // The time (ms since the epoch) at which the timer is next due.
    virtual void setStart(int64_t time);
    virtual int64_t getTime() const;
    // Fires when now has reached the start: a repeating timer's start moves on
    // by one delay first; then every listener gets the timer's event.
    virtual void trigger(int64_t now);

protected:
    std::vector<event::KWActionListener*> actionListeners;
    event::KWActionEvent ae{this};
    int64_t start = 0;
    int64_t delay = NO_REPEAT;
};

}  // namespace zun::gui
