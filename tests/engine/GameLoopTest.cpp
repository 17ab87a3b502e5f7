/*
 * Tests for GameLoop: building one binds it to the program-wide event queue and sets the root
 * container's background, and each update runs timers, input, the network poll and the sub-loops
 * in that order. It also checks that a requested full repaint redraws the root into its screen
 * buffer and that termination signals reach the stop handler on the next iteration. KWContainer
 * and KWEventQueue keep process-wide state, so every test resets both before it starts and again
 * when it ends.
 */
#include "kestavel/GameLoop.h"

#include <gtest/gtest.h>

#include "gui/KWContainer.h"
#include "gui/KWTimer.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWEventQueue.h"
#include "gui/event/KWKeyListener.h"
#include "kestavel/ScreenBuffer.h"
#include "kestavel/Kestavel.h"
#include "kestavel/SubLoopInterface.h"
#include "network/client/MemoryChannel.h"
#include "network/client/NetworkClient.h"
#include "support/SDLSupport.h"
#include "tools/TerminationSignals.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using zun::gui::KWContainer;
using zun::gui::event::KWEventQueue;

TEST(GameLoopTest, MakesTheProgramsQueueAndPaintsTheRootsBackgroundMagenta) {
    ASSERT_TRUE(testsupport::startDisplay());
    // Resetting first keeps a root or queue left by an earlier test from being the one this loop
    // binds to.
    KWContainer::resetForTests();
    KWEventQueue::resetForTests();
    // The root keeps only the screen's address, so the screen is declared first and is destroyed
    // after the root.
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
    // The singletons are reset after the test as well, so later tests start with no root and no
    // queue.
    KWEventQueue::resetForTests();
    KWContainer::resetForTests();
}


// Records each run and can add another sub-loop to the loop while it runs.
struct SubLoopRecorder : zun::kestavel::SubLoopInterface {
    // Only a reference to the log is kept, so the vector must outlive the recorder.
    SubLoopRecorder(std::vector<int>& log, int id) : log(log), id(id) {}
    void action() override {
        log.push_back(id);
        // addOnce is cleared after its first use, so only the first run adds a sub-loop; loop must
        // be set whenever addOnce is, because it is dereferenced here.
        if (addOnce != nullptr) {
            loop->addSubLoop(addOnce);
            addOnce = nullptr;
        }
    }
    std::vector<int>& log;
    int id;
    zun::kestavel::GameLoop* loop = nullptr;
    zun::kestavel::SubLoopInterface* addOnce = nullptr;
};

// Counts the polls of the connection.
struct CountingClient : zun::network::client::NetworkClient {
    CountingClient() : NetworkClient(std::make_unique<zun::network::client::MemoryChannel>()) {}
    void processEvent() override { ++polls; }
    int polls = 0;
};

// Writes its step's name into a shared list, whichever way the loop reaches it.
struct StepRecorder : zun::network::client::NetworkClient,
                      zun::kestavel::SubLoopInterface,
                      zun::gui::event::KWActionListener,
                      zun::gui::event::KWKeyListener {
    StepRecorder() : NetworkClient(std::make_unique<zun::network::client::MemoryChannel>()) {}
    void processEvent() override { steps.push_back("network"); }
    void action() override { steps.push_back("sub-loop"); }
    void actionPerformed(zun::gui::event::KWActionEvent&) override { steps.push_back("timer"); }
    void keyPressed(int32_t, uint16_t) override { steps.push_back("input"); }
    std::vector<std::string> steps;
};

class GameLoopUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The display is started before any container or screen buffer is made.
        ASSERT_TRUE(testsupport::startDisplay());
        KWContainer::resetForTests();
        KWEventQueue::resetForTests();
        screen = std::make_unique<zun::kestavel::ScreenBuffer>(64, 48, 32);
        root = std::make_shared<KWContainer>(screen.get());
        root->setBounds(0, 0, 64, 48);
        loop = std::make_unique<zun::kestavel::GameLoop>();
    }
    void TearDown() override {
        // The loop goes first, then the root, then the singletons.
        loop.reset();
        root.reset();
        KWEventQueue::resetForTests();
        KWContainer::resetForTests();
    }
    std::unique_ptr<zun::kestavel::ScreenBuffer> screen;
    std::shared_ptr<KWContainer> root;
    std::unique_ptr<zun::kestavel::GameLoop> loop;
};

