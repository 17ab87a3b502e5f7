/*
 * Tests the pointer singleton: its pictures loaded from the theme's pointer folder, the tooltip
 * shown after one second of rest and hidden by motion, how the tooltip is placed on screen, how a
 * carried button is painted in layers, and what content it can hold. The fixture swaps in a fake
 * clock, so pollAt moves time and runs the component timers, which is how the tooltip delay is
 * driven. TearDown resets the pointer before dropping the root and restores the real clock last.
 * The bounds test checks that no pixel changes outside getBounds() for several kinds of content.
 */
#include "gui/KWPointer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/constants/IOConstants.h"
#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWLabel.h"
#include "gui/border/KWBorderFactory.h"
#include "image/Bitmap.h"
#include "kestavel/ScreenBuffer.h"
#include "support/Capture.h"
#include "support/FakeClock.h"
#include "support/SDLSupport.h"
#include "tools/Clock.h"
#include "tools/Logger.h"

namespace {

using testsupport::solidBitmap;
using zun::gui::KWButton;
using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::KWLabel;
using zun::gui::KWPointer;
using zun::gui::KWRect;
using zun::kestavel::ScreenBuffer;

using testsupport::fakeClock;
using testsupport::fakeNow;

class KWPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startToolkit());
        // The fake clock starts at a fixed time, so every pollAt offset below is exact.
        fakeNow = 50'000;
        zun::tools::Clock::setSourceForTests(fakeClock);
        screen = std::make_unique<ScreenBuffer>(200, 100, 32);
        root = std::make_unique<widgetprobes::Panel>();
        root = std::make_unique<KWContainer>(screen.get());
        // The pointer is a singleton. The raw pointer stays valid until resetForTests in TearDown.
        pointer = KWPointer::getInstance().get();
    }
    void TearDown() override {
        KWPointer::resetForTests();
        root.reset();
        testsupport::endToolkit();
        zun::tools::Clock::setSourceForTests(nullptr);
    }

    // Runs the timers at time t.
    void pollAt(int64_t t) {
        // Setting the fake time before processTimerEvent lets timers due by t fire.
        fakeNow = t;
        KWComponent::processTimerEvent();
    }
    const std::optional<std::string>& tip() { return pointer->getToolTipLabel()->getText(); }
    int32_t lineHeight() { return zun::gui::KWFont::DEFAULT()->getLineHeight(); }
    int32_t textWidth(const std::string& text) { return zun::gui::KWFont::DEFAULT()->getWidth(text); }

    testsupport::InSampleRoot theme;
    std::unique_ptr<ScreenBuffer> screen;
    std::unique_ptr<KWContainer> root;
    KWPointer* pointer = nullptr;
};

TEST_F(KWPointerTest, ThePicturesComeFromTheThemesPointerFolder) {
    EXPECT_EQ(KWPointer::POINTER_PATH(), "data/gui/default/pointers/");
    struct Expected {
        const KWComponent::BitmapPtr& picture;
        const char* file;
        int w, h;
    };
    for (const Expected& e : {Expected{KWPointer::DEFAULT_POINTER(), "arrow.png", 13, 20},
                              Expected{KWPointer::MOVE_POINTER(), "move.png", 21, 21},
                              Expected{KWPointer::NO_POINTER(), "no.png", 18, 18},
                              Expected{KWPointer::GRAB_POINTER(), "grab.png", 18, 18},
                              Expected{KWPointer::ATTACK_POINTER(), "attack.png", 16, 16}}) {
        ASSERT_NE(e.picture, nullptr) << e.file;
        EXPECT_EQ(e.picture->name, KWPointer::POINTER_PATH() + e.file);
        EXPECT_EQ(e.picture->width, e.w) << e.file;
        EXPECT_EQ(e.picture->height, e.h) << e.file;
        // Loaded pictures are converted to 32 bits per pixel, whatever the file held.
        EXPECT_EQ(e.picture->sdlImagePtr->format->BitsPerPixel, 32) << "converted to the display layout";
    }
    EXPECT_EQ(pointer->getFgBitmap(), KWPointer::DEFAULT_POINTER());
    EXPECT_EQ(KWPointer::getInstance().get(), pointer);
    // A plain component uses the default arrow as its drag pointer.
    EXPECT_EQ(KWComponent().getDragPointer(), KWPointer::DEFAULT_POINTER());
}

