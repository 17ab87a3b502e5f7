/*
 * Checks the base behaviour of KWComponent using the probe widgets. It covers default looks and
 * sizes, absolute positions, and the visible rectangle clipped by the ancestors. It also covers
 * the repaint and layout requests raised by a visibility change, the static focus owner and its
 * notification, and the default font. Each test starts and ends with KWContainer::resetForTests so
 * static state does not carry over.
 */
#include "gui/KWComponent.h"

#include <gtest/gtest.h>

#include "WidgetProbes.h"
#include "engine/SampleTheme.h"
#include "gui/KWColor.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWPoint.h"
#include "gui/KWRect.h"
#include "image/Bitmap.h"
#include "support/SDLSupport.h"

namespace {

using zun::gui::KWColor;
using zun::gui::KWComponent;
using zun::gui::KWComponentAttributes;
using zun::gui::KWContainer;
using zun::gui::KWPoint;
using zun::gui::KWRect;
using namespace widgetprobes;

class KWComponentTest : public ::testing::Test {
protected:
    void SetUp() override { KWContainer::resetForTests(); }
    void TearDown() override { KWContainer::resetForTests(); }
};

TEST_F(KWComponentTest, DefaultsOfTheLookAndTheComponent) {
    KWComponentAttributes look;
    EXPECT_EQ(0xFFB0B0B0u, look.getBgColor());
    EXPECT_EQ(0xFFFFFFFFu, look.getFgColor());
    EXPECT_EQ(0xFF123456u, KWComponentAttributes(0xFF123456u).getBgColor());
    EXPECT_EQ(0xFFFFFFFFu, KWComponentAttributes(0xFF123456u).getFgColor());
    auto bitmap = std::make_shared<zun::image::Bitmap>(2, 2, int8_t{0});
    KWComponentAttributes single(bitmap);
    EXPECT_EQ(bitmap, single.getBgBitmap());
    EXPECT_EQ(nullptr, single.getFgBitmap());

    Probe probe;
    EXPECT_EQ(16, probe.getWidth());
    EXPECT_EQ(16, probe.getHeight());
    EXPECT_TRUE(probe.isVisible());
    EXPECT_FALSE(probe.isRepaintRequired());
    EXPECT_EQ(nullptr, probe.getBorder());
    EXPECT_EQ(500, probe.getCursorDelay());
    EXPECT_FALSE(probe.getToolTip());

    KWContainer container;
    EXPECT_EQ(0xFFFFFFFFu, container.getBgColor());
    EXPECT_EQ(0xFFAAAAAAu, container.getFgColor());
    // Every container shares the one magenta line border.
    ASSERT_NE(nullptr, container.getBorder());
    EXPECT_EQ(container.getBorder(), KWContainer().getBorder());
    EXPECT_EQ(0xFFFF00FFu, KWColor::LILA);
    EXPECT_EQ(0xFF800080u, KWColor::DARK_LILA);
}

TEST_F(KWComponentTest, SmallValueTypes) {
    KWPoint point(3, 4);
    point.add(KWPoint(10, -20));
    EXPECT_EQ(13, point.getX());
    EXPECT_EQ(-16, point.getY());
    KWRect rect;
    EXPECT_EQ(0, rect.getWidth());
    // setData takes x, y, width and height, so the height is the fourth value.
    rect.setData(1, 2, 3, 4);
    EXPECT_EQ(4, rect.getHeight());
}

TEST_F(KWComponentTest, AbsolutePositionAndVisibleRectangleFollowTheParents) {
    KWContainer outer;
    outer.setBounds(5, 6, 50, 40);
    auto inner = place<Panel>(outer, 10, 10, 60, 20);
    auto probe = place<Probe>(*inner, -5, 15, 20, 20);
    // The inner panel sits at 5 + 10, 6 + 10 = (15, 16). The probe is therefore at 15 - 5 = 10, 16
    // + 15 = 31 and spans 10..29 by 31..50.
    EXPECT_EQ(10, probe->getAbsX());
    EXPECT_EQ(31, probe->getAbsY());
    // Cut by the inner panel (15..75, 16..36) and the outer one (5..55, 6..46).
    EXPECT_EQ(15, probe->getMinX());
    EXPECT_EQ(31, probe->getMinY());
    // The visible rectangle is the intersection: x from max(10, 15, 5) = 15 to min(30, 75, 55) =
    // 30, and y from 31 to min(51, 36, 46) = 36.
    EXPECT_EQ(30, probe->getMaxX());
    EXPECT_EQ(36, probe->getMaxY());
    EXPECT_EQ(55, inner->getMaxX());
    // Hits are not clipped by the ancestors; right and bottom are exclusive.
    EXPECT_TRUE(probe->isPointInside(10, 50));
    EXPECT_FALSE(probe->isPointInside(30, 40));
    EXPECT_FALSE(probe->isPointInside(9, 40));
    // Without a parent the visible rectangle starts at 0 at the least.
    Probe alone;
    alone.setBounds(-4, -4, 10, 10);
    EXPECT_EQ(0, alone.getMinX());
    EXPECT_EQ(6, alone.getMaxX());
}

TEST_F(KWComponentTest, VisibilityChangeMarksRepaintAndRequestsLayoutUpToTheRoot) {
    KWContainer root(static_cast<KWComponent::ScreenBuffer*>(nullptr));
    auto panel = place<Panel>(root, 0, 0, 50, 50);
    auto probe = place<Probe>(*panel, 0, 0, 10, 10);
    root.doLayout();
    probe->repaintDone();
    probe->setVisible(true);
    // Setting the visibility it already has changes nothing. Only a real change marks the repaint
    // and sends the layout request up through the panel to the root.
    EXPECT_FALSE(probe->isRepaintRequired());
    EXPECT_FALSE(root.isLayoutRequired());
    probe->setVisible(false);
    EXPECT_TRUE(probe->isRepaintRequired());
    EXPECT_TRUE(panel->isLayoutRequired());
    EXPECT_TRUE(root.isLayoutRequired());
}

TEST_F(KWComponentTest, FocusOwnerIsToldOnlyWhenTheFocusMovesOnWithNotification) {
    Probe first;
    Probe second;
    KWComponent::setFocusOwner(&first);
    EXPECT_TRUE(first.hasFocus());
    // Naming the current owner again notifies no one. getFocus on the second probe, and
    // setFocusOwner with false, move the focus without notifying the component losing it. Only the
    // move to null with the default notification counts a change for the first probe.
    KWComponent::setFocusOwner(&first);
    EXPECT_EQ(0, first.focusChanges);
    second.getFocus();
    EXPECT_EQ(0, first.focusChanges);
    EXPECT_EQ(&second, KWComponent::getFocusOwner());
    KWComponent::setFocusOwner(&first, false);
    EXPECT_EQ(0, second.focusChanges);
    KWComponent::setFocusOwner(nullptr);
    EXPECT_EQ(1, first.focusChanges);
    EXPECT_EQ(nullptr, KWComponent::getFocusOwner());
    // Containers always count as focused.
    EXPECT_TRUE(KWContainer().hasFocus());
}

TEST_F(KWComponentTest, DestroyedFocusOwnerIsForgotten) {
    {
        Probe owner;
        owner.getFocus();
    }
    EXPECT_EQ(nullptr, KWComponent::getFocusOwner());
}

TEST_F(KWComponentTest, FontDefaultsToTheDefaultFont) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    Probe probe;
    // With no font set, getFont returns the shared default instance.
    EXPECT_EQ(zun::gui::KWFont::DEFAULT(), probe.getFont());
    auto other = zun::gui::KWFont::getInstance("Arial", 10, zun::gui::KWFont::OUTLINE);
    probe.setFont(other);
    EXPECT_EQ(other, probe.getFont());
}

}  // namespace
