/*
 * Tests the scroll bar: loading its images from the theme folder (a missing file ends the
 * process), laying out the arrows, track and scroller along a given length, and mapping values to
 * scroller positions and back with halves rounded up. It also tests clamping by min and max,
 * stepping by the arrows and by track presses, and dragging the scroller. The track travel is the
 * track length minus the scroller's length. A value maps to round(travel * (value - min) / (max -
 * min)), and a drag maps back the other way. The fixture builds vertical bars of a chosen travel,
 * and mount places a bar at (20,10) under a borderless root, so real mouse events can reach it.
 * Image caches are reset around each test.
 */
#include "gui/KWScrollBar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/constants/IOConstants.h"
#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollButton.h"
#include "gui/KWSlot.h"
#include "gui/event/KWEvent.h"
#include "image/Bitmap.h"
#include "kestavel/ScreenBuffer.h"
#include "support/Capture.h"
#include "support/MouseButtons.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::KWPointer;
using zun::gui::KWScrollBar;
using zun::gui::event::KWActionEvent;
using zun::gui::event::KWEvent;
using zun::kestavel::ScreenBuffer;

using testsupport::LEFT;

class KWScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startToolkit());
        // The images are loaded lazily and cached, and resetting here makes each test start
        // without them.
        KWScrollBar::resetForTests();
    }
    void TearDown() override {
        root.reset();
        KWScrollBar::resetForTests();
        testsupport::endToolkit();
    }

    // Arrow and scroller lengths along a vertical bar.
    static int32_t arrows() { return KWScrollBar::UP()->height + KWScrollBar::DOWN()->height; }
    static int32_t scrollerLength() { return KWScrollBar::VER_SCROLLER()->height; }

    // A vertical bar whose track travel is `travel`, listened to by the recorder.
    std::shared_ptr<KWScrollBar> verticalBar(int32_t travel, int32_t min, int32_t max) {
        auto bar = std::make_shared<KWScrollBar>(KWScrollBar::VERTICAL, min, max, min);
        // setSize takes only the length along the bar. Adding the arrows and the scroller makes
        // getTravel() equal the travel passed in, which may be zero or negative.
        bar->setSize(arrows() + scrollerLength() + travel);
        bar->addActionListener(&recorder);
        return bar;
    }

    // A root on a screen buffer holding the bar at (barX, barY).
    void mount(const std::shared_ptr<KWScrollBar>& bar) {
        screen = std::make_unique<ScreenBuffer>(200, 200, 32);
        root = std::make_unique<KWContainer>(screen.get());
        // Without a border or background on the root, the bar's screen position is exactly (barX,
        // barY).
        root->setBorder(nullptr);
        root->setBgColor(0);
        bar->setPos(barX, barY);
        root->add(bar);
    }
    void press(int32_t x, int32_t y) { root->processMouseEvent(KWEvent::MOUSE_PRESSED, x, y, LEFT); }
    void release(int32_t x, int32_t y) { root->processMouseEvent(KWEvent::MOUSE_RELEASED, x, y, LEFT); }
    void drag(int32_t x, int32_t y) { root->processMouseMotionEvent(KWEvent::MOUSE_DRAGGED, x, y, LEFT); }
    void click(int32_t x, int32_t y) {
        press(x, y);
        release(x, y);
    }

    // Drags the scroller of a bar that is not mounted from track offset 0 to p.
    static void dragScrollerTo(KWScrollBar& bar, int32_t p) {
        bar.setValue(bar.getMin(), false);
        bar.getScroller()->setPressed(true);
        bar.mousePressed(bar.getTrack().get(), 0, 0, LEFT);
        bar.mouseDragged(bar.getTrack().get(), 0, p, LEFT);
        bar.getScroller()->setPressed(false);
    }

    testsupport::InSampleRoot theme;
    std::vector<std::string> journal;
    widgetprobes::Recorder recorder{"bar", journal};
    std::unique_ptr<ScreenBuffer> screen;
    std::unique_ptr<KWContainer> root;
    const int32_t barX = 20;
    const int32_t barY = 10;
};

