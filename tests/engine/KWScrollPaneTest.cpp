/*
 * Tests a scroll pane that wraps a content container in a view, followed by a horizontal and a
 * vertical scroll bar. Each test builds a fresh pane through makePane, or by hand and then mounted
 * on a root over a screen buffer. It lays the pane out or paints it, then checks which bars show,
 * the view size and the bar ranges against the content size and the two policies. Bar values move
 * the content by negative offsets, and wheel steps move the vertical bar by its unit increment.
 * Fixture teardown releases the pane and root before the toolkit ends.
 */
#include "gui/KWScrollPane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWContainer.h"
#include "gui/KWPointer.h"
#include "gui/KWScrollBar.h"
#include "gui/layout/KWFlowLayoutManager.h"
#include "image/Bitmap.h"
#include "kestavel/ScreenBuffer.h"
#include "support/Capture.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWContainer;
using zun::gui::KWPointer;
using zun::gui::KWScrollBar;
using zun::gui::KWScrollPane;
using zun::gui::layout::KWFlowLayoutManager;
using zun::kestavel::ScreenBuffer;

class KWScrollPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every widget below needs the toolkit running, so a failed start stops the test here;
        // resetForTests runs before and after each test so nothing a test leaves in the scroll bar
        // class carries over.
        ASSERT_TRUE(testsupport::startToolkit());
        KWScrollBar::resetForTests();
    }
    void TearDown() override {
        // The widgets are released before endToolkit, so none of them outlives the toolkit.
        pane.reset();
        root.reset();
        KWScrollBar::resetForTests();
        testsupport::endToolkit();
    }

    // Every pane built by makePane is W x H, and the case table derives its view sizes and bar
    // maxima from these two values.
    static constexpr int32_t W = 150;
    static constexpr int32_t H = 120;

    // A pane of W x H over content of the given size (no layout manager).
    void makePane(int32_t contentW, int32_t contentH, int32_t hPolicy, int32_t vPolicy) {
        content = std::make_shared<KWContainer>();
        content->setSize(contentW, contentH);
        pane = std::make_shared<KWScrollPane>(content, hPolicy, vPolicy);
        pane->setSize(W, H);
        pane->addMouseWheelListener(&recorder);
        pane->getVerticalScrollBar()->addActionListener(&recorder);
    }
    // A root on a screen buffer with the pane at (10, 10).
    void mount() {
        // The root draws into this 200 x 200, 32-bit buffer, and paint calls on root go through
        // the pane's layout path.
        screen = std::make_unique<ScreenBuffer>(200, 200, 32);
        root = std::make_unique<KWContainer>(screen.get());
        pane->setPos(10, 10);
        root->add(pane);
    }
    // A content child of 50 x 20; the content is 60 wide, so children stack one per row.
    void addRow() {
        // Two rows need 100 pixels but the content is 60 wide, so each probe adds 20 to the
        // laid-out height: six rows give 120.
        auto row = std::make_shared<widgetprobes::Probe>();
        row->setSize(50, 20);
        content->add(row);
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        // The search restarts one character past each hit, so overlapping matches are counted too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // The thickness is read from the vertical scroller bitmap's width, and the horizontal bar's
    // thickness is the same value, as the next test asserts.
    static int32_t barThickness() { return KWScrollBar::VER_SCROLLER()->width; }

    testsupport::InSampleRoot theme;
    std::vector<std::string> journal;
    widgetprobes::Recorder recorder{"pane", journal};
    std::shared_ptr<KWContainer> content;
    std::shared_ptr<KWScrollPane> pane;
    std::unique_ptr<ScreenBuffer> screen;
    std::unique_ptr<KWContainer> root;
};

TEST_F(KWScrollPaneTest, TheViewHoldsTheContentBeforeTheTwoBars) {
    makePane(50, 50, KWScrollPane::AS_NEEDED, KWScrollPane::AS_NEEDED);
    EXPECT_EQ(pane->getBorder(), nullptr);
    EXPECT_EQ(pane->getBgColor(), 0u);
    ASSERT_EQ(pane->getComponents().size(), 3u);
    EXPECT_EQ(pane->getComponent(0), pane->getView());
    EXPECT_EQ(pane->getComponent(1), pane->getHorizontalScrollBar());
    EXPECT_EQ(pane->getComponent(2), pane->getVerticalScrollBar());
    EXPECT_EQ(pane->getHorizontalScrollBar()->getDirection(), KWScrollBar::HORIZONTAL);
    EXPECT_EQ(pane->getVerticalScrollBar()->getDirection(), KWScrollBar::VERTICAL);
    EXPECT_EQ(pane->getView()->getBorder(), nullptr);
    EXPECT_EQ(pane->getView()->getBgColor(), 0u);
    ASSERT_EQ(pane->getView()->getComponents().size(), 1u);
    EXPECT_EQ(pane->getView()->getComponent(0), content);
    EXPECT_TRUE(content->isLayoutRequired());

    auto other = std::make_shared<KWContainer>();
    pane->setContainer(other);
    EXPECT_EQ(pane->getContainer(), other);
    ASSERT_EQ(pane->getView()->getComponents().size(), 1u) << "the old content is dropped";
    EXPECT_EQ(pane->getView()->getComponent(0), other);
    EXPECT_TRUE(other->isLayoutRequired());
}

