/*
 * Exercises KWTimer against a fake clock. Each test registers Listener objects, then either drives
 * KWComponent::processTimerEvent through pollAt, which sets the fake time before each poll, or
 * calls trigger directly with a chosen time. SetUp clears the shared timer list and points Clock
 * at fakeClock at time 1,000,000, and TearDown undoes both, so every test starts with an empty
 * list and a known time. Timers join KWComponent's queue when built and leave it when destroyed,
 * which the queue-size checks rely on.
 */
#include "gui/KWTimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "gui/KWComponent.h"
#include "gui/event/KWActionListener.h"
#include "support/FakeClock.h"
#include "tools/Clock.h"

namespace {

using zun::gui::KWComponent;
using zun::gui::KWTimer;
using zun::gui::event::KWActionEvent;
using zun::gui::event::KWActionListener;

using testsupport::fakeClock;
using testsupport::fakeNow;

// Counts its calls and runs an optional action on each.
class Listener : public KWActionListener {
public:
    void actionPerformed(KWActionEvent& event) override {
        ++calls;
        lastSource = event.getSource();
        // onFire runs after the counters update, so an action that alters the timer sees its own
        // call already counted.
        if (onFire) onFire();
    }
    int calls = 0;
    const void* lastSource = nullptr;
    std::function<void()> onFire;
};

class KWTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        KWComponent::resetForTests();
        fakeNow = 1'000'000;
        // From here on Clock reads fakeNow, so tests move time only by assigning it.
        zun::tools::Clock::setSourceForTests(fakeClock);
    }
    void TearDown() override {
        zun::tools::Clock::setSourceForTests(nullptr);
        KWComponent::resetForTests();
    }

    // Polls every timer at time t; true when the listener was called.
    bool pollAt(int64_t t, Listener& listener) {
        // Set before the poll, because processTimerEvent reads the clock itself rather than taking
        // a time.
        fakeNow = t;
        int before = listener.calls;
        KWComponent::processTimerEvent();
        return listener.calls > before;
    }
};

TEST_F(KWTimerTest, ARepeatingTimerCatchesUpOnConsecutivePollsAfterALongPause) {
    const int64_t t = fakeNow;
    KWTimer timer(1000);
    Listener listener;
    timer.addActionListener(&listener);
    EXPECT_EQ(timer.getTime(), t + 1000);

    EXPECT_FALSE(pollAt(t + 999, listener));
    // Due at T + 1000, next polled 3500 ms later: four firings on four polls,
    // one per poll, then in step again.
    struct Poll {
        int64_t at;
        bool fires;
    };
    // Each firing advances the due time by 1000 from the old due time, not from the poll: 1000,
    // 2000, 3000 and 4000 all lie at or before the polls at 4500..4503, then 5000 lies after 4504
    // and 4999, and from 5000 on the timer is back on its original grid.
    for (Poll poll : {Poll{t + 4500, true}, Poll{t + 4501, true}, Poll{t + 4502, true}, Poll{t + 4503, true},
                      Poll{t + 4504, false}, Poll{t + 4999, false}, Poll{t + 5000, true}, Poll{t + 5999, false},
                      Poll{t + 6000, true}}) {
        EXPECT_EQ(pollAt(poll.at, listener), poll.fires) << "poll at T + " << poll.at - t;
    }
    EXPECT_EQ(listener.lastSource, &timer);

    // Built when fakeNow is T + 6000, so it is due at T + 7000, and after firing its next time is
    // T + 8000.
    KWTimer prompt(1000);
    Listener onTime;
    prompt.addActionListener(&onTime);
    EXPECT_TRUE(pollAt(fakeNow + 1000, onTime)) << "fires at the first poll at or after its time";
    EXPECT_FALSE(pollAt(fakeNow + 1, onTime));
}