TEST_F(KWScrollBarTest, TheImagesComeFromTheThemesScrollBarFolder) {
    EXPECT_EQ(KWScrollBar::SCROLLBAR_PATH(), "data/gui/default/scrollbar/");
    struct Expected {
        const KWComponent::BitmapPtr& image;
        const char* file;
    };
    for (const Expected& e : {Expected{KWScrollBar::VER_SCROLLER(), "ver_scroller.png"},
                              Expected{KWScrollBar::UP(), "up.png"}, Expected{KWScrollBar::DOWN(), "down.png"},
                              Expected{KWScrollBar::HOR_SCROLLER(), "hor_scroller.png"},
                              Expected{KWScrollBar::LEFT(), "left.png"}, Expected{KWScrollBar::RIGHT(), "right.png"},
                              Expected{KWScrollBar::VER_BACK(), "ver_background.png"},
                              Expected{KWScrollBar::HOR_BACK(), "hor_background.png"}}) {
        ASSERT_NE(e.image, nullptr) << e.file;
        EXPECT_EQ(e.image->name, KWScrollBar::SCROLLBAR_PATH() + e.file);
        EXPECT_EQ(e.image->sdlImagePtr->format->BitsPerPixel, 32) << "converted to the display layout";
    }
}

TEST_F(KWScrollBarTest, AMissingImageEndsTheStartNamingTheFile) {
    // The "threadsafe" style re-runs the test binary for the child, so the child loads the partial
    // theme from scratch.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A theme whose scroll bar folder lacks the horizontal track.
    testsupport::TempDir partial;
    testsupport::copyThemeFolderWithout(partial, "scrollbar", "hor_background.png");
    // Everything runs inside the child: errors go to standard error, the working folder changes,
    // and the caches are reset. Constructing the bar then loads the images and exits with code
    // 255, naming the missing file.
    auto construct = [&] {
        testsupport::errorsToStandardError();
        std::filesystem::current_path(partial.path());
        quilmar::core::constants::IOConstants::resetForTests();
        KWScrollBar::resetForTests();
        KWScrollBar bar(KWScrollBar::VERTICAL);
    };
    EXPECT_EXIT(construct(), ::testing::ExitedWithCode(255),
                "Scroll bar image could not be read: data/gui/default/scrollbar/hor_background.png");
}

