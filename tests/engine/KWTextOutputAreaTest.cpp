/*
 * Tests a read-only multi-line text area with a vertical scroll bar at its right edge. Appended
 * text is split into words and wrapped to the room left of the bar. The bar's value is the first
 * shown line, and its maximum is the line count minus the visible lines. The fixture resets the
 * scroll bar's and area's class-wide state around each test. makeArea nests the area in a parent
 * so its absolute x is ax and gives its text exactly `room` pixels. The recorder on the bar
 * journals each bar action. lines() turns the area's entries into word lists for comparison.
 */
#include "gui/KWTextOutputArea.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/constants/IOConstants.h"
#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollButton.h"
#include "image/Bitmap.h"
#include "kestavel/ScreenBuffer.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWContainer;
using zun::gui::KWFont;
using zun::gui::KWPointer;
using zun::gui::KWScrollBar;
using zun::gui::KWTextOutputArea;
using zun::kestavel::ScreenBuffer;
using Lines = std::vector<std::vector<std::string>>;

class KWTextOutputAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startToolkit());
        // Both resets are called on the classes and clear state shared by every instance, so the
        // next construction reads it again; the missing-scroller test depends on this.
        KWScrollBar::resetForTests();
        KWTextOutputArea::resetForTests();
    }
    void TearDown() override {
        // Widgets are released before the toolkit ends so none outlives it.
        area.reset();
        root.reset();
        KWTextOutputArea::resetForTests();
        KWScrollBar::resetForTests();
        testsupport::endToolkit();
    }

    const KWFont& font() const { return *KWFont::DEFAULT(); }
    int32_t width(const std::string& text) const { return font().getWidth(text); }
    // The width of one space, the gap placed between words on a line.
    int32_t space() const { return font().getWidth(U' '); }
    // The bar is as wide as the vertical scroller image and takes that much from the area's right
    // side.
    int32_t scrollerWidth() const { return KWTextOutputArea::VER_SCROLLER()->width; }

    // An area at (ax, 5) whose text may use `room` pixels beside its bar, `lines` lines high.
    void makeArea(int32_t room, int32_t lines) {
        area = std::make_shared<KWTextOutputArea>();
        parent = std::make_shared<KWContainer>();
        // The parent sits at ax - 3 and the area at 3 inside it, so the area's absolute x is ax =
        // 20 and wheel events at ax + 5 fall inside.
        parent->setPos(ax - 3, 0);
        parent->add(area);
        // Adding the scroller's width leaves exactly `room` pixels for text; the height is a whole
        // number of lines.
        area->setBounds(3, 5, room + scrollerWidth(), lines * area->getLineHeight());
        area->getScrollBar()->addActionListener(&recorder);
    }
    Lines lines() const {
        Lines words;
        for (const auto& entry : area->getLines()) words.push_back(entry.getLine());
        return words;
    }
    // The bar's value is the index of the first visible line.
    int32_t value() const { return area->getScrollBar()->getValue(); }

    testsupport::InSampleRoot theme;
    std::vector<std::string> journal;
    widgetprobes::Recorder recorder{"bar", journal};
    const int32_t ax = 20;
    std::shared_ptr<KWContainer> parent;
    std::shared_ptr<KWTextOutputArea> area;
    std::unique_ptr<ScreenBuffer> screen;
    std::unique_ptr<KWContainer> root;
};

