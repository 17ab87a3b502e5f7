#include "kestavel/GameLoop.h"

#include <gtest/gtest.h>

#include "gui/KWContainer.h"
#include "gui/event/KWEventQueue.h"
#include "kestavel/ScreenBuffer.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWContainer;
using zun::gui::event::KWEventQueue;

TEST(GameLoopTest, MakesTheProgramsQueueAndPaintsTheRootsBackgroundMagenta) {
    ASSERT_TRUE(testsupport::startDisplay());
    KWContainer::resetForTests();
    KWEventQueue::resetForTests();
    zun::kestavel::ScreenBuffer screen(32, 32, 32);
    {
        KWContainer root(&screen);
        zun::kestavel::GameLoop loop;
        EXPECT_EQ(&KWEventQueue::getInstance(), &loop.getQueue());
        EXPECT_EQ(0xFFFF00FFu, screen.getBGColor());
    }
    // Without a root there is nothing to colour; the queue is still made.
    zun::kestavel::GameLoop loop;
    EXPECT_EQ(&KWEventQueue::getInstance(), &loop.getQueue());
    KWEventQueue::resetForTests();
    KWContainer::resetForTests();
}

}  // namespace