TEST_F(KWScrollPaneTest, TheBarsFollowThePoliciesAndTheContentSize) {
    const int32_t t = 16;  // the sample theme's scroller thickness
    ASSERT_EQ(barThickness(), t);
    ASSERT_EQ(KWScrollBar::HOR_SCROLLER()->height, t);
    constexpr int32_t A = KWScrollPane::ALWAYS, N = KWScrollPane::AS_NEEDED, X = KWScrollPane::NEVER;
    struct Case {
        int32_t hPolicy, vPolicy, contentW, contentH;
        bool showH, showV;
        int32_t viewW, viewH, hMax, vMax;
    };
    // With both bars shown, each axis loses t to the other bar, so a 300 x 200 content gets hMax
    // 300 - 134 = 166 and vMax 200 - 104 = 96. With a NEVER horizontal bar and content 60 high, no
    // bar shows even though the content is twice as wide as the pane. ALWAYS shows both bars even
    // with max 0.
    for (const Case& c : {
             Case{N, N, 50, 50, false, false, W, H, 0, 0},
             Case{N, N, W, H, false, false, W, H, 0, 0},
             Case{N, N, 50, 200, false, true, W - t, H, 0, 200 - H},
             Case{N, N, 300, 50, true, false, W, H - t, 300 - W, 0},
             Case{N, N, 300, 200, true, true, W - t, H - t, 300 - W + t, 200 - H + t},
             Case{X, N, 300, 200, false, true, W - t, H, 0, 200 - H},
             Case{X, N, 300, 60, false, false, W, H, 0, 0},
             Case{A, A, 50, 50, true, true, W - t, H - t, 0, 0},
             Case{X, X, 300, 300, false, false, W, H, 0, 0},
         }) {
        SCOPED_TRACE(std::to_string(c.hPolicy) + "/" + std::to_string(c.vPolicy) + " " + std::to_string(c.contentW) +
                     "x" + std::to_string(c.contentH));
        makePane(c.contentW, c.contentH, c.hPolicy, c.vPolicy);
        // doLayout also lays out the content, which is why its layout flag is checked clear at the
        // end of each case.
        pane->doLayout();
        auto& h = *pane->getHorizontalScrollBar();
        auto& v = *pane->getVerticalScrollBar();
        EXPECT_EQ(h.isVisible(), c.showH);
        EXPECT_EQ(v.isVisible(), c.showV);
        EXPECT_EQ(pane->getView()->getX(), 0);
        EXPECT_EQ(pane->getView()->getY(), 0);
        EXPECT_EQ(pane->getView()->getWidth(), c.viewW);
        EXPECT_EQ(pane->getView()->getHeight(), c.viewH);
        // The bars sit along the view's bottom and right edges and span only the view's length, so
        // they never overlap at the corner.
        if (c.showH) {
            EXPECT_EQ(h.getX(), 0);
            EXPECT_EQ(h.getY(), c.viewH);
            EXPECT_EQ(h.getWidth(), c.viewW);
            EXPECT_EQ(h.getMin(), 0);
            EXPECT_EQ(h.getMax(), c.hMax);
        }
        if (c.showV) {
            EXPECT_EQ(v.getX(), c.viewW);
            EXPECT_EQ(v.getY(), 0);
            EXPECT_EQ(v.getHeight(), c.viewH);
            EXPECT_EQ(v.getMin(), 0);
            EXPECT_EQ(v.getMax(), c.vMax);
        }
        EXPECT_FALSE(content->isLayoutRequired());
    }
}

TEST_F(KWScrollPaneTest, ABarMovesTheContentAndTheWheelScrollsOneUnit) {
    makePane(300, 200, KWScrollPane::AS_NEEDED, KWScrollPane::AS_NEEDED);
    pane->doLayout();
    // Each bar value becomes the content's negative offset on its own axis only.
    pane->getHorizontalScrollBar()->setValue(40);
    EXPECT_EQ(content->getX(), -40);
    EXPECT_EQ(content->getY(), 0);
    pane->getVerticalScrollBar()->setValue(25);
    EXPECT_EQ(content->getX(), -40);
    EXPECT_EQ(content->getY(), -25);

    // A wheel step of +1 adds the unit increment: 25 + 7 = 32, then two steps back give 32 - 14 =
    // 18.
    pane->getVerticalScrollBar()->setUnitIncrement(7);
    pane->processMouseWheelEvent(1, 5, 5);
    EXPECT_EQ(pane->getVerticalScrollBar()->getValue(), 32);
    EXPECT_EQ(content->getY(), -32);
    pane->processMouseWheelEvent(-1, 5, 5);
    pane->processMouseWheelEvent(-1, 5, 5);
    EXPECT_EQ(content->getY(), -18);
    // A hundred steps would reach 718, so the value must be clamped at the bar's max, here 96.
    for (int i = 0; i < 100; ++i) pane->processMouseWheelEvent(1, 5, 5);
    EXPECT_EQ(pane->getVerticalScrollBar()->getValue(), pane->getVerticalScrollBar()->getMax());

    // Content 50 high fits in the 120-high pane, so only the horizontal bar is shown and the wheel
    // has nothing to scroll.
    makePane(300, 50, KWScrollPane::AS_NEEDED, KWScrollPane::AS_NEEDED);
    pane->doLayout();
    ASSERT_FALSE(pane->getVerticalScrollBar()->isVisible());
    journal.clear();
    pane->processMouseWheelEvent(1, 5, 5);
    EXPECT_EQ(pane->getVerticalScrollBar()->getValue(), 0);
    EXPECT_EQ(content->getY(), 0);
    EXPECT_EQ(journal, std::vector<std::string>{"pane wheel 1"}) << "the step reached the pane, nothing scrolled";
}