TEST_F(KWTextOutputAreaTest, TheBarStandsAtTheRightEdgeAndTheHeightCountsWholeLines) {
    EXPECT_EQ(KWTextOutputArea::VER_SCROLLER()->name, KWScrollBar::SCROLLBAR_PATH() + "ver_scroller_small.png");
    area = std::make_shared<KWTextOutputArea>();
    EXPECT_EQ(area->getLineHeight(), font().getLineHeight() + KWTextOutputArea::INITIAL_VGAP);
    // A new area's visible line count is 16 divided by the line height, rounded down.
    EXPECT_EQ(area->getMaxVisibleLines(), 16 / area->getLineHeight());
    // A new area has room for 10 lines before its store grows.
    EXPECT_EQ(area->getCapacity(), 10);
    ASSERT_EQ(area->getComponents().size(), 1u);
    auto bar = area->getScrollBar();
    EXPECT_EQ(area->getComponent(0), bar);
    EXPECT_EQ(bar->getDirection(), KWScrollBar::VERTICAL);
    EXPECT_EQ(bar->getScroller()->getFgBitmap(), KWTextOutputArea::VER_SCROLLER());
    EXPECT_FALSE(area->isAutoScroll());

    area->setBounds(4, 6, 200, 75);
    // The bar keeps to the right edge: x = 200 - scroller width, top at 0, full height.
    EXPECT_EQ(bar->getX(), 200 - scrollerWidth());
    EXPECT_EQ(bar->getY(), 0);
    EXPECT_EQ(bar->getHeight(), 75);
    // Division rounds down, so a partly shown line is not counted.
    EXPECT_EQ(area->getMaxVisibleLines(), 75 / area->getLineHeight());

    auto gapped = std::make_shared<KWTextOutputArea>(4);
    EXPECT_EQ(gapped->getLineHeight(), font().getLineHeight() + 4);
    // Three lines plus one pixel still shows 3 lines.
    gapped->setSize(100, 3 * gapped->getLineHeight() + 1);
    EXPECT_EQ(gapped->getMaxVisibleLines(), 3);
    gapped->setFont(KWFont::getInstance("Arial", 6));
    // Line height is the font size times 13 / 10 in integer arithmetic, plus the gap: 6 * 13 / 10
    // = 7, plus 4 = 11.
    EXPECT_EQ(gapped->getLineHeight(), 6 * 13 / 10 + 4);
    // The old height, three old lines plus one pixel, is divided by the new line height of 11.
    EXPECT_EQ(gapped->getMaxVisibleLines(), (3 * (font().getLineHeight() + 4) + 1) / (6 * 13 / 10 + 4));

    // A gap that leaves no line height shows no lines instead of dividing by zero.
    auto squashed = std::make_shared<KWTextOutputArea>(-font().getLineHeight());
    EXPECT_EQ(squashed->getLineHeight(), 0);
    squashed->setSize(100, 60);
    EXPECT_EQ(squashed->getMaxVisibleLines(), 0);
    // With no line height nothing is shown, but appended text is still stored.
    squashed->append("still there");
    EXPECT_EQ(squashed->getLineCount(), 1);
}

TEST_F(KWTextOutputAreaTest, AMissingScrollerEndsTheStartNamingTheFile) {
    // The threadsafe style runs the death test in a freshly started child, which rebuilds its own
    // state inside construct().
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testsupport::TempDir partial;
    // The copied theme has everything except the small vertical scroller image.
    testsupport::copyThemeFolderWithout(partial, "scrollbar", "ver_scroller_small.png");
    auto construct = [&] {
        // Errors go to standard error so that EXPECT_EXIT can match the message.
        testsupport::errorsToStandardError();
        std::filesystem::current_path(partial.path());
        // Cached IO constants and the class state are reset so the constructor looks up the
        // scroller in the partial copy.
        quilmar::core::constants::IOConstants::resetForTests();
        KWScrollBar::resetForTests();
        KWTextOutputArea::resetForTests();
        KWTextOutputArea lonely;
    };
    // The start ends with exit code 255 and a message naming the file by its relative path.
    EXPECT_EXIT(construct(), ::testing::ExitedWithCode(255),
                "Scroll bar image could not be read: data/gui/default/scrollbar/ver_scroller_small.png");
}

TEST_F(KWTextOutputAreaTest, TextWrapsAtWordBoundariesOfTheRoomBesideTheBar) {
    // "alpha beta" needs the first word, one space and the second word.
    int32_t fits = space() + width("alpha") + width("beta");
    struct Case {
        int32_t room;
        Lines expected;
    };
    // One pixel short of "alpha beta" puts each word on its own line.
    for (const Case& c :
         {Case{fits, {{"alpha", "beta"}, {"gamma"}}}, Case{fits - 1, {{"alpha"}, {"beta"}, {"gamma"}}}}) {
        SCOPED_TRACE(c.room);
        // makeArea replaces both the area and its parent in each case, so the cases share no
        // lines.
        makeArea(c.room, 4);
        area->append("alpha beta gamma");
        EXPECT_EQ(lines(), c.expected);
    }
    area->append("ok");
    // "ok" would fit after "gamma", but each appended text starts a new line.
    EXPECT_EQ(lines().back(), std::vector<std::string>{"ok"}) << "every text starts a line";
    // getText joins the appended texts in order, each ending with "\n".
    EXPECT_EQ(area->getText(), "alpha beta gamma\nok\n");
}

TEST_F(KWTextOutputAreaTest, AWordWiderThanTheAreaGetsAnEmptyLineBeforeItAndOverflows) {
    makeArea(width("narrow") + 2, 4);
    area->append("Supercalifragilistic");
    // A word wider than the room is moved to a fresh line, which leaves an empty line before it
    // when the current line was empty, and then overflows the room.
    EXPECT_EQ(lines(), (Lines{{}, {"Supercalifragilistic"}}));
    area->clear();
    area->append("a Supercalifragilistic b");
    // When the current line already has "a", the long word takes the next line without an extra
    // empty one.
    EXPECT_EQ(lines(), (Lines{{"a"}, {"Supercalifragilistic"}, {"b"}}));
}