TEST_F(KWTimerTest, ATimerWithoutDelayFiresOnEveryPollUntilMovedIntoTheFuture) {
    KWTimer timer;
    Listener listener;
    timer.addActionListener(&listener);
    EXPECT_EQ(timer.getTime(), 0);
    EXPECT_TRUE(pollAt(5, listener));
    // Repeated polls keep firing because without a delay the time never advances after a firing.
    EXPECT_TRUE(pollAt(5, listener));
    EXPECT_TRUE(pollAt(6, listener));
    timer.setStart(100);
    EXPECT_FALSE(pollAt(99, listener));
    EXPECT_TRUE(pollAt(100, listener));
    EXPECT_TRUE(pollAt(101, listener));
    // A delay of 0 or less does not repeat either.
    KWTimer zero(0);
    Listener other;
    zero.addActionListener(&other);
    EXPECT_TRUE(pollAt(200, other));
    EXPECT_TRUE(pollAt(200, other));
}

TEST_F(KWTimerTest, AListenerThatRemovesItselfMakesTheNextOneBeSkippedInThatFiringOnly) {
    KWTimer timer;
    Listener first, second, third;
    first.onFire = [&] { timer.removeActionListener(&first); };
    timer.addActionListener(&first);
    timer.addActionListener(&second);
    timer.addActionListener(&third);
    // trigger fires without consulting the clock; the counts 1, 0, 1 mean only the second listener
    // was skipped.
    timer.trigger(1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(third.calls, 1);
    timer.trigger(2);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(third.calls, 2);
}

TEST_F(KWTimerTest, RemovingTakesTheFirstOfDuplicateRegistrations) {
    KWTimer timer;
    Listener listener;
    timer.addActionListener(&listener);
    timer.addActionListener(&listener);
    timer.trigger(1);
    EXPECT_EQ(listener.calls, 2);
    // Only one of the two entries goes, so the next trigger adds a single call: 2 + 1 = 3.
    timer.removeActionListener(&listener);
    timer.trigger(2);
    EXPECT_EQ(listener.calls, 3);
}

TEST_F(KWTimerTest, APollReadsTheClockOnceAndReachesTimersMadeDuringIt) {
    KWTimer first;
    std::unique_ptr<KWTimer> made;
    Listener maker, late;
    maker.onFire = [&] {
        if (made) return;
        made = std::make_unique<KWTimer>();
        made->addActionListener(&late);
        ++fakeNow;  // the pass keeps the time it read first
    };
    first.addActionListener(&maker);
    KWTimer due(0);
    Listener dueListener;
    // Due one millisecond after the pass reads the clock; the maker moves the clock exactly there.
    due.setStart(fakeNow + 1);
    due.addActionListener(&dueListener);

    KWComponent::processTimerEvent();
    EXPECT_EQ(maker.calls, 1);
    EXPECT_EQ(late.calls, 1) << "a timer made during the pass is triggered in it";
    EXPECT_EQ(dueListener.calls, 0) << "the clock moved on during the pass, the pass did not";
    ASSERT_EQ(KWComponent::getTimerQueue().size(), 3u);
    EXPECT_EQ(KWComponent::getTimerQueue()[2], made.get());
}

TEST_F(KWTimerTest, ADestroyedTimerLeavesTheList) {
    {
        KWTimer timer(10);
        EXPECT_EQ(KWComponent::getTimerQueue().size(), 1u);
    }
    EXPECT_TRUE(KWComponent::getTimerQueue().empty());
    KWComponent::processTimerEvent();
}

TEST_F(KWTimerTest, TimesNearTheEndOfTheClockDoNotOverflow) {
    // now + INT64_MAX would overflow; the due time is held at INT64_MAX instead.
    KWTimer timer(INT64_MAX);
    EXPECT_EQ(timer.getTime(), INT64_MAX);
    Listener listener;
    timer.addActionListener(&listener);
    timer.trigger(INT64_MAX);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(timer.getTime(), INT64_MAX);
}

}  // namespace