TEST_F(KWScrollBarTest, SetSizeLaysOutArrowsTrackAndScrollerAlongTheBar) {
    struct Case {
        int32_t direction;
        const KWComponent::BitmapPtr& less;
        const KWComponent::BitmapPtr& more;
        const KWComponent::BitmapPtr& scroller;
    };
    for (const Case& c : {Case{KWScrollBar::VERTICAL, KWScrollBar::UP(), KWScrollBar::DOWN(),
                               KWScrollBar::VER_SCROLLER()},
                          Case{KWScrollBar::HORIZONTAL, KWScrollBar::LEFT(), KWScrollBar::RIGHT(),
                               KWScrollBar::HOR_SCROLLER()}}) {
        SCOPED_TRACE(c.direction);
        bool vertical = c.direction == KWScrollBar::VERTICAL;
        // Along and across the bar.
        auto along = [&](const KWComponent::BitmapPtr& b) { return vertical ? b->height : b->width; };
        auto across = [&](const KWComponent::BitmapPtr& b) { return vertical ? b->width : b->height; };
        auto at = [&](const KWComponent& part, int32_t a, int32_t x) {
            return vertical ? part.getX() == x && part.getY() == a : part.getX() == a && part.getY() == x;
        };
        KWScrollBar bar(c.direction, 0, 30, 0);
        EXPECT_EQ(bar.getBorder(), nullptr);
        EXPECT_EQ(bar.getBgColor(), 0u);
        // The bar holds exactly three children (less button, more button, track), and the scroller
        // is a child of the track.
        ASSERT_EQ(bar.getComponents().size(), 3u);
        EXPECT_EQ(bar.getComponent(0), bar.getLessButton());
        EXPECT_EQ(bar.getComponent(1), bar.getMoreButton());
        EXPECT_EQ(bar.getComponent(2), bar.getTrack());
        EXPECT_EQ(bar.getTrack()->getBgBitmap(), vertical ? KWScrollBar::VER_BACK() : KWScrollBar::HOR_BACK());
        EXPECT_EQ(bar.getScroller()->getParent(), bar.getTrack().get());
        EXPECT_TRUE(bar.getScroller()->isScrollButton());

        const int32_t length = 150;
        // The three-argument setBounds sets the position and the length along the bar. The
        // thickness across the bar comes from the scroller image.
        bar.setBounds(5, 6, length);
        EXPECT_EQ(bar.getX(), 5);
        EXPECT_EQ(bar.getY(), 6);
        EXPECT_EQ(vertical ? bar.getHeight() : bar.getWidth(), length);
        EXPECT_EQ(vertical ? bar.getWidth() : bar.getHeight(), across(c.scroller));
        EXPECT_TRUE(at(*bar.getLessButton(), 0, 0));
        EXPECT_EQ(bar.getLessButton()->getFgBitmap(), c.less);
        EXPECT_EQ(bar.getLessButton()->getWidth(), c.less->width);
        EXPECT_TRUE(at(*bar.getMoreButton(), length - along(c.more), 0));
        EXPECT_EQ(bar.getMoreButton()->getFgBitmap(), c.more);
        // The track starts right after the less arrow and fills the gap between the two arrows.
        EXPECT_TRUE(at(*bar.getTrack(), along(c.less), 0));
        EXPECT_EQ(vertical ? bar.getTrack()->getHeight() : bar.getTrack()->getWidth(),
                  length - along(c.less) - along(c.more));
        EXPECT_EQ(bar.getScroller()->getWidth(), c.scroller->width);
        EXPECT_EQ(bar.getScroller()->getHeight(), c.scroller->height);
        EXPECT_EQ(bar.getTravel(), length - along(c.less) - along(c.more) - along(c.scroller));

        bar.setValue(30);
        // At the maximum value the scroller sits at the far end of its travel.
        EXPECT_TRUE(at(*bar.getScroller(), bar.getTravel(), 0)) << "the scroller moves along the track";
    }
}

TEST_F(KWScrollBarTest, SetValueClampsMovesTheScrollerAndNotifiesOnlyOnAChange) {
    auto bar = verticalBar(60, 0, 30);
    ASSERT_EQ(bar->getTravel(), 60);
    bar->setValue(15);
    EXPECT_EQ(bar->getValue(), 15);
    // Travel 60 over range 0..30 is two pixels per unit, so the value 15 sits at 30.
    EXPECT_EQ(bar->getPos(), 30);
    EXPECT_EQ(bar->getScroller()->getY(), 30);
    EXPECT_EQ(journal, std::vector<std::string>{"bar action"});
    bar->setValue(15);
    EXPECT_EQ(journal.size(), 1u) << "same value";
    bar->setValue(-5);
    EXPECT_EQ(bar->getValue(), 0);
    // Clamping -5 to 0 is a change from 15, so it notifies. That makes the second journal entry.
    EXPECT_EQ(bar->getPos(), 0);
    bar->setValue(100, false);
    EXPECT_EQ(bar->getValue(), 30);
    // 100 is clamped to 30 at position 60. The false argument suppresses the notification, so the
    // journal stays at two.
    EXPECT_EQ(bar->getPos(), 60);
    EXPECT_EQ(journal.size(), 2u) << "no notification asked for";
}