TEST_F(KWTextOutputAreaTest, WordsSplitAtBlanksAndTabsOnlyAndALoneLineEndStartsALine) {
    makeArea(400, 4);
    // Tabs and runs of blanks both separate words, and a trailing blank adds nothing.
    area->append("one\ttwo   three ");
    area->append("a \n b");
    area->append("c\nd e");
    // A "\n" standing alone between blanks is kept as a word that starts a new line; "c\nd" stays
    // one word because a line end inside a word does not split it.
    EXPECT_EQ(lines(), (Lines{{"one", "two", "three"}, {"a"}, {"\n", "b"}, {"c\nd", "e"}}));
}

TEST_F(KWTextOutputAreaTest, WordsMeasureTheirCodePoints) {
    int32_t e = font().getWidth(U'\u00E9');
    ASSERT_GT(e, 0);
    makeArea(3 * e, 4);
    // Three é exactly fill the room of 3 * e, so the fourth, after a space, goes to the next line.
    area->append("\u00E9\u00E9\u00E9 \u00E9");
    EXPECT_EQ(lines(), (Lines{{"\u00E9\u00E9\u00E9"}, {"\u00E9"}})) << "three code points fill the room exactly";
    area->clear();
    area->append("\u4E2D\u6587 \u4E2D\u6587 \u4E2D\u6587");
    // These characters have no glyph in the font and measure zero, so all three words fit on one
    // line.
    EXPECT_EQ(lines().size(), 1u) << "characters without a glyph measure nothing";
}

TEST_F(KWTextOutputAreaTest, AutoscrollShowsTheLastLinesOtherwiseTheViewStays) {
    makeArea(400, 6);
    ASSERT_EQ(area->getMaxVisibleLines(), 6);
    for (int i = 0; i < 8; ++i) area->append("line " + std::to_string(i));
    // Eight lines with six visible give a maximum of 8 - 6 = 2.
    EXPECT_EQ(area->getScrollBar()->getMax(), 2);
    EXPECT_EQ(value(), 0) << "without autoscroll the view stays while the range grows";
    // This setValue fires the bar's action; with autoscroll off, the later append grows the
    // maximum to 3 but leaves the value at 1.
    area->getScrollBar()->setValue(1);
    area->append("line 8");
    EXPECT_EQ(area->getScrollBar()->getMax(), 3);
    EXPECT_EQ(value(), 1);

    area->setAutoScroll(true);
    EXPECT_TRUE(area->isAutoScroll());
    journal.clear();
    area->repaintDone();
    area->append("line 9");
    // With autoscroll on, the value jumps to 10 lines minus 6 visible = 4, firing one bar action.
    EXPECT_EQ(value(), 4);
    EXPECT_EQ(value(), area->getLineCount() - area->getMaxVisibleLines()) << "the last lines are shown";
    EXPECT_EQ(journal, std::vector<std::string>{"bar action"});
    EXPECT_TRUE(area->isRepaintRequired()) << "the bar's notification repaints the area";

    makeArea(400, 6);
    area->setAutoScroll(true);
    area->append("one");
    area->append("two");
    // Two lines fit within six, so the maximum and the value stay 0.
    EXPECT_EQ(value(), 0) << "a text that fits stays at the top";
}

TEST_F(KWTextOutputAreaTest, ResizingReturnsTheViewToTheFirstLineWithoutNotifying) {
    makeArea(400, 6);
    for (int i = 0; i < 12; ++i) area->append("line " + std::to_string(i));
    area->getScrollBar()->setValue(4);
    journal.clear();
    // Resizing to 7 visible lines sets the maximum to 12 - 7 = 5 and returns the value to 0
    // without a bar action.
    area->setSize(400 + scrollerWidth(), 7 * area->getLineHeight());
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(area->getScrollBar()->getMax(), 5);
    EXPECT_EQ(area->getMaxVisibleLines(), 7);
    area->getScrollBar()->setValue(2);
    // Five visible lines give a maximum of 12 - 5 = 7, and the bar moves to the new right edge.
    area->setBounds(3, 5, 300, 5 * area->getLineHeight());
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(area->getScrollBar()->getMax(), 7);
    EXPECT_EQ(area->getScrollBar()->getX(), 300 - scrollerWidth());
    EXPECT_EQ(journal, std::vector<std::string>{"bar action"}) << "only the explicit setValue(2) notified";
}

