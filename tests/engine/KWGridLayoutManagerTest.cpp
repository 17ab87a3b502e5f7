/*
 * Exercises a grid layout that splits the container's width into equal cells of (width - (columns
 * + 1) * hgap) / columns. It places every child, hidden ones included, row by row at x = hgap +
 * column * (cell width + hgap). Each row takes the height of its tallest child, and zero columns
 * act as one.
 */
#include "gui/layout/KWGridLayoutManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "gui/KWComponent.h"
#include "gui/KWContainer.h"

namespace {

using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::layout::KWGridLayoutManager;

// Child i is i pixels taller than childHeight, so each row has a distinct tallest child.
std::shared_ptr<KWContainer> containerOf(int32_t width, int children, int32_t childWidth, int32_t childHeight) {
    auto container = std::make_shared<KWContainer>();
    container->setSize(width, 100);
    for (int i = 0; i < children; ++i) {
        auto child = std::make_shared<KWComponent>();
        child->setSize(childWidth, childHeight + i);
        container->add(child);
    }
    return container;
}

std::pair<int, int> posOf(KWContainer& container, int index) {
    auto child = container.getComponent(index);
    return {child->getX(), child->getY()};
}

TEST(KWGridLayoutManagerTest, ColumnsOfEqualWidthAndACompletedRowAddsAGap) {
    // The arguments are columns, horizontal gap and vertical gap.
    KWGridLayoutManager layout(2, 2, 2);
    auto container = containerOf(100, 2, 20, 10);
    container->getComponent(1)->setSize(20, 10);
    layout.doLayout(*container);
    // Cell width (100 - 3 * 2) / 2 = 47.
    EXPECT_EQ(posOf(*container, 0), std::make_pair(2, 2));
    EXPECT_EQ(posOf(*container, 1), std::make_pair(51, 2));
    // The completed row gives 2 + 10 + 2, and then one more gap of 2 is added.
    EXPECT_EQ(layout.getHeight(), 16);
    EXPECT_EQ(layout.getWidth(), 51 + 2 + 20);
}

TEST(KWGridLayoutManagerTest, RowsTakeTheirTallestChildAndHiddenChildrenArePlacedToo) {
    KWGridLayoutManager layout(3, 1, 4);
    auto container = containerOf(31, 5, 5, 6);  // heights 6 .. 10
    container->getComponent(1)->setVisible(false);
    layout.doLayout(*container);
    // Cell width (31 - 4) / 3 = 9.
    EXPECT_EQ(posOf(*container, 0), std::make_pair(1, 4));
    EXPECT_EQ(posOf(*container, 1), std::make_pair(11, 4));
    EXPECT_EQ(posOf(*container, 2), std::make_pair(21, 4));
    // The first row's tallest child is 8, so the second row starts at 4 + 8 + 4 = 16.
    EXPECT_EQ(posOf(*container, 3), std::make_pair(1, 4 + 8 + 4));
    EXPECT_EQ(posOf(*container, 4), std::make_pair(11, 16));
    // The unfinished row ends at its top 16, plus its tallest 10, plus one gap, without the extra
    // gap a completed row gets.
    EXPECT_EQ(layout.getHeight(), 16 + 10 + 4) << "an unfinished last row";
    EXPECT_EQ(layout.getWidth(), 21 + 1 + 5);
}

TEST(KWGridLayoutManagerTest, AsTheContainersLayoutManager) {
    auto container = containerOf(40, 3, 10, 10);
    // With one argument the children stack in a single column with no gaps, so y runs 0, 10, 21
    // for heights 10, 11, 12, and the height is 21 + 12.
    container->setLayoutManager(std::make_shared<KWGridLayoutManager>(1));
    container->setLayoutRequired(true);
    container->doLayout();
    EXPECT_FALSE(container->isLayoutRequired());
    EXPECT_EQ(posOf(*container, 2), std::make_pair(0, 21));
    EXPECT_EQ(container->getLayoutHeight(), 33);
}

TEST(KWGridLayoutManagerTest, AGridWithoutColumnsLaysOutOneColumn) {
    KWGridLayoutManager layout(0, 1, 1);
    auto container = containerOf(40, 2, 10, 10);
    layout.doLayout(*container);
    EXPECT_EQ(posOf(*container, 0), std::make_pair(1, 1));
    // The second child starts at 1 + 10 + 1 = 12.
    EXPECT_EQ(posOf(*container, 1), std::make_pair(1, 12));
}

}  // namespace
