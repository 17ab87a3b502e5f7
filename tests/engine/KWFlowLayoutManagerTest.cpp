/*
 * Exercises a flow layout that places a container's visible children left to right, each after a
 * horizontal gap, and starts a new row one vertical gap below the row's tallest child when a
 * child's right edge plus its gap would pass the usable width. The border's left, top and right
 * spacers shrink that area, but the bottom spacer does not. After doLayout the manager keeps the
 * extent it computed. getInstance hands out one shared manager per pair of gaps, so every
 * container using it sees whichever layout ran last.
 */
#include "gui/layout/KWFlowLayoutManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "gui/KWComponent.h"
#include "gui/KWContainer.h"
#include "gui/border/KWBorderFactory.h"

namespace {

using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::layout::KWFlowLayoutManager;

class KWFlowLayoutManagerTest : public ::testing::Test {
protected:
    // A container of the width, without border, holding children of the sizes.
    static std::shared_ptr<KWContainer> containerWith(int32_t width, std::vector<std::pair<int, int>> sizes) {
        auto container = std::make_shared<KWContainer>();
        container->setBorder(nullptr);
        container->setSize(width, 100);
        for (auto [w, h] : sizes) {
            auto child = std::make_shared<KWComponent>();
            child->setSize(w, h);
            container->add(child);
        }
        return container;
    }
    static std::pair<int, int> posOf(KWContainer& container, int index) {
        auto child = container.getComponent(index);
        return {child->getX(), child->getY()};
    }
};

TEST_F(KWFlowLayoutManagerTest, ChildrenRunLeftToRightAndWrapWhenTheNextEndPassesTheWidth) {
    // The arguments are the horizontal gap, then the vertical gap, as the x step of 24 = 2 + 20 +
    // 2 and the second row's y show.
    auto layout = KWFlowLayoutManager::getInstance(2, 2);
    auto container = containerWith(50, {{20, 10}, {20, 12}, {20, 8}});
    layout->doLayout(*container);
    EXPECT_EQ(posOf(*container, 0), std::make_pair(2, 2));
    EXPECT_EQ(posOf(*container, 1), std::make_pair(24, 2));  // 24 + 20 + 2 = 46 fits
    // The second row starts at 2 + 12 + 2 = 16, below the taller second child rather than the
    // first.
    EXPECT_EQ(posOf(*container, 2), std::make_pair(2, 16));  // 46 + 20 + 2 = 68 does not
    EXPECT_EQ(layout->getWidth(), 50);
    // The height is the last row's top 16, plus its tallest child 8, plus one trailing gap 2.
    // Without a border the width is the container's full 50.
    EXPECT_EQ(layout->getHeight(), 16 + 8 + 2);
    EXPECT_EQ(container->getComponent(1)->getWidth(), 20) << "sizes are not changed";
}

TEST_F(KWFlowLayoutManagerTest, AChildThatFitsExactlyStaysOnTheLine) {
    // Gaps 2: the second 20-wide child ends with its gap at 24 + 20 + 2 = 46.
    struct Case {
        int32_t width;
        int32_t rightSpacer;  // -1: no border
        std::pair<int, int> second;
    };
    // Each case pairs a container width, and optionally a right spacer, with where the second
    // child must land.
    const Case cases[] = {
        {46, -1, {24, 2}},  // ends exactly at the width: stays
        {45, -1, {2, 14}},  // one pixel short: wraps below the 10-high first row
        {52, 6, {24, 2}},   // ends exactly where the right spacer begins
        {51, 6, {2, 14}},
    };
    auto layout = KWFlowLayoutManager::getInstance(2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto container = containerWith(c.width, {{20, 10}, {20, 10}});
        // The line border's arguments after the colour and the 1 are the left, top, right and
        // bottom spacers, so only a right spacer is set here and the usable edge becomes 52 - 6 =
        // 46.
        if (c.rightSpacer >= 0)
            container->setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF010203u, 1, 0, 0,
                                                                                     c.rightSpacer, 0));
        layout->doLayout(*container);
        EXPECT_EQ(posOf(*container, 0), std::make_pair(2, 2));
        EXPECT_EQ(posOf(*container, 1), c.second);
    }
    // A first child that fits exactly keeps the first row; one pixel less leaves it empty.
    auto exact = containerWith(24, {{20, 10}});
    layout->doLayout(*exact);
    EXPECT_EQ(posOf(*exact, 0), std::make_pair(2, 2));
    auto narrow = containerWith(23, {{20, 10}});
    layout->doLayout(*narrow);
    // The child needs 2 + 20 + 2 = 24. At 23 it wraps before anything was placed, so an empty
    // first row pushes it down to 2 + 0 + 2 = 4.
    EXPECT_EQ(posOf(*narrow, 0), std::make_pair(2, 4));
}

