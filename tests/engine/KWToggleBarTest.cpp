/*
 * Checks how KWToggleBar paints its fill over a plain background and how a mouse release changes
 * that. Each test paints the bar through PaintPlaneTest at (10, 10) in a fixed size over an opaque
 * TOGGLE_BG fill, then reads pixels back with rgb(), which compares colours without alpha, or
 * compares the whole plane with a picture built by hand.
 */
#include "gui/KWToggleBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "gui/KWComponentAttributes.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/event/KWEvent.h"
#include "kestavel/FrameBuffer.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWToggleBar;
using zun::gui::event::KWEvent;
using zun::kestavel::FrameBuffer;

constexpr uint32_t TOGGLE_BG = 0x101010u;

class KWToggleBarTest : public testsupport::PaintPlaneTest {
protected:
    void paint(KWToggleBar& bar, int32_t w, int32_t h) { paintAt(bar, 10, 10, w, h, 0xFF000000u | TOGGLE_BG); }
};

TEST_F(KWToggleBarTest, TheFillCoversTheWholeBarWithoutSpacersInThePressedColourWhilePressed) {
    KWToggleBar bar(KWToggleBar::VERTICAL, 0, 40, 10);
    EXPECT_EQ(bar.getFgColor(), KWToggleBar::FG_BAR);
    bar.setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF0000FFu, 3, 3, 3, 3));
    paint(bar, 20, 40);
    const uint32_t barRgb = KWToggleBar::FG_BAR & 0xFFFFFFu;
    // With these constructor values the fill is the bottom ten rows, 40..49 on screen, and reaches
    // x = 10 though the border is 3 wide.
    for (int y = 10; y < 50; ++y) EXPECT_EQ(rgb(10, y) == barRgb, y >= 40) << y;

    bar.setPressedAttributes(std::make_shared<zun::gui::KWComponentAttributes>(0xFF202020u, 0xFFFFFF00u));
    // A single release with no press before it is enough to set the pressed state.
    bar.processMouseEvent(KWEvent::MOUSE_RELEASED, 12, 12, KWEvent::LEFT_BUTTON_MASK);
    ASSERT_TRUE(bar.isPressed()) << "a toggle button";
    paint(bar, 20, 40);
    EXPECT_EQ(rgb(10, 49), 0xFFFF00u) << "the pressed foreground, at the unshifted place";
    EXPECT_EQ(rgb(29, 40), 0xFFFF00u);
    EXPECT_EQ(rgb(10, 39), 0x202020u) << "the pressed background above the fill";
}

TEST_F(KWToggleBarTest, AHorizontalFillIsFollowedByTheTextInTheTextColour) {
    KWToggleBar bar(KWToggleBar::HORIZONTAL, 100);
    bar.setValue(50);
    bar.setTextColor(0xFFFF0000u);
    bar.setText("x");
    paint(bar, 40, 20);
    const uint32_t barRgb = KWToggleBar::FG_BAR & 0xFFFFFFu;
    // setValue(50) with 100 given to the constructor fills 20 of the 40 columns, 10..29.
    for (int x = 10; x < 50; ++x) EXPECT_EQ(rgb(x, 10) == barRgb, x < 30) << x;
    FrameBuffer expected(120, 120, 32);
    testsupport::fillWords(expected, 0xFF000000u);
    expected.setClipRect(10, 10, 50, 30);
    // The expected picture repeats the paint order: background, the button's text one row lower in
    // FG_BAR, the fill, then the text again in the text colour on top.
    expected.fillRect(10, 10, 40, 20, 0xFF000000u | TOGGLE_BG);
    auto font = bar.getFont();
    int32_t tx = bar.getXOffset(std::string("x"));
    int32_t ty = bar.getYOffset(std::string("x"));
    expected.drawString(*font, "x", 10 + tx, 10 + ty + 1, KWToggleBar::FG_BAR);  // the button's text
    expected.fillRect(10, 10, 20, 20, KWToggleBar::FG_BAR);
    expected.drawString(*font, "x", 10 + tx, 10 + ty, 0xFFFF0000u);
    EXPECT_EQ(testsupport::allWords(fb), testsupport::allWords(expected));

    KWToggleBar empty(KWToggleBar::HORIZONTAL, 3, 3, 3);
    paint(empty, 40, 20);
    // With these values no column is filled, so the first row is background throughout.
    for (int x = 10; x < 50; ++x) EXPECT_EQ(rgb(x, 10), TOGGLE_BG) << x;
}

}  // namespace