// Each expected position is round-half-up of travel * (value - min) / (max - min). For example,
// -100..-93 at -97 is 60 * 3 / 7 = 25.71, so 26.
TEST_F(KWScrollBarTest, ScrollerPositionsRoundHalvesUp) {
    struct Case {
        int32_t min, max, value, pos;
    };
    // Travel 60: 60 / 40 * 1 = 1.5, * 3 = 4.5; 60 / 120 * 1 = 0.5; 60 / 7 * 3 = 25.71.
    for (const Case& c : {Case{0, 40, 1, 2}, Case{0, 40, 3, 5}, Case{10, 50, 11, 2}, Case{-60, 60, -59, 1},
                          Case{0, 7, 3, 26}, Case{-100, -93, -97, 26}}) {
        auto bar = verticalBar(60, c.min, c.max);
        bar->setValue(c.value);
        EXPECT_EQ(bar->getPos(), c.pos) << c.min << ".." << c.max << " value " << c.value;
    }
    // Dragging: 30 / 60 * 1 = 0.5 rounds to 1.
    auto bar = verticalBar(60, 0, 30);
    dragScrollerTo(*bar, 1);
    EXPECT_EQ(bar->getPos(), 1);
    EXPECT_EQ(bar->getValue(), 1);
}

TEST_F(KWScrollBarTest, ValueAndScrollerPositionRoundTrip) {
    struct Range {
        int32_t min, max;
    };
    // The full int32 range spans 2^32 - 1, so the test takes the range in 64 bits. The bar must
    // map it without overflow.
    for (const Range& r : {Range{0, 7}, Range{0, 30}, Range{-50, 10}, Range{0, 60}, Range{0, 200}, Range{-500, 500},
                           Range{-2147483647 - 1, 2147483647}}) {
        SCOPED_TRACE(std::to_string(r.min) + ".." + std::to_string(r.max));
        auto bar = verticalBar(60, r.min, r.max);
        int64_t range = int64_t{r.max} - r.min;
        // When there are no more values than positions, every value must have its own position. A
        // range of exactly 60 passes through both loops.
        if (range <= 60) {
            // Every value has its own position, and dragging there gives it back.
            for (int64_t v = r.min; v <= r.max; ++v) {
                bar->setValue(static_cast<int32_t>(v), false);
                int32_t p = bar->getPos();
                dragScrollerTo(*bar, p);
                ASSERT_EQ(bar->getValue(), v) << "position " << p;
                ASSERT_EQ(bar->getPos(), p);
            }
        }
        // When there are at least as many values as positions, every position 0..60 must give back
        // a value within the range. Setting the value by way of min must return the scroller to
        // that position.
        if (range >= 60) {
            // Every position has its own value, and setting it puts the scroller back there.
            for (int32_t p = 0; p <= 60; ++p) {
                dragScrollerTo(*bar, p);
                int32_t v = bar->getValue();
                ASSERT_GE(v, r.min);
                ASSERT_LE(v, r.max);
                bar->setValue(r.min, false);
                bar->setValue(v, false);
                ASSERT_EQ(bar->getPos(), p) << "value " << v;
            }
        }
    }
}

TEST_F(KWScrollBarTest, ABarTooShortForItsPartsKeepsItsValueAtTheMinimum) {
    // Travels of zero or less leave no room to move the scroller. The value stays at the minimum
    // and the position at 0 whatever the input, so no listener is ever notified.
    for (int32_t travel : {0, -1, -25}) {
        SCOPED_TRACE(travel);
        journal.clear();
        auto bar = verticalBar(travel, 5, 30);
        ASSERT_EQ(bar->getTravel(), travel);
        bar->setValue(20);
        EXPECT_EQ(bar->getValue(), 5);
        EXPECT_EQ(bar->getPos(), 0);
        KWActionEvent more(bar->getMoreButton().get());
        // The more arrow, a press on the track and a scroller drag (below) are all ignored.
        bar->actionPerformed(more);
        EXPECT_EQ(bar->getValue(), 5);
        bar->mousePressed(bar->getTrack().get(), 0, 100, LEFT);
        EXPECT_EQ(bar->getValue(), 5);
        bar->getScroller()->setPressed(true);
        bar->mousePressed(bar->getTrack().get(), 0, 0, LEFT);
        bar->mouseDragged(bar->getTrack().get(), 0, 40, LEFT);
        EXPECT_EQ(bar->getValue(), 5);
        EXPECT_EQ(bar->getPos(), 0);
        EXPECT_TRUE(journal.empty()) << "the value never changed";
    }
}