TEST_F(KWFlowLayoutManagerTest, TheBordersSpacersAreKeptFreeExceptTheBottomOne) {
    auto layout = KWFlowLayoutManager::getInstance(1, 3);
    auto container = containerWith(40, {{10, 5}, {10, 5}, {10, 7}});
    // The spacers are 4 left, 5 top, 6 right and 50 bottom, and the bottom one must not change
    // positions or height.
    container->setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF010203u, 1, 4, 5, 6, 50));
    layout->doLayout(*container);
    // Room up to 40 - 6 = 34: 5 .. 15 and 16 .. 26 fit, the third would end at 38.
    EXPECT_EQ(posOf(*container, 0), std::make_pair(5, 8));
    EXPECT_EQ(posOf(*container, 1), std::make_pair(16, 8));
    // The second row starts at 8 + 5 + 3 = 16.
    EXPECT_EQ(posOf(*container, 2), std::make_pair(5, 16));
    // The reported width is only the space between the left and right spacers.
    EXPECT_EQ(layout->getWidth(), 40 - 4 - 6);
    EXPECT_EQ(layout->getHeight(), 16 + 7 + 3);
}

TEST_F(KWFlowLayoutManagerTest, HiddenChildrenKeepTheirPlaceAndTakeNoRoom) {
    auto layout = KWFlowLayoutManager::getInstance(2, 2);
    auto container = containerWith(50, {{20, 10}, {20, 30}, {20, 10}});
    // The hidden child gets a position that the layout must leave untouched.
    container->getComponent(1)->setPos(77, 88);
    container->getComponent(1)->setVisible(false);
    layout->doLayout(*container);
    EXPECT_EQ(posOf(*container, 1), std::make_pair(77, 88));
    // The hidden child takes no x room, so the third child follows the first at 2 + 20 + 2.
    EXPECT_EQ(posOf(*container, 2), std::make_pair(24, 2));
    // The 30-high hidden child does not count toward the row's height.
    EXPECT_EQ(layout->getHeight(), 2 + 10 + 2);
}

TEST_F(KWFlowLayoutManagerTest, AnOverWideFirstChildLeavesAnEmptyFirstRow) {
    auto layout = KWFlowLayoutManager::getInstance(2, 2);
    auto container = containerWith(30, {{40, 10}, {5, 5}});
    layout->doLayout(*container);
    // The 40-wide child overflows 30 even alone, so it wraps below an empty first row. The 5-wide
    // child cannot follow it at 44 and wraps to 4 + 10 + 2 = 16.
    EXPECT_EQ(posOf(*container, 0), std::make_pair(2, 4));
    EXPECT_EQ(posOf(*container, 1), std::make_pair(2, 16));
}

TEST_F(KWFlowLayoutManagerTest, OneSharedLayoutPerPairOfGapsRemembersOnlyItsLastLayout) {
    auto shared = KWFlowLayoutManager::getInstance(0, 0);
    EXPECT_EQ(KWFlowLayoutManager::getInstance(0, 0), shared);
    EXPECT_NE(KWFlowLayoutManager::getInstance(0, 1), shared);
    auto first = containerWith(100, {{10, 10}});
    auto second = containerWith(60, {{10, 20}});
    first->setLayoutManager(shared);
    second->setLayoutManager(shared);
    // The container's layout extent follows the shared manager. After second is laid out, first
    // reports 60 wide and 20 high although its own width is 100.
    first->doLayout();
    EXPECT_EQ(first->getLayoutWidth(), 100);
    second->doLayout();
    EXPECT_EQ(first->getLayoutWidth(), 60);
    EXPECT_EQ(first->getLayoutHeight(), 20);
    // A container without children leaves the extent as it was.
    auto empty = containerWith(5, {});
    // With no children the extent from the previous layout stays.
    shared->doLayout(*empty);
    EXPECT_EQ(shared->getWidth(), 60);
}

}  // namespace
