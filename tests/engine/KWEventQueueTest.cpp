/*
 * Tests for KWEventQueue, which reads SDL events in batches and dispatches them to the component
 * tree. Helpers push raw SDL key, button, motion and bare-type events; the fixture builds a fresh
 * root container whose Recorder writes each event it receives as a line in the journal, and take()
 * collects the lines of one batch. The tests cover the limit of 20 events per processEvents call,
 * batches that end after wheel and unknown buttons, modifier bits, key translation, accelerators
 * that fire ahead of the tree, and the queue of events added directly.
 */
#include "gui/event/KWEventQueue.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetProbes.h"
#include "gui/KWContainer.h"
#include "gui/event/KWEvent.h"
#include "gui/event/KWKeyEvent.h"
#include "gui/event/KWMouseWheelEvent.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::event::KWEvent;
using zun::gui::event::KWEventQueue;
using zun::gui::event::KWKeyEvent;
using namespace widgetprobes;

// The state follows from the type, so a KEYDOWN always reads as pressed; the character stays 0
// unless given.
void pushKey(uint8_t type, SDLKey sym, uint16_t unicode = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    // An ASSERT in a void helper only returns from the helper; the calling test carries on but is
    // marked failed.
    ASSERT_EQ(0, SDL_PushEvent(&e));
}

void pushButton(uint8_t type, uint8_t button, uint16_t x, uint16_t y) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(0, SDL_PushEvent(&e));
}

void pushMotion(uint8_t state, uint16_t x, uint16_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.state = state;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(0, SDL_PushEvent(&e));
}

// Only the type is set, for events the queue has no handling for.
void pushType(uint8_t type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(0, SDL_PushEvent(&e));
}

class KWEventQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        // Events left over from an earlier test are polled away so each batch holds only what the
        // test pushes.
        drain();
        SDL_SetModState(KMOD_NONE);
        KWContainer::resetForTests();
        KWEventQueue::resetForTests();
        // The root has a null screen buffer and 200x100 bounds, so every coordinate pushed below
        // lands inside it.
        root = std::make_shared<KWContainer>(static_cast<KWComponent::ScreenBuffer*>(nullptr));
        root->setBounds(0, 0, 200, 100);
        root->addKeyListener(&rootRecorder);
        root->addMouseListener(&rootRecorder);
        root->addMouseMotionListener(&rootRecorder);
        root->addMouseWheelListener(&rootRecorder);
    }
    void TearDown() override {
        // The same cleanup as SetUp runs again so no state leaks into later tests.
        drain();
        SDL_SetModState(KMOD_NONE);
        root.reset();
        KWContainer::resetForTests();
        KWEventQueue::resetForTests();
    }
    static void drain() {
        SDL_Event e;
        while (SDL_PollEvent(&e) == 1) {
        }
    }
    // Journal lines written since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> lines;
        // Swapping hands over the lines and leaves the journal empty for the next batch.
        lines.swap(journal);
        return lines;
    }

    std::vector<std::string> journal;
    // Declared after journal because the recorder is given it, and members are built in
    // declaration order.
    Recorder rootRecorder{"root", journal};
    std::shared_ptr<KWContainer> root;
    static KWEventQueue& queue() { return KWEventQueue::getInstance(); }
};

TEST_F(KWEventQueueTest, TwentyEventsPerCallWhateverTheirKind) {
    // 25 events; key releases and unknown types count towards the 20.
    for (int i = 0; i < 5; i++) pushKey(SDL_KEYUP, SDLK_a);
    pushType(SDL_QUIT);
    for (int i = 0; i < 19; i++) pushKey(SDL_KEYDOWN, static_cast<SDLKey>(SDLK_a + i), 'a' + i);
    testsupport::LogCapture log;
    queue().processEvents();
    // The quit event is only reported as unknown in the log.
    EXPECT_EQ("INFO: I don't know what this event is: 12\n", log.lines());
    std::vector<std::string> first = take();
    ASSERT_EQ(14u, first.size());
    EXPECT_EQ("root key 97 97", first.front());
    EXPECT_EQ("root key 110 110", first.back());

    queue().processEvents();
    std::vector<std::string> second = take();
    ASSERT_EQ(5u, second.size());
    EXPECT_EQ("root key 111 111", second.front());
    EXPECT_EQ("root key 115 115", second.back());

    queue().processEvents();
    EXPECT_TRUE(take().empty());
}