TEST_F(KWPointerTest, AMissingPictureIsNoneAndCountsAsNothing) {
    testsupport::TempDir empty;
    auto previous = std::filesystem::current_path();
    // An empty working folder makes every pointer picture fail to load. Both resets drop the
    // cached paths and pictures, so the getters below load again from here.
    std::filesystem::current_path(empty.path());
    quilmar::core::constants::IOConstants::resetForTests();
    KWPointer::resetForTests();
    {
        testsupport::LogCapture log;
        EXPECT_EQ(KWPointer::DEFAULT_POINTER(), nullptr);
        EXPECT_EQ(KWPointer::ATTACK_POINTER(), nullptr);
        EXPECT_NE(log.lines().find("ERROR: quilmar::sdl::SDLWrapper::loadImage() failed"), std::string::npos);
    }
    KWPointer& bare = *KWPointer::getInstance();
    // This calls the KWComponent version of setPos, not KWPointer's own.
    bare.KWComponent::setPos(30, 40);
    const KWRect& bounds = bare.getBounds();
    EXPECT_EQ(bounds.getX(), 30);
    EXPECT_EQ(bounds.getY(), 40);
    EXPECT_EQ(bounds.getWidth(), 0);
    // With no picture the bounds have zero size, and the paint below must change no pixel.
    EXPECT_EQ(bounds.getHeight(), 0);
    testsupport::fillWords(*screen, 0x11223344u);
    bare.paint(*screen);
    for (uint32_t word : testsupport::allWords(*screen)) ASSERT_EQ(word, 0x11223344u);
    // The working folder is restored and both caches are reset again, so later tests load the real
    // theme.
    std::filesystem::current_path(previous);
    quilmar::core::constants::IOConstants::resetForTests();
    KWPointer::resetForTests();
}

TEST_F(KWPointerTest, TheTooltipAppearsAfterOneSecondOfRestAndAnyMotionHidesIt) {
    auto hinted = widgetprobes::place<widgetprobes::Probe>(*root, 10, 10, 50, 20);
    hinted->setToolTip("Hint");
    pointer->setPos(20, 15);
    // 999 ms of rest is not enough; one more millisecond reaches the one-second delay.
    pollAt(fakeNow + 999);
    EXPECT_FALSE(tip());
    pollAt(fakeNow + 1);
    EXPECT_EQ(tip(), "Hint");

    // Once per rest: a changed tooltip is not picked up until the pointer moves.
    hinted->setToolTip("Other");
    // The tooltip text is read once per rest, so a change made while it shows is not picked up.
    pollAt(fakeNow + 5000);
    EXPECT_EQ(tip(), "Hint");

    pointer->setPos(21, 15);
    EXPECT_FALSE(tip()) << "a move hides the tooltip";
    // 500 ms then a move: the wait starts over, so 999 ms later there is still no tooltip, and the
    // next millisecond shows the new text.
    pollAt(fakeNow + 500);
    pointer->setPos(22, 15);
    pollAt(fakeNow + 999);
    EXPECT_FALSE(tip()) << "every move restarts the wait";
    pollAt(fakeNow + 1);
    EXPECT_EQ(tip(), "Other");

    pointer->setPos(150, 80);
    pollAt(fakeNow + 2000);
    EXPECT_FALSE(tip()) << "nothing under the pointer has a tooltip";
}