TEST_F(KWScrollPaneTest, AContentChangePutsTheBarsAndTheListBackToTheTop) {
    // The content uses a flow layout with zero gaps, so its height becomes the sum of its rows
    // once the pane paints.
    content = std::make_shared<KWContainer>(KWFlowLayoutManager::getInstance(0, 0));
    content->setSize(60, 10);
    pane = std::make_shared<KWScrollPane>(content, KWScrollPane::NEVER, KWScrollPane::AS_NEEDED);
    pane->setSize(100, 80);
    mount();
    for (int i = 0; i < 3; ++i) addRow();
    // The level must allow INFO before the capture starts, or the updateScrollBars lines checked
    // below would never be written.
    zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO);
    testsupport::LogCapture log;
    // Painting the root lays out the changed content and measures it again; three rows give 60,
    // which fits the 80-high pane.
    root->paint(*screen);
    EXPECT_TRUE(log.contains("INFO:  -=*> updateScrollBars...")) << log.lines();
    EXPECT_EQ(content->getHeight(), 60) << "the content takes its layout height";
    EXPECT_FALSE(pane->getVerticalScrollBar()->isVisible()) << "three rows fit";

    for (int i = 0; i < 3; ++i) addRow();
    root->paint(*screen);
    auto& bar = *pane->getVerticalScrollBar();
    ASSERT_TRUE(bar.isVisible()) << "six rows do not";
    // Six rows give 120, so the bar spans 120 - 80 = 40.
    EXPECT_EQ(bar.getMax(), 120 - 80);
    bar.setValue(30);
    EXPECT_EQ(content->getY(), -30);

    // A seventh row raises max to 60, and the content change resets the bar to 0, which puts the
    // content back at y 0.
    addRow();
    root->paint(*screen);
    EXPECT_EQ(bar.getMax(), 140 - 80);
    EXPECT_EQ(bar.getValue(), 0);
    EXPECT_EQ(content->getY(), 0) << "the list is back at its top, as its bar says";

    bar.setValue(50);
    ASSERT_EQ(content->getY(), -50);
    // Removing five of seven rows leaves 40, which fits in 80, so the bar hides and the offset of
    // -50 must be undone.
    for (int i = 0; i < 5; ++i) content->remove(0);
    root->paint(*screen);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(content->getY(), 0) << "no part of a list that fits is left out of reach";
    // The count is taken after the last content change, so the next paint must add no measurement.
    size_t updates = count(log.lines(), "updateScrollBars");
    root->paint(*screen);
    EXPECT_EQ(count(log.lines(), "updateScrollBars"), updates) << "a paint without a content change measures nothing";
}

TEST_F(KWScrollPaneTest, ResizingThePaneMeasuresTheContentAgain) {
    makePane(50, 200, KWScrollPane::AS_NEEDED, KWScrollPane::AS_NEEDED);
    pane->doLayout();
    ASSERT_TRUE(pane->getVerticalScrollBar()->isVisible());
    // Setting the same size leaves the layout flag clear, while a height change sets it.
    pane->setSize(W, H);
    EXPECT_FALSE(content->isLayoutRequired()) << "the same size";
    pane->setSize(W, 300);
    EXPECT_TRUE(content->isLayoutRequired());
    pane->doLayout();
    // At 300 high the 200-high content fits, so the vertical bar hides.
    EXPECT_FALSE(pane->getVerticalScrollBar()->isVisible());

    // setBounds with the size unchanged only moves the pane and needs no layout.
    pane->setBounds(4, 5, W, 300);
    EXPECT_FALSE(content->isLayoutRequired()) << "only moved";
    pane->setBounds(4, 5, W, 90);
    EXPECT_TRUE(content->isLayoutRequired());
    pane->doLayout();
    EXPECT_TRUE(pane->getVerticalScrollBar()->isVisible());
    // At 90 high the content is 50 wide and fits the 134-wide view, so no horizontal bar is taken;
    // the vertical bar is 90 high with max 200 - 90 = 110.
    EXPECT_EQ(pane->getVerticalScrollBar()->getHeight(), 90);
    EXPECT_EQ(pane->getVerticalScrollBar()->getMax(), 110);
}

}  // namespace
