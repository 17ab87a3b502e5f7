#include "gui/KWTimer.h"

#include <algorithm>

#include "gui/KWComponent.h"
#include "gui/event/KWActionListener.h"
#include "tools/Clock.h"

namespace zun::gui {

namespace {

// start + step without overflow: a time past the end of the clock stays there.
int64_t later(int64_t start, int64_t step) {
    if (step > 0 && start > std::numeric_limits<int64_t>::max() - step) return std::numeric_limits<int64_t>::max();
    if (step < 0 && start < std::numeric_limits<int64_t>::min() - step) return std::numeric_limits<int64_t>::min();
    return start + step;
}

}  // namespace

KWTimer::KWTimer() { KWComponent::addTimer(this); }

KWTimer::KWTimer(int64_t delay)
    : start(later(zun::tools::Clock::currentTimeMillis(), delay)), delay(delay) {
    KWComponent::addTimer(this);
}

KWTimer::~KWTimer() { KWComponent::removeTimer(this); }

void KWTimer::addActionListener(event::KWActionListener* listener) { actionListeners.push_back(listener); }

void KWTimer::removeActionListener(event::KWActionListener* listener) {
    auto it = std::find(actionListeners.begin(), actionListeners.end(), listener);
    if (it != actionListeners.end()) actionListeners.erase(it);
}

void KWTimer::setStart(int64_t time) { start = time; }

int64_t KWTimer::getTime() const { return start; }

void KWTimer::trigger(int64_t now) {
    if (now < start) return;
    if (delay > 0) start = later(start, delay);
    // The length is read afresh: a listener that removes itself lets the next
    // one slip into its place, which is then skipped in this firing.
    for (size_t i = 0; i < actionListeners.size(); ++i) {
        event::KWActionListener* listener = actionListeners[i];
        if (listener != nullptr) listener->actionPerformed(ae);
    }
}

void KWComponent::processTimerEvent() {
    int64_t now = zun::tools::Clock::currentTimeMillis();
    std::vector<KWTimer*>& timers = getTimerQueue();
    // Timers made during the pass are triggered in the same pass.
    for (size_t i = 0; i < timers.size(); ++i) timers[i]->trigger(now);
}

}  // namespace zun::gui