TEST_F(KWScrollBarTest, AnEmptyRangeKeepsTheScrollerAtZero) {
    auto bar = verticalBar(60, 5, 5);
    bar->setValue(9);
    EXPECT_EQ(bar->getValue(), 5);
    EXPECT_EQ(bar->getPos(), 0);
    // With min equal to max the value cannot change, but a drag still moves the scroller to the
    // pointer.
    dragScrollerTo(*bar, 30);
    EXPECT_EQ(bar->getValue(), 5);
    EXPECT_EQ(bar->getPos(), 30) << "the scroller follows the pointer, the value stays";
}

TEST_F(KWScrollBarTest, SetMinAndSetMaxKeepTheRangeOrderedWithoutMovingOrNotifying) {
    auto bar = verticalBar(60, 0, 30);
    bar->setValue(20);
    journal.clear();
    // Lowering the maximum below the value 20 clamps the value to 10. The scroller stays at 40 (20
    // * 60 / 30), and no listener is notified.
    bar->setMax(10);
    EXPECT_EQ(bar->getMax(), 10);
    EXPECT_EQ(bar->getValue(), 10);
    EXPECT_EQ(bar->getPos(), 40) << "the scroller stays";
    bar->setMin(25);
    // The minimum cannot go above the maximum, and the maximum cannot go below the minimum; either
    // is clamped to the other bound.
    EXPECT_EQ(bar->getMin(), 10) << "not above the maximum";
    bar->setMax(-3);
    EXPECT_EQ(bar->getMax(), 10) << "not below the minimum";
    bar->setMin(-4);
    bar->setMax(50);
    EXPECT_EQ(bar->getValue(), 10);
    EXPECT_TRUE(journal.empty());

    // A maximum below the minimum is raised to the minimum, and the value 99 is clamped to it.
    KWScrollBar inverted(KWScrollBar::VERTICAL, 10, 3, 99);
    EXPECT_EQ(inverted.getMin(), 10);
    EXPECT_EQ(inverted.getMax(), 10);
    EXPECT_EQ(inverted.getValue(), 10);
}