TEST_F(KWPointerTest, TheTooltipSitsBelowThePictureAndIsPushedBackOntoTheScreen) {
    auto label = pointer->getToolTipLabel();
    label->setText("Hint");
    // The label is sized to its text plus 10 pixels across and 5 down.
    const int32_t w = textWidth("Hint") + 10;
    const int32_t h = lineHeight() + 5;
    const int32_t p = 20;  // the arrow's height
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // The label's top-left is placed p below the pointer and then pushed back onto the 200x100
    // screen. At (195,15) the label would pass x = 200, so x becomes 200 - w. At (20,90), 90 + 20
    // + h passes 100, so y becomes 100 - h. (199,99) clamps both, and (0,0) needs no push.
    for (Case c : {Case{20, 15, 20, 15 + p}, Case{195, 15, 200 - w, 15 + p}, Case{20, 90, 20, 100 - h},
                   Case{199, 99, 200 - w, 100 - h}, Case{0, 0, 0, p}}) {
        pointer->setToolTipSize(c.x, c.y);
        EXPECT_EQ(label->getX(), c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(label->getY(), c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(label->getWidth(), w);
        EXPECT_EQ(label->getHeight(), h);
    }

    // A label with a border keeps its spacers free around the text.
    auto framed = std::make_shared<KWLabel>();
    framed->setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF445566u, 1, 2, 3, 4, 5));
    pointer->setToolTipLabel(framed);
    // A replacement label is attached to the pointer's screen buffer.
    EXPECT_EQ(framed->getScreenBuffer(), screen.get());
    framed->setText("Hint");
    pointer->setToolTipSize(10, 10);
    // The spacers 2 (left) and 4 (right) are added to the text width and the 10 pixels of padding;
    // 3 (top) and 5 (bottom) are added to the line height and its 5 pixels.
    EXPECT_EQ(framed->getWidth(), 2 + textWidth("Hint") + 4 + 10);
    EXPECT_EQ(framed->getHeight(), 3 + lineHeight() + 5 + 5);
}

TEST_F(KWPointerTest, ACarriedButtonShowsItsLookTheAlignedPictureTheVeilAndThePointerOnTop) {
    auto button = std::make_shared<KWButton>();
    button->setSize(30, 20);
    button->setBgBitmap(solidBitmap("look", 10, 8, 0xFF0000B0u));
    button->setEnabled(false);
    pointer->setContent(button);
    EXPECT_TRUE(pointer->isContentButton());
    pointer->setBgBitmap(solidBitmap("dragged", 6, 6, 0xFF00C000u));
    pointer->setFgBitmap(solidBitmap("arrow", 4, 4, 0xFFD00000u));
    pointer->KWComponent::setPos(50, 40);

    const KWRect& bounds = pointer->getBounds();
    EXPECT_EQ(bounds.getX(), 50);
    EXPECT_EQ(bounds.getY(), 40);
    EXPECT_EQ(bounds.getWidth(), 30);
    // With a button carried, the bounds take the button's 30x20 size.
    EXPECT_EQ(bounds.getHeight(), 20);

    ScreenBuffer expected(200, 100, 32);
    testsupport::fillWords(*screen, 0xFF808080u);
    testsupport::fillWords(expected, 0xFF808080u);
    pointer->paint(*screen);
    expected.blitBitmap(50, 40, *button->getBgBitmap(), 255);
    // The 6x6 dragged picture is centred in the 30x20 button: (30 - 6) / 2 = 12 and (20 - 6) / 2 =
    // 7.
    expected.blitBitmap(50 + 12, 40 + 7, *pointer->getBgBitmap(), 255);  // centred as the button centres
    // A disabled button gets an FG_DISABLED veil over its whole area, painted after the dragged
    // picture and before the arrow.
    expected.fillRect(50, 40, 30, 20, KWButton::FG_DISABLED);
    expected.blitBitmap(50, 40, *pointer->getFgBitmap(), 255);
    EXPECT_EQ(testsupport::allWords(*screen), testsupport::allWords(expected));
}

