// The input steps of the demo and the process tests, as they are read.
#include "client/AutoPlay.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "client/EngineFrame.h"
#include "client/GUIConstants.h"
#include "client/MessageBox.h"
#include "client/login/LoginDialog.h"
#include "client/options/OptionsPanel.h"
#include "engine/SampleTheme.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/event/KWKeyEvent.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"
#include "tools/Clock.h"
#include "tools/Logger.h"

using quilmar::client::AutoPlay;

TEST(AutoPlayTest, StepsAreReadOrTheWholeListIsRefused) {
    auto steps = AutoPlay::parse("wait:5,key:ENTER,type:hi bob!,click:login,click:60:664,key:RIGHT*3");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 6u);
    EXPECT_EQ((*steps)[1].kind, AutoPlay::Step::KEY);
    EXPECT_EQ((*steps)[1].number, zun::gui::event::KWKeyEvent::KW_ENTER);
    EXPECT_EQ((*steps)[1].y, 1);
    EXPECT_EQ((*steps)[5].number, zun::gui::event::KWKeyEvent::KW_RIGHT);
    EXPECT_EQ((*steps)[5].y, 3);
    EXPECT_EQ((*steps)[2].kind, AutoPlay::Step::TYPE);
    EXPECT_EQ((*steps)[2].target, "hi bob!");
    EXPECT_EQ((*steps)[3].kind, AutoPlay::Step::CLICK);
    EXPECT_EQ((*steps)[4].kind, AutoPlay::Step::POINT);
    EXPECT_EQ((*steps)[4].number, 60);
    EXPECT_EQ((*steps)[4].y, 664);

    for (const char* bad : {"type:", "type:gr\xC3\xBC\xC3\x9F", "click:60", "click:-1:5", "click:5:70000", "click:a:b",
                            "click:1:2:3", "key:TAB", "wait:-1", "key:UP*0", "key:UP*11", "key:UP*", "key:TAB*2"})
        EXPECT_FALSE(AutoPlay::parse(std::string("wait:1,") + bad)) << bad;
}

TEST(AutoPlayTest, TheTourTargetsAreNamedWindowPartsEntriesFromOneAndScreenPoints) {
    for (const char* good : {"info-trade", "info-shop", "info-talk", "info-use", "channels", "friends", "quest:1",
                             "channel:2", "friend:12", "use-product:3", "at:0:0", "at:1023:767"})
        EXPECT_TRUE(AutoPlay::isTarget(good)) << good;
    for (const char* bad : {"info-eat", "quest:0", "quest:", "channel:-1", "friend:x", "use-product:0", "at:5",
                            "at:-1:5", "at:5:70000", "at:1:2:3", "quest1"})
        EXPECT_FALSE(AutoPlay::isTarget(bad)) << bad;
    auto steps = AutoPlay::parse("rclick:friend:2,drag:bag:3>at:900:320");
    ASSERT_TRUE(steps);
    EXPECT_EQ((*steps)[0].target, "friend:2");
    EXPECT_EQ((*steps)[1].kind, AutoPlay::Step::DRAG);
    EXPECT_EQ((*steps)[1].to, "at:900:320");
}

TEST(AutoPlayTest, WaitsAndDumpsAreReadWithTheirText) {
    auto steps = AutoPlay::parse("until:server calls:  dying (1),dump:after-death2");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].kind, AutoPlay::Step::UNTIL);
    EXPECT_EQ((*steps)[0].target, "server calls:  dying (1)");
    EXPECT_EQ((*steps)[1].kind, AutoPlay::Step::DUMP);
    EXPECT_EQ((*steps)[1].target, "after-death2");
    for (const char* bad : {"until:", "dump:", "dump:a b", "dump:../x", "until:caf\xC3\xA9"})
        EXPECT_FALSE(AutoPlay::parse(std::string("wait:1,") + bad)) << bad;
}

namespace {

int64_t clockNow = 1000;
int64_t testClock() { return clockNow; }

// The log lines of the steps the player has taken.
std::string takenSteps(const testsupport::LogCapture& log) {
    std::string taken;
    std::istringstream lines(log.lines());
    for (std::string line; std::getline(lines, line);)
        if (line.find("autoplay: step ") != std::string::npos) taken += line.substr(line.find("step ") + 5, 1);
    return taken;
}

}  // namespace