TEST_F(KWScrollBarTest, TheArrowsStepByTheUnitIncrement) {
    auto bar = verticalBar(60, 0, 30);
    bar->setUnitIncrement(4);
    EXPECT_EQ(bar->getUnitIncrement(), 4);
    mount(bar);
    // Two pixels in from either end of the bar land on the less arrow (top) and the more arrow
    // (bottom).
    int32_t lessY = barY + 2;
    int32_t moreY = barY + bar->getHeight() - 2;
    click(barX + 2, moreY);
    click(barX + 2, moreY);
    EXPECT_EQ(bar->getValue(), 8);
    click(barX + 2, lessY);
    EXPECT_EQ(bar->getValue(), 4);
    click(barX + 2, lessY);
    click(barX + 2, lessY);
    EXPECT_EQ(bar->getValue(), 0);
    // The values go 4, 8, 4, 0 and then stay at 0, which gives four notifications.
    EXPECT_EQ(journal.size(), 4u) << "the last click at the minimum changed nothing";

    KWComponent stranger;
    KWActionEvent foreign(&stranger);
    // An action from a component that is not one of the bar's arrows leaves the value alone.
    bar->actionPerformed(foreign);
    EXPECT_EQ(bar->getValue(), 0);
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(KWScrollBarTest, APressOnTheTrackBesideTheScrollerStepsByTheBlockIncrement) {
    auto bar = verticalBar(60, 0, 30);
    mount(bar);
    // Value 10 puts the scroller at 20 on the track.
    bar->setValue(10, false);  // scroller at 20 .. 20 + length on the track
    int32_t trackY = barY + bar->getTrack()->getY();
    int32_t x = barX + 3;
    // One row past the scroller is below it, so the value steps up by the block increment. The
    // scroller moves to round(11 * 2) = 22.
    click(x, trackY + 20 + scrollerLength() + 1);
    EXPECT_EQ(bar->getValue(), 11) << "below the scroller: the default block increment 1";
    bar->setBlockIncrement(5);
    EXPECT_EQ(bar->getBlockIncrement(), 5);
    int32_t pos = bar->getPos();
    click(x, trackY + pos + scrollerLength());
    EXPECT_EQ(bar->getValue(), 11) << "the row right after the scroller still counts as the scroller";
    click(x, trackY + pos);
    EXPECT_EQ(bar->getValue(), 11) << "its first row too";
    // One row above the scroller steps down by the new block increment, 5.
    click(x, trackY + pos - 1);
    EXPECT_EQ(bar->getValue(), 6);
    // The value 6 puts the scroller at 12, so track row 59 + length lies below it. A right-button
    // press alone steps up by 5.
    root->processMouseEvent(KWEvent::MOUSE_PRESSED, x, trackY + 59 + scrollerLength(), KWEvent::RIGHT_BUTTON_MASK);
    EXPECT_EQ(bar->getValue(), 11) << "any mouse button";
}

TEST_F(KWScrollBarTest, TheScrollerFollowsADragAndAnyReleaseEndsIt) {
    auto bar = verticalBar(60, 0, 30);
    mount(bar);
    int32_t trackY = barY + bar->getTrack()->getY();
    int32_t x = barX + 3;
    drag(x, trackY + 5);
    EXPECT_EQ(bar->getValue(), 0) << "no press on the scroller yet";

    // At value 0 the scroller starts at track offset 0, so offset 2 lands on it. The press makes
    // the scroller the focus owner, which keeps the drag going.
    press(x, trackY + 2);
    EXPECT_TRUE(bar->getScroller()->isPressed());
    EXPECT_EQ(KWComponent::getFocusOwner(), bar->getScroller().get());
    drag(x, trackY + 12);
    EXPECT_EQ(bar->getPos(), 10);
    EXPECT_EQ(bar->getValue(), 5);
    drag(x + 150, trackY + 13);
    // Position 11 maps to 11 * 30 / 60 = 5.5, which rounds to 6. Only the motion along the bar
    // counts.
    EXPECT_EQ(bar->getPos(), 11) << "off the bar the drag goes on";
    drag(x, trackY + 500);
    // Drags past either end clamp the position to 0..60.
    EXPECT_EQ(bar->getPos(), 60);
    EXPECT_EQ(bar->getValue(), 30);
    drag(x, 0);
    EXPECT_EQ(bar->getPos(), 0);
    EXPECT_EQ(bar->getValue(), 0);
    drag(x, trackY + 32);
    release(x + 150, 190);
    EXPECT_FALSE(bar->getScroller()->isPressed()) << "released far outside the bar";
    // The drag to offset 32 puts the scroller at 30, which is the value 15. The value changes are
    // 5, 6, 30, 0 and 15, which gives the five notifications checked below.
    EXPECT_EQ(bar->getValue(), 15);
    drag(x, trackY + 40);
    EXPECT_EQ(bar->getValue(), 15) << "the drag has ended";
    EXPECT_EQ(journal.size(), 5u);
}

TEST_F(KWScrollBarTest, TheScrollerKeepsItsDragAcrossASlotWhichStartsNoDragAndDrop) {
    auto bar = verticalBar(60, 0, 30);
    mount(bar);
    // A filled slot beside the track, neither focused nor a container.
    auto item = std::make_shared<int>(42);
    // A slot at x = 60..119 over the full height, holding an item, is placed beside the bar so the
    // drag crosses it.
    auto slot = std::make_shared<zun::gui::KWSlot>(item, testsupport::solidBitmap("item", 8, 8, 0xFF00FF00u), false);
    slot->setBounds(barX + 40, 0, 60, 200);
    root->add(slot);
    std::vector<std::string> slotJournal;
    widgetprobes::Recorder slotLog{"slot", slotJournal};
    slot->addActionListener(&slotLog);
    slot->addMouseMotionListener(&slotLog);

    int32_t trackY = barY + bar->getTrack()->getY();
    int32_t slotX = barX + 50;
    press(barX + 3, trackY + 2);
    ASSERT_EQ(KWComponent::getFocusOwner(), bar->getScroller().get());
    drag(slotX, trackY + 12);
    drag(slotX, trackY + 22);
    // The scroller keeps the drag while the pointer is over the slot, so the motion still moves it
    // from 10 to 20.
    EXPECT_EQ(bar->getPos(), 20) << "the scroller follows the pointer over the slot";
    EXPECT_EQ(bar->getValue(), 10);
    EXPECT_TRUE(slotJournal.empty()) << "the slot under the pointer hears nothing of the drag";
    EXPECT_EQ(slot->getContent(), item);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), nullptr);
    release(slotX, trackY + 22);
    EXPECT_FALSE(bar->getScroller()->isPressed());

    // A drag that starts with a press on the slot does reach it and picks its content up.
    press(slotX, trackY + 22);
    drag(slotX, trackY + 30);
    EXPECT_EQ(bar->getValue(), 10);
    EXPECT_EQ(KWPointer::getInstance()->getContent(), item);
    EXPECT_EQ(slot->getDndEvent(), zun::gui::KWSlot::DRAG_EVENT);
    // The pointer is cleared so the carried item does not remain in the singleton after this test.
    KWPointer::getInstance()->clear();
}