TEST_F(KWTextOutputAreaTest, TheWheelScrollsOneLinePerStep) {
    makeArea(400, 6);
    for (int i = 0; i < 9; ++i) area->append("line " + std::to_string(i));
    area->repaintDone();
    // The point (ax + 5, 10) lies inside the area; nine lines with six visible cap the value at 3.
    area->processMouseWheelEvent(1, ax + 5, 10);
    EXPECT_EQ(value(), 1);
    EXPECT_TRUE(area->isRepaintRequired());
    // Five more steps stop at the maximum of 3 instead of reaching 6.
    for (int i = 0; i < 5; ++i) area->processMouseWheelEvent(1, ax + 5, 10);
    EXPECT_EQ(value(), 3);
    area->processMouseWheelEvent(-1, ax + 5, 10);
    EXPECT_EQ(value(), 2);
}

TEST_F(KWTextOutputAreaTest, AnAreaTooLowForItsBarStaysOnItsFirstLines) {
    // Arrows and scroller take more than three lines of the sample theme.
    makeArea(400, 3);
    ASSERT_LE(area->getScrollBar()->getTravel(), 0);
    for (int i = 0; i < 6; ++i) area->append("line " + std::to_string(i));
    area->processMouseWheelEvent(1, ax + 5, 10);
    area->setAutoScroll(true);
    area->append("last");
    EXPECT_EQ(value(), 0);
}

TEST_F(KWTextOutputAreaTest, ClearDropsEveryLineAndTheLinesGrowByTen) {
    makeArea(400, 3);
    // Ten lines fill the initial capacity exactly, and the eleventh grows it by ten to 20.
    for (int i = 0; i < 10; ++i) area->append("x");
    EXPECT_EQ(area->getLineCount(), 10);
    EXPECT_EQ(area->getCapacity(), 10);
    area->append("y");
    EXPECT_EQ(area->getCapacity(), 20);
    area->getScrollBar()->setValue(5);
    area->repaintDone();
    // clear drops lines and text, sets both the maximum and the value to 0, and requests no
    // repaint.
    area->clear();
    EXPECT_EQ(area->getLineCount(), 0);
    EXPECT_TRUE(area->getLines().empty());
    EXPECT_EQ(area->getText(), "");
    EXPECT_EQ(area->getScrollBar()->getMax(), 0);
    EXPECT_EQ(value(), 0);
    EXPECT_FALSE(area->isRepaintRequired());
    area->append("after");
    EXPECT_EQ(lines(), (Lines{{"after"}}));
    // Text appended without a colour takes the area's foreground colour.
    EXPECT_EQ(area->getLines()[0].getColor(), area->getFgColor()) << "the area's foreground colour";
    EXPECT_EQ(area->getFgColor(), 0xFFAAAAAAu);
}

TEST_F(KWTextOutputAreaTest, APaintDrawsTheVisibleLinesFromTheBarsValue) {
    screen = std::make_unique<ScreenBuffer>(300, 120, 32);
    root = std::make_unique<KWContainer>(screen.get());
    root->setBgColor(0xFF000000u);
    root->setBorder(nullptr);
    area = std::make_shared<KWTextOutputArea>();
    area->setBorder(nullptr);
    area->setBgColor(0xFF203040u);
    const int32_t x0 = 10, y0 = 12, w = 200, lh = area->getLineHeight(), h = 4 * lh + 5;
    area->setBounds(x0, y0, w, h);
    root->add(area);
    const uint32_t colors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};
    for (int i = 0; i < 5; ++i) area->append("Line " + std::to_string(i) + " of five", colors[i]);
    area->getScrollBar()->setValue(1);
    testsupport::fillWords(*screen, 0xFF000000u);
    root->paint(*screen);

    ScreenBuffer expected(300, 120, 32);
    testsupport::fillWords(expected, 0xFF000000u);
    // The expected picture is clipped to the area's rectangle, given as left, top, right and
    // bottom.
    expected.setClipRect(x0, y0, x0 + w, y0 + h);
    expected.fillRect(x0, y0, w, h, 0xFF203040u);
    for (int line = 1; line <= 4; ++line) {
        int32_t x = x0;
        for (const std::string& word : std::vector<std::string>{"Line", std::to_string(line), "of", "five"}) {
            expected.drawString(font(), word, x, y0 + (line - 1) * lh, colors[line]);
            x += width(word) + space();
        }
    }
    // The text region, left of the bar.
    size_t inked = 0;
    // Only the text region left of the bar is compared, because the expected picture does not draw
    // the bar.
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < x0 + w - scrollerWidth(); ++x) {
            uint32_t word = testsupport::wordAt(*screen, x, y);
            ASSERT_EQ(word, testsupport::wordAt(expected, x, y)) << x << "," << y;
            // Ink is any pixel that is neither the area background nor the root black.
            inked += word != 0xFF203040u && word != 0xFF000000u;
        }
    EXPECT_GT(inked, 0u) << "the lines show";
}

}  // namespace