// An until step finds only messages after the one the step before it found;
// it and a dump take no loop iteration of their own; a wait for a message or
// a click target that never comes ends after the limit with a warning, and
// looking for a missing object logs nothing while it waits.
TEST(AutoPlayTest, UntilFollowsTheLogInOrderAndGivesUpAfterTheLimit) {
    using zun::tools::Logger;
    testsupport::LogCapture log;
    zun::tools::Clock::setSourceForTests(&testClock);
    unsetenv("QUILMAR_STATE_FILE");
    {
        AutoPlay player(*AutoPlay::parse("until:first,dump:one,until:second,wait:0,key:ENTER"));
        player.action();
        EXPECT_EQ(takenSteps(log), "");
        Logger::println("second event", Logger::INFO);
        Logger::println("first event", Logger::DEBUG);
        player.action();
        EXPECT_EQ(takenSteps(log), "12") << "the second message came before the first: not found";
        Logger::println("second event", Logger::INFO);
        player.action();
        EXPECT_EQ(takenSteps(log), "1234") << "the wait after the until step runs in the same iteration";
    }
    {
        AutoPlay player(*AutoPlay::parse("until:never,wait:0"));
        player.action();
        clockNow += AutoPlay::UNTIL_LIMIT_MS - 1;
        player.action();
        EXPECT_FALSE(log.contains("gave up"));
        clockNow += 1;
        player.action();
        EXPECT_TRUE(log.contains("autoplay: gave up waiting for the log to show: never"));
    }
    {
        // No trade window: the click waits for its button, then clicks nothing.
        AutoPlay player(*AutoPlay::parse("click:trade-ok"));
        player.action();
        clockNow += AutoPlay::UNTIL_LIMIT_MS - 1;
        player.action();
        EXPECT_FALSE(log.contains("nothing to click"));
        clockNow += 1;
        player.action();
        EXPECT_TRUE(log.contains("autoplay: gave up waiting for the target of step 1"));
        EXPECT_TRUE(log.contains("autoplay: nothing to click"));
    }
    {
        // An object that never comes: the click looks for it every iteration
        // without a log line for each look.
        AutoPlay player(*AutoPlay::parse("click:object:4242"));
        for (int i = 0; i < 50; ++i) {
            player.action();
            clockNow += 1000;
        }
        player.action();
        clockNow += AutoPlay::UNTIL_LIMIT_MS;
        player.action();
        EXPECT_TRUE(log.contains("autoplay: gave up waiting for the target of step 1"));
        EXPECT_FALSE(log.contains("item nicht in liste"));
    }
    zun::tools::Clock::setSourceForTests(nullptr);
}

namespace {

// Every event in SDL's queue, taken out of it.
std::vector<SDL_Event> queuedEvents() {
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1) events.push_back(event);
    return events;
}

}  // namespace

// A key step queues one press and one release per count, the count of one included.
TEST(AutoPlayTest, AKeyStepQueuesItsPressesInOneIteration) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::LogCapture log;
    queuedEvents();
    struct Case {
        const char* steps;
        SDLKey key;
        size_t presses;
    };
    for (const Case& c : {Case{"key:F7*1", SDLK_F7, 1}, Case{"key:F9", SDLK_F9, 1}, Case{"key:LEFT*3", SDLK_LEFT, 3}}) {
        SCOPED_TRACE(c.steps);
        AutoPlay player(*AutoPlay::parse(c.steps));
        player.action();
        const std::vector<SDL_Event> events = queuedEvents();
        ASSERT_EQ(events.size(), 2 * c.presses);
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, i % 2 == 0 ? SDL_KEYDOWN : SDL_KEYUP) << i;
            EXPECT_EQ(events[i].key.keysym.sym, c.key) << i;
        }
    }
}