TEST_F(KWScrollBarTest, APaintShowsArrowsTiledTrackAndScroller) {
    auto bar = verticalBar(60, 0, 30);
    auto marker = testsupport::solidBitmap("marker", KWScrollBar::VER_SCROLLER()->width, 7, 0xFF12AB34u);
    bar->setScrollerBitmap(marker);
    EXPECT_EQ(bar->getScrollerHeight(), 7);
    // The bar is resized after the smaller 7-pixel scroller is set, so the travel is again exactly
    // 60.
    bar->setSize(arrows() + 7 + 60);
    EXPECT_EQ(bar->getTravel(), 60);
    mount(bar);
    // The value 15 puts the scroller at 30 on the track.
    bar->setValue(15, false);
    bar->getScroller()->setPressed(true);  // a pressed scroller does not shift
    testsupport::fillWords(*screen, 0xFF000000u);
    root->paint(*screen);

    // The same picture built from the images.
    ScreenBuffer expected(200, 200, 32);
    testsupport::fillWords(expected, 0xFF000000u);
    expected.resetClipRect();
    int32_t up = KWScrollBar::UP()->height;
    int32_t trackLength = bar->getHeight() - arrows();
    // The track background is tiled down the track between the arrows and clipped to it, so the
    // last tile is cut off at the down arrow.
    expected.setClipRect(barX, barY + up, barX + bar->getWidth(), barY + up + trackLength);
    const auto& tile = *KWScrollBar::VER_BACK();
    for (int32_t y = 0; y < trackLength; y += tile.height) expected.blitBitmap(barX, barY + up + y, tile, 255);
    expected.resetClipRect();
    expected.blitBitmap(barX, barY + up + 30, *marker, 255);
    expected.blitBitmap(barX, barY, *KWScrollBar::UP(), 255);
    expected.blitBitmap(barX, barY + up + trackLength, *KWScrollBar::DOWN(), 255);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x)
            ASSERT_EQ(testsupport::rgbAt(*screen, x, y), testsupport::rgbAt(expected, x, y))
                << x << "," << y;
}

}  // namespace
