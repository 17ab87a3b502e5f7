/*
 * Checks that a KWToggleButton flips its pressed state and notifies its listeners on left-button
 * releases, whatever mask setButtonMask was given. The fixture starts the display, keeps a sample
 * theme alive for the button built after it in member order, and records each action in journal,
 * so the journal's length counts firings.
 */
#include "gui/KWToggleButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/WidgetProbes.h"
#include "gui/KWComponent.h"
#include "gui/event/KWEvent.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWToggleButton;
using zun::gui::event::KWEvent;

class KWToggleButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        button.addActionListener(&recorder);
    }
    void send(int32_t id, int32_t mods) { button.processMouseEvent(id, 2, 2, mods); }

    testsupport::InSampleRoot theme;
    KWToggleButton button{"Zone"};
    std::vector<std::string> journal;
    widgetprobes::Recorder recorder{"zone", journal};
};

TEST_F(KWToggleButtonTest, EveryLeftReleaseFlipsAndFiresWhateverTheMaskSays) {
    struct Step {
        int32_t id, mods;
        bool pressed;
        size_t fired;
    };
    const int32_t LEFT = KWEvent::LEFT_BUTTON_MASK;
    const int32_t RIGHT = KWEvent::RIGHT_BUTTON_MASK;
    // The mask names the right button, yet the steps show that only a left release toggles.
    button.setButtonMask(RIGHT);
    for (Step step : {Step{KWEvent::MOUSE_RELEASED, LEFT, true, 1},  // no press needed
                      Step{KWEvent::MOUSE_PRESSED, LEFT, true, 1},   // presses do nothing
                      Step{KWEvent::MOUSE_PRESSED, RIGHT, true, 1},
                      Step{KWEvent::MOUSE_RELEASED, RIGHT, true, 1},  // only the left button toggles
                      Step{KWEvent::MOUSE_RELEASED, LEFT | KWEvent::CTRL_MASK, false, 2},
                      Step{KWEvent::MOUSE_RELEASED, LEFT, true, 3}}) {
        send(step.id, step.mods);
        EXPECT_EQ(button.isPressed(), step.pressed) << step.id << " " << step.mods;
        EXPECT_EQ(journal.size(), step.fired) << step.id << " " << step.mods;
    }
    // Clears the repaint flag so the next check proves the release set it again.
    button.repaintDone();
    send(KWEvent::MOUSE_RELEASED, LEFT);
    EXPECT_TRUE(button.isRepaintRequired());
}

}  // namespace
