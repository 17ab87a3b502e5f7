/*
 * Exercises KWButton. It checks when a press and release fire the action listeners, and how
 * accelerator keys register in KWComponent's static registry and show in the tooltip. It also
 * checks how a press routed through a container behaves when released elsewhere, and how the
 * pressed, disabled look is painted. The fixture lowers logging to WARNING and calls
 * KWComponent::resetForTests before and after each test. It hooks a Recorder whose action events
 * appear in the journal as "go action".
 */
#include "gui/KWButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWComponent.h"
#include "gui/KWContainer.h"
#include "gui/event/KWEvent.h"
#include "gui/event/KWEventQueue.h"
#include "kestavel/ScreenBuffer.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using testsupport::solidBitmap;
using zun::gui::KWButton;
using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::event::KWEvent;

class KWButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        KWComponent::resetForTests();
        button.addActionListener(&recorder);
    }
    void TearDown() override {
        KWComponent::resetForTests();
        zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO);
    }
    // Both helpers call the button directly at (1, 1), with no container hit test in between.
    void press(int32_t mods) { button.processMouseEvent(KWEvent::MOUSE_PRESSED, 1, 1, mods); }
    void release(int32_t mods) { button.processMouseEvent(KWEvent::MOUSE_RELEASED, 1, 1, mods); }

    testsupport::InSampleRoot theme;
    KWButton button{"Go"};
    std::vector<std::string> journal;
    widgetprobes::Recorder recorder{"go", journal};
};

TEST_F(KWButtonTest, ItFiresOnAReleaseOfAButtonOfItsMaskAfterAPress) {
    // The default mask takes the left button but not the right: a right press does not press the
    // button, and a release without a press fires nothing. A right release then leaves it pressed,
    // and the left release fires even with CTRL among the bits.
    press(KWEvent::RIGHT_BUTTON_MASK);
    EXPECT_FALSE(button.isPressed());
    release(KWEvent::LEFT_BUTTON_MASK);
    EXPECT_TRUE(journal.empty()) << "not pressed";
    press(KWEvent::LEFT_BUTTON_MASK);
    EXPECT_TRUE(button.isPressed());
    EXPECT_TRUE(button.isRepaintRequired());
    release(KWEvent::RIGHT_BUTTON_MASK);
    EXPECT_TRUE(button.isPressed());
    release(KWEvent::LEFT_BUTTON_MASK | KWEvent::CTRL_MASK);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(journal, std::vector<std::string>{"go action"});

    button.setButtonMask(KWEvent::RIGHT_BUTTON_MASK | KWEvent::LEFT_BUTTON_MASK);
    press(KWEvent::RIGHT_BUTTON_MASK);
    release(KWEvent::RIGHT_BUTTON_MASK);
    EXPECT_EQ(journal.size(), 2u);
    // Once the listener is removed, a direct trigger reaches no one and the journal stays at two.
    button.removeActionListener(&recorder);
    button.triggerActionEvent();
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(KWButtonTest, TheAcceleratorFiresTheListenersAndNamesItselfInTheTooltip) {
    button.setToolTip("Spells");
    EXPECT_EQ(button.getToolTip(), "Spells");
    // The accelerator name is appended to the tooltip in parentheses, and removeAccelerator drops
    // it again.
    button.setAccelerator(287, "F6");
    EXPECT_EQ(button.getToolTip(), "Spells (F6)");
    button.setEnabled(false);
    ASSERT_NE(KWComponent::getAcclerator(287), nullptr);
    KWComponent::getAcclerator(287)->triggerEvents();
    EXPECT_EQ(journal, std::vector<std::string>{"go action"}) << "even while disabled";
    button.removeAccelerator();
    EXPECT_EQ(KWComponent::getAcclerator(287), nullptr);
    EXPECT_EQ(button.getToolTip(), "Spells");
    {
        KWButton shortLived("x");
        shortLived.setAccelerator(288, "F7");
    }
    EXPECT_EQ(KWComponent::getAcclerator(288), nullptr) << "a destroyed button leaves the registry";
}

TEST_F(KWButtonTest, WithoutTooltipTextTheAcceleratorNameStandsAlone) {
    EXPECT_EQ(button.getToolTip(), std::nullopt);
    button.setAccelerator(287, "F6");
    EXPECT_EQ(button.getToolTip(), "F6");
}

TEST_F(KWButtonTest, TheAcceleratorKeyFiresADisabledButtonWithoutPressingIt) {
    KWContainer root(static_cast<KWComponent::ScreenBuffer*>(nullptr));
    root.setBounds(0, 0, 100, 100);
    auto held = std::make_shared<KWButton>("Spells");
    root.add(held);
    held->addActionListener(&recorder);
    held->setAccelerator(287, "F6");
    held->setEnabled(false);
    // The key goes through the event queue's dispatch to the registry entry, which fires without
    // setting the pressed state.
    zun::gui::event::KWEventQueue::getInstance().dispatchKeyPressed(287, 0);
    EXPECT_EQ(journal, std::vector<std::string>{"go action"});
    EXPECT_FALSE(held->isPressed());
    widgetprobes::Recorder later("later", journal);
    held->addActionListener(&later);
    zun::gui::event::KWEventQueue::getInstance().dispatchKeyPressed(287, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"go action", "go action", "later action"}))
        << "listeners added after the registration are included";
    // The event queue is reached through getInstance and keeps its state across tests, so it is
    // reset along with the component statics.
    zun::gui::event::KWEventQueue::resetForTests();
    KWComponent::resetForTests();
}