// Whatever the pointer carries and shows, it paints nothing outside getBounds().
TEST_F(KWPointerTest, TheBoundsCoverEverythingThePointerPaints) {
    struct Setup {
        const char* name;
        bool button, disabled, tooltip;
        int32_t align, x, y;
    };
    for (Setup s : {Setup{"idle", false, false, false, KWLabel::CENTER, 40, 30},
                    Setup{"object", false, false, false, KWLabel::CENTER, 40, 30},
                    Setup{"button", true, false, false, KWLabel::RIGHT_ALIGN, 40, 30},
                    Setup{"disabled button", true, true, false, KWLabel::RIGHT_ALIGN, 40, 30},
                    Setup{"tooltip at the bottom right", true, true, true, KWLabel::CENTER, 195, 95}}) {
        // Each case starts from an empty pointer with no tooltip text, so content left from the
        // previous case cannot widen the bounds.
        pointer->clear();
        pointer->getToolTipLabel()->setText(std::nullopt);
        if (s.button) {
            auto button = std::make_shared<KWButton>();
            button->setSize(8, 9);  // smaller than the dragged picture: it sticks out to the left and up
            button->setBgBitmap(solidBitmap("look", 5, 12, 0xFF0000B0u));
            button->setHorizontalAlignment(s.align);
            button->setVerticalAlignment(KWLabel::BOTTOM_ALIGN);
            button->setEnabled(!s.disabled);
            pointer->setContent(button);
        } else if (std::string(s.name) == "object") {
            pointer->setContent(std::make_shared<int>(7));
        }
        if (std::string(s.name) != "idle") pointer->setBgBitmap(solidBitmap("dragged", 15, 14, 0xFF00C000u));
        pointer->KWComponent::setPos(s.x, s.y);
        if (s.tooltip) {
            pointer->getToolTipLabel()->setText("A longer hint");
            // At (195,95) the tooltip is pushed back onto the screen, so the bounds must reach
            // wherever the label ends up.
            pointer->setToolTipSize(s.x, s.y);
        }
        // A pattern fill makes any overwritten pixel show up as a difference.
        testsupport::fillPattern(*screen, 99);
        auto before = testsupport::allWords(*screen);
        // The bounds are copied before the paint, so the check uses what getBounds reported
        // beforehand.
        const KWRect bounds = pointer->getBounds();
        pointer->paint(*screen);
        // The clip is reset before the pixels are read back, so the paint's own clip cannot affect
        // the read.
        screen->resetClipRect();
        auto after = testsupport::allWords(*screen);
        bool changed = false;
        for (int y = 0; y < screen->height; ++y)
            for (int x = 0; x < screen->width; ++x) {
                size_t i = static_cast<size_t>(y) * screen->width + x;
                if (before[i] == after[i]) continue;
                changed = true;
                bool inside = x >= bounds.getX() && y >= bounds.getY() && x < bounds.getX() + bounds.getWidth() &&
                              y < bounds.getY() + bounds.getHeight();
                ASSERT_TRUE(inside) << s.name << ": painted at " << x << "," << y;
            }
        // Each case must paint something; otherwise the bounds check would pass without checking
        // anything.
        EXPECT_TRUE(changed) << s.name;
    }
}

TEST_F(KWPointerTest, ContentFormsAndClear) {
    auto item = std::make_shared<std::string>("item");
    pointer->setBgBitmap(solidBitmap("dragged", 2, 2, 0));
    pointer->setContent(item);
    EXPECT_EQ(pointer->getContent(), item);
    // Content that is not a button is carried as a plain object: there is no button flag and no
    // content button.
    EXPECT_FALSE(pointer->isContentButton());
    EXPECT_EQ(pointer->getContentButton(), nullptr);
    EXPECT_NE(pointer->getBgBitmap(), nullptr);

    // A subclass of a button takes the button form.
    struct SpellButton : KWButton {};
    auto spell = std::make_shared<SpellButton>();
    pointer->setContent(spell);
    EXPECT_TRUE(pointer->isContentButton());
    EXPECT_EQ(pointer->getContentButton(), spell);
    // getContent returns the same object as a KWButton pointer.
    EXPECT_EQ(pointer->getContent().get(), static_cast<KWButton*>(spell.get()));
    // Carried as a plain object, a button clears the flag.
    pointer->setContentObject(spell);
    EXPECT_FALSE(pointer->isContentButton());

    // Setting null content also drops the dragged picture.
    pointer->setContent(nullptr);
    EXPECT_EQ(pointer->getContent(), nullptr);
    EXPECT_EQ(pointer->getBgBitmap(), nullptr) << "ending the drag removes the dragged picture";
    EXPECT_FALSE(pointer->isContentButton());

    pointer->setContent(spell);
    pointer->setBgBitmap(solidBitmap("dragged", 2, 2, 0));
    pointer->setFgBitmap(KWPointer::NO_POINTER());
    // clear empties the content and the dragged picture and puts the default arrow back, unlike
    // setContent(nullptr), which leaves the foreground as it was.
    pointer->clear();
    EXPECT_EQ(pointer->getContent(), nullptr);
    EXPECT_FALSE(pointer->isContentButton());
    EXPECT_EQ(pointer->getBgBitmap(), nullptr);
    EXPECT_EQ(pointer->getFgBitmap(), KWPointer::DEFAULT_POINTER());
}

}  // namespace