TEST_F(KWEventQueueTest, WheelStepAndUnknownButtonsEndTheBatch) {
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP, 7, 8);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 9, 10);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELUP, 7, 8);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN, 7, 8);
    pushButton(SDL_MOUSEBUTTONDOWN, 6, 1, 1);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 11, 12);

    queue().processEvents();
    // Batch one stops right after the wheel press, leaving the middle press for the next call; the
    // last numbers are 1, 2 and 4 for left, middle and right.
    EXPECT_EQ((std::vector<std::string>{"root pressed 5,6 1", "root wheel -1"}), take());
    // The wheel's own release ends the next batch unseen.
    queue().processEvents();
    EXPECT_EQ((std::vector<std::string>{"root pressed 9,10 2"}), take());
    queue().processEvents();
    EXPECT_EQ((std::vector<std::string>{"root wheel 1"}), take());
    // Button 6 ends its batch without being dispatched.
    queue().processEvents();
    EXPECT_TRUE(take().empty());
    queue().processEvents();
    EXPECT_EQ((std::vector<std::string>{"root released 11,12 4"}), take());
}

TEST_F(KWEventQueueTest, ModifiersOfButtonsAndMotion) {
    SDL_SetModState(KMOD_RCTRL);
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 3, 4);
    pushMotion(SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_RIGHT), 20, 21);
    // Modifiers are read while the batch is processed, so both events here carry right Ctrl: 12
    // for the right press and 13 for the left+right drag, against 5 for the same buttons without
    // it.
    queue().processEvents();
    SDL_SetModState(KMOD_NONE);
    pushMotion(SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_RIGHT), 22, 23);
    // A motion with no button held is reported as moved; any held button, even middle alone, makes
    // it dragged.
    pushMotion(0, 24, 25);
    pushMotion(SDL_BUTTON(SDL_BUTTON_MIDDLE), 26, 27);
    queue().processEvents();
    EXPECT_EQ((std::vector<std::string>{"root pressed 3,4 12", "root dragged 20,21 13", "root dragged 22,23 5",
                                        "root moved 24,25 0", "root dragged 26,27 2"}),
              take());
}

TEST_F(KWEventQueueTest, KeyPressesCarryTheSymbolAndCharacterAndReleasesAreIgnored) {
    pushKey(SDL_KEYDOWN, SDLK_RETURN, 13);
    pushKey(SDL_KEYUP, SDLK_RETURN, 13);
    pushKey(SDL_KEYDOWN, SDLK_F12, 0);
    pushKey(SDL_KEYDOWN, SDLK_a, 0x00E4);
    queue().processEvents();
    // The first number is the SDL symbol and the second the character, 0 for F12 and 228 for the a
    // key carrying that character; the release between them produces nothing.
    EXPECT_EQ((std::vector<std::string>{"root key 13 13", "root key 293 0", "root key 97 228"}), take());
}

TEST_F(KWEventQueueTest, AcceleratorFiresBeforeTheTreeEvenWithoutReceiver) {
    std::vector<zun::gui::event::KWActionListener*> listeners;
    Recorder accel("accel", journal);
    zun::gui::event::KWActionEvent event(&accel);
    // The accelerator keeps the listener vector's address, so listeners pushed afterwards still
    // fire.
    KWComponent::registerAccelerator(KWKeyEvent::KW_F5, &event, &listeners);
    // Listeners added to the owner's list later are included.
    listeners.push_back(&accel);
    // With the root hidden the key reaches no component, yet the accelerator still fires.
    root->setVisible(false);
    pushKey(SDL_KEYDOWN, SDLK_F5);
    queue().processEvents();
    EXPECT_EQ((std::vector<std::string>{"accel action"}), take());

    root->setVisible(true);
    pushKey(SDL_KEYDOWN, SDLK_F5);
    queue().processEvents();
    // Once the root is visible, the accelerator fires first and the root then gets the same key.
    EXPECT_EQ((std::vector<std::string>{"accel action", "root key 286 0"}), take());

    KWComponent::removeAccelerator(KWKeyEvent::KW_F5);
    EXPECT_EQ(nullptr, KWComponent::getAcclerator(KWKeyEvent::KW_F5));
}

TEST_F(KWEventQueueTest, ForeignQueueIsFirstInFirstOut) {
    // An empty queue yields null.
    EXPECT_EQ(nullptr, queue().pollEvent());
    queue().addEvent(std::make_unique<zun::gui::event::KWMouseWheelEvent>(1, 2, -1));
    queue().addEvent(std::make_unique<zun::gui::event::KWKeyEvent>(KWEvent::KEY_PRESSED, 13, 13));
    // Events come back in the order they were added, each as its own subclass.
    auto first = queue().pollEvent();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(KWEvent::MOUSE_WHEEL_MOVED, first->getID());
    EXPECT_EQ(-1, static_cast<zun::gui::event::KWMouseWheelEvent&>(*first).getWheelRotation());
    auto second = queue().pollEvent();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(13, static_cast<KWKeyEvent&>(*second).getKeyCode());
    EXPECT_EQ(nullptr, queue().pollEvent());
}

TEST_F(KWEventQueueTest, CreateReplacesTheProgramsQueue) {
    // create returns the same object that getInstance gives afterwards.
    KWEventQueue& made = KWEventQueue::create(nullptr);
    EXPECT_EQ(&made, &KWEventQueue::getInstance());
}

}  // namespace