TEST_F(KWButtonTest, EveryKeyTheButtonRegisteredLeavesTheRegistryWithIt) {
    {
        KWButton shortLived("x");
        shortLived.setAccelerator(288, "F7");
        shortLived.setAccelerator(289, "F8");
    }
    EXPECT_EQ(KWComponent::getAcclerator(288), nullptr);
    EXPECT_EQ(KWComponent::getAcclerator(289), nullptr);
    // A key taken over by another button stays with that button.
    {
        KWButton first("a");
        first.setAccelerator(290, "F9");
        // The fixture button registers 290 after first. When first is destroyed the key must stay,
        // and triggering it records the fixture button's "go action".
        button.setAccelerator(290, "F9");
    }
    ASSERT_NE(KWComponent::getAcclerator(290), nullptr);
    KWComponent::getAcclerator(290)->triggerEvents();
    EXPECT_EQ(journal, std::vector<std::string>{"go action"});
}

TEST_F(KWButtonTest, APressReleasedElsewhereLeavesItPressedUntilALaterReleaseOverIt) {
    KWContainer root(static_cast<KWComponent::ScreenBuffer*>(nullptr));
    root.setBounds(0, 0, 100, 100);
    auto held = std::make_shared<KWButton>("Go");
    held->setBounds(10, 10, 30, 20);
    held->addActionListener(&recorder);
    root.add(held);
    // The button covers 10..39 by 10..29. The release at (80, 80) misses it and leaves it pressed,
    // and the right release over it is outside the mask. The first left release over it fires and
    // clears the state, so the second fires nothing.
    root.processMouseEvent(KWEvent::MOUSE_PRESSED, 15, 15, KWEvent::LEFT_BUTTON_MASK);
    root.processMouseEvent(KWEvent::MOUSE_RELEASED, 80, 80, KWEvent::LEFT_BUTTON_MASK);
    EXPECT_TRUE(held->isPressed());
    EXPECT_TRUE(journal.empty());
    root.processMouseEvent(KWEvent::MOUSE_RELEASED, 20, 20, KWEvent::RIGHT_BUTTON_MASK);
    EXPECT_TRUE(journal.empty()) << "not a button of its mask";
    root.processMouseEvent(KWEvent::MOUSE_RELEASED, 20, 20, KWEvent::LEFT_BUTTON_MASK);
    root.processMouseEvent(KWEvent::MOUSE_RELEASED, 20, 20, KWEvent::LEFT_BUTTON_MASK);
    EXPECT_EQ(journal, std::vector<std::string>{"go action"});
    EXPECT_FALSE(held->isPressed());
    KWContainer::resetForTests();
}

TEST_F(KWButtonTest, ThePressedLookIsIndentedAndTheDisabledVeilLiesOverIt) {
    zun::kestavel::ScreenBuffer fb(40, 30, 32);
    zun::kestavel::FrameBuffer expected(40, 30, 32);
    testsupport::fillWords(fb, 0xFF000000u);
    testsupport::fillWords(expected, 0xFF000000u);
    KWButton imageButton(solidBitmap("icon", 6, 6, 0xFF00FF00u));
    imageButton.setBounds(5, 5, 20, 16);
    imageButton.setScreenBuffer(&fb);
    auto pressedLook = std::make_shared<zun::gui::KWComponentAttributes>(0xFF101010u, 0xFF202020u);
    pressedLook->setFgBitmap(solidBitmap("pressed icon", 6, 6, 0xFFFF0000u));
    imageButton.setPressedAttributes(pressedLook);
    imageButton.setPressed(true);
    imageButton.setEnabled(false);
    imageButton.repaint();
    imageButton.paint(fb);
    // The background at the unshifted place, the picture and the veil one pixel
    // further in, all cut to the button's rectangle.
    expected.setClipRect(5, 5, 25, 21);
    expected.fillRect(5, 5, 20, 16, 0xFF101010u);
    // 7 = (20 - 6) / 2 and 5 = (16 - 6) / 2 centre the 6×6 picture in the 20×16 button, counted
    // from the indented corner (6, 6).
    expected.blitBitmap(6 + 7, 6 + 5, *pressedLook->getFgBitmap(), 255);
    expected.fillRect(6, 6, 20, 16, KWButton::FG_DISABLED);
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));
}

}  // namespace