// "click:ok" waits while the message box is not on the screen: before it was
// ever shown (no parent) and after "OK" closed it (removed, its parent link
// kept); once shown on the root it clicks the button's centre.
TEST(AutoPlayTest, ClickOkWaitsUntilTheMessageBoxIsOnTheRoot) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    quilmar::client::GUIConstants::resetForTests();
    {
        testsupport::LogCapture log;
        queuedEvents();
        zun::gui::KWContainer root(static_cast<zun::gui::KWComponent::ScreenBuffer*>(nullptr));
        root.setBounds(0, 0, 1024, 768);
        auto box = std::make_shared<quilmar::client::MessageBox>();
        // Closed and the application's box put back before the root goes, whatever fails.
        struct Restore {
            std::shared_ptr<quilmar::client::MessageBox> saved = quilmar::client::EngineFrame::MESSAGE_BOX;
            ~Restore() {
                quilmar::client::EngineFrame::MESSAGE_BOX->close();
                quilmar::client::EngineFrame::MESSAGE_BOX = saved;
            }
        } restore;
        quilmar::client::EngineFrame::MESSAGE_BOX = box;
        AutoPlay player(*AutoPlay::parse("click:ok"));

        player.action();
        box->show(&root, quilmar::client::GUIConstants::WARNING(), "first");
        box->getOkButton()->triggerActionEvent();
        player.action();
        EXPECT_FALSE(log.contains("autoplay: step 1")) << log.lines();
        EXPECT_TRUE(queuedEvents().empty());

        box->show(&root, quilmar::client::GUIConstants::WARNING(), "second");
        root.doLayout();
        player.action();
        const auto& ok = *box->getOkButton();
        const int32_t x = ok.getAbsX() + ok.getWidth() / 2, y = ok.getAbsY() + ok.getHeight() / 2;
        EXPECT_TRUE(log.contains("autoplay: click at " + std::to_string(x) + ", " + std::to_string(y))) << log.lines();
        // Moving the pointer there may queue a motion event as well.
        std::vector<SDL_Event> events;
        for (const SDL_Event& event : queuedEvents())
            if (event.type != SDL_MOUSEMOTION) events.push_back(event);
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, SDL_MOUSEBUTTONDOWN);
        EXPECT_EQ(events[0].button.x, x);
        EXPECT_EQ(events[0].button.y, y);
        EXPECT_EQ(events[1].type, SDL_MOUSEBUTTONUP);
    }
    quilmar::client::GUIConstants::resetForTests();
}

// A window that hangs hidden from the root container (the options window until
// Escape, the login window after the login) is not on the screen: a click on
// its button waits, and once the window is shown it lands on the button's centre.
TEST(AutoPlayTest, AWindowButtonWaitsWhileItsWindowHangsHiddenFromTheRoot) {
    using quilmar::client::EngineFrame;
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    quilmar::client::GUIConstants::resetForTests();
    {
        // The application's windows put back, whatever fails.
        struct Restore {
            std::shared_ptr<quilmar::client::options::OptionsPanel> options = EngineFrame::OPTIONS_PANEL;
            std::shared_ptr<quilmar::client::login::LoginDialog> login = EngineFrame::LOGIN_PANEL;
            ~Restore() {
                EngineFrame::OPTIONS_PANEL = options;
                EngineFrame::LOGIN_PANEL = login;
            }
        } restore;
        EngineFrame::OPTIONS_PANEL = std::make_shared<quilmar::client::options::OptionsPanel>();
        EngineFrame::LOGIN_PANEL = std::make_shared<quilmar::client::login::LoginDialog>();
        EngineFrame::LOGIN_PANEL->placeOn(1024, 768);
        struct Case {
            const char* step;
            std::shared_ptr<zun::gui::KWContainer> window;
            const zun::gui::KWButton& button;
        };
        const Case cases[] = {
            {"click:exit", EngineFrame::OPTIONS_PANEL, *EngineFrame::OPTIONS_PANEL->getExitButton()},
            {"click:login", EngineFrame::LOGIN_PANEL, *EngineFrame::LOGIN_PANEL->getLoginButton()},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.step);
            testsupport::LogCapture log;
            queuedEvents();
            zun::gui::KWContainer root(static_cast<zun::gui::KWComponent::ScreenBuffer*>(nullptr));
            root.setBounds(0, 0, 1024, 768);
            root.add(c.window);
            c.window->setVisible(false);
            root.doLayout();
            AutoPlay player(*AutoPlay::parse(c.step));
            for (int i = 0; i < 3; ++i) player.action();
            EXPECT_FALSE(log.contains("autoplay: step 1")) << log.lines();
            EXPECT_TRUE(queuedEvents().empty());

            c.window->setVisible(true);
            player.action();
            const int32_t x = c.button.getAbsX() + c.button.getWidth() / 2;
            const int32_t y = c.button.getAbsY() + c.button.getHeight() / 2;
            EXPECT_TRUE(log.contains("autoplay: click at " + std::to_string(x) + ", " + std::to_string(y)))
                << log.lines();
            std::vector<Uint8> types;
            for (const SDL_Event& event : queuedEvents())
                if (event.type != SDL_MOUSEMOTION) types.push_back(event.type);
            EXPECT_EQ(types, (std::vector<Uint8>{SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}));
        }
    }
    quilmar::client::GUIConstants::resetForTests();
}