// Trace: a, b and a again are registered; a's first run appends late, so one update logs 1, 2, 1,
// 3 and late runs in the same update. After one of a's two registrations and late are removed,
// only b and the other a remain, giving 2, 1.
TEST_F(GameLoopUpdateTest, SubLoopsRunInOrderPerRegistrationAndLateAdditionsRunAtOnce) {
    std::vector<int> log;
    SubLoopRecorder a(log, 1), b(log, 2), late(log, 3);
    a.loop = loop.get();
    a.addOnce = &late;
    loop->addSubLoop(&a);
    loop->addSubLoop(&b);
    loop->addSubLoop(&a);
    loop->update();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 1, 3}));
    log.clear();
    loop->removeSubLoop(&a);  // the first registration only
    loop->removeSubLoop(&late);
    loop->update();
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST_F(GameLoopUpdateTest, ConnectionIsPolledOncePerIterationOnlyAfterItIsSet) {
    // An update with no client set must not fail; polls are counted only from setClient on.
    loop->update();
    auto client = std::make_shared<CountingClient>();
    EXPECT_EQ(client->polls, 0);
    loop->setClient(client);
    loop->update();
    loop->update();
    EXPECT_EQ(client->polls, 2);
}

TEST_F(GameLoopUpdateTest, EachIterationRunsTimersThenInputThenTheNetworkThenTheSubLoops) {
    SDL_Event drained;
    // Events already waiting are drained, so the only input this update sees is the key pushed
    // below.
    while (SDL_PollEvent(&drained) != 0) {
    }
    auto recorder = std::make_shared<StepRecorder>();
    zun::gui::KWTimer due;  // due at once
    due.addActionListener(recorder.get());
    // The listener is on the root, so the pushed key event reaches the recorder through the root.
    root->addKeyListener(recorder.get());
    loop->setClient(recorder);
    loop->addSubLoop(recorder.get());
    SDL_Event key{};
    // The event's type and the key part's type are both set to the key-down value.
    key.type = key.key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_a;
    ASSERT_EQ(0, SDL_PushEvent(&key));
    loop->update();
    EXPECT_EQ(recorder->steps, (std::vector<std::string>{"timer", "input", "network", "sub-loop"}));
    // The sub-loop was registered as a raw pointer, so it is removed before the test body ends.
    loop->removeSubLoop(recorder.get());
}

// Trace: the second update has no repaint request, so the pixel cleared to black stays black;
// updateUI requests a full repaint, the next update paints the root's background colour back into
// the buffer, and the engine still reports that a repaint is required.
TEST_F(GameLoopUpdateTest, RequestedFullRepaintPaintsTheRootIntoItsScreenBuffer) {
    root->setBgColor(0xFF123456u);
    loop->update();  // the first paint clears the root's repaint flag
    screen->clear(0xFF000000u);
    loop->update();
    EXPECT_EQ(screen->getPixel(10, 10), 0xFF000000u);
    loop->updateUI();
    loop->update();
    EXPECT_EQ(screen->getPixel(10, 10), 0xFF123456u);
    EXPECT_TRUE(zun::kestavel::Kestavel::getEngine()->isRepaintRequired());
}

}  // namespace

namespace {

// The stop handler's calls ('h') and the stop check's ('c'), in order.
std::string stopCalls;
// Free functions, because the stop handler and stop check take plain function pointers.
void recordStopRequest() { stopCalls += 'h'; }
void recordStopCheck() { stopCalls += 'c'; }

// In a child process, as the handlers stay for the process: each SIGTERM and
// SIGINT reaches the stop handler once, on the loop's next iteration, and the
// stop check runs in every iteration after the handler's calls.
TEST_F(GameLoopUpdateTest, EachTerminationSignalReachesTheStopHandlerOnTheNextIteration) {
    // Trace: the first update runs before any handler is set; the second logs "c"; the three
    // raised signals add nothing until the next update, which logs "hhh" and then "c"; the last
    // one adds another "c", giving "chhhcc". Exit code 3 means every check passed; _Exit leaves
    // the child without running destructors.
    EXPECT_EXIT(
        {
            zun::tools::TerminationSignals::install();
            loop->update();
            loop->setStopHandler(&recordStopRequest);
            loop->setStopCheck(&recordStopCheck);
            loop->update();
            std::raise(SIGTERM);
            std::raise(SIGTERM);
            std::raise(SIGINT);
            const bool notYet = stopCalls == "c";
            loop->update();
            loop->update();
            std::_Exit(notYet && stopCalls == "chhhcc" ? 3 : 1);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
