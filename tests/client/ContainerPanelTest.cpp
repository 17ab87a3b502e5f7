// The container windows: which window a container opens in, the requests of
// opening and closing, and the close button's rules for carried bags, chests
// and depots.
#include "client/ContainerPanel.h"

#include <gtest/gtest.h>

#include "SlotWorld.h"
#include "gui/KWScrollBar.h"
#include "gui/KWScrollPane.h"

namespace {

using namespace slotsupport;
using quilmar::client::ContainerPanel;

using Strings = std::vector<std::string>;

// Fixture whose two container windows are EngineFrame's PRIM_PANEL and SEC_PANEL, with containers
// opened through EngineFrame::SML.
class ContainerPanelTest : public SlotWorld {
protected:
    // Places the container on map 0 at (x, 6), so several chests can stand side by side in one
    // row.
    std::shared_ptr<Container> chestAt(int64_t id, int16_t type, int16_t x) {
        auto chest = container(id, type);
        chest->setPos(false, 0, x, 6, 0);
        return chest;
    }
    static ContainerPanel& prim() { return *EngineFrame::PRIM_PANEL; }
    static ContainerPanel& sec() { return *EngineFrame::SEC_PANEL; }
};

TEST_F(ContainerPanelTest, ASecondContainerOpensBesideTheFirstAndAThirdReplacesIt) {
    auto a = chestAt(200, 20, 4), b = chestAt(201, 20, 5), c = chestAt(202, 20, 6);
    EXPECT_FALSE(prim().isVisible());
    // The first container fills the primary window; type 20 gives four slots, indexed 0 to 3, and
    // no slot 4.
    EngineFrame::SML->openContainer(a);
    EXPECT_TRUE(prim().isVisible());
    EXPECT_EQ(prim().getContainer(), a);
    EXPECT_EQ(prim().getSlotPanel()->getComponents().size(), 4u);
    EXPECT_EQ(prim().getSlot(3)->getIndex(), 3);
    EXPECT_EQ(prim().getSlot(4), nullptr);
    EXPECT_EQ(prim().getLabel()->getFgBitmap(), a->getThumbnailVerySmall());
    EXPECT_TRUE(a->isOpen());
    // b takes the second window, then c replaces b there while a stays in the first; each open of
    // unknown contents sends one request.
    EngineFrame::SML->openContainer(b);
    EngineFrame::SML->openContainer(c);
    EXPECT_EQ(prim().getContainer(), a);
    EXPECT_EQ(sec().getContainer(), c);
    EXPECT_EQ(requests.calls, (Strings{"openContainer(200)", "openContainer(201)", "openContainer(202)"}));

    // Shown already: nothing. Contents known already: shown without a request.
    requests.calls.clear();
    // a is already shown, so nothing happens; b, marked open, counts as known contents and takes
    // the second window without a request.
    EngineFrame::SML->openContainer(a);
    b->setOpen(true);
    EngineFrame::SML->openContainer(b);
    EXPECT_EQ(sec().getContainer(), b);
    EXPECT_TRUE(requests.calls.empty());

    // close(id) answers for its own container only.
    EXPECT_FALSE(prim().close(201));
    EXPECT_TRUE(prim().isVisible());
    EXPECT_TRUE(prim().close(200));
    EXPECT_FALSE(prim().isVisible());
    EXPECT_EQ(prim().getContainer(), nullptr);
}

TEST_F(ContainerPanelTest, TheCloseButtonSendsNothingForACarriedBagAndClosesAChest) {
    auto bag = container(500, 21);
    auto pouch = container(501, 22);
    ASSERT_TRUE(pouch->setPos(bag, 2));
    wear(bag, CharacterSlots::BAG);
    auto chest = chestAt(200, 20, 4);

    // The worn bag opens in the inventory window.
    EngineFrame::SML->openContainer(bag);
    EXPECT_TRUE(EngineFrame::inventory->isVisible());
    EXPECT_FALSE(prim().isVisible());
    EXPECT_TRUE(EngineFrame::SML->isShown(bag));

    // The pouch inside the worn bag takes the first window, and the chest takes the second.
    EngineFrame::SML->openContainer(pouch);
    EngineFrame::SML->openContainer(chest);
    EXPECT_EQ(prim().getContainer(), pouch);
    EXPECT_EQ(sec().getContainer(), chest);
    requests.calls.clear();

    // Closing a carried container's window sends nothing and leaves the pouch marked open, so
    // reopening it needs no request.
    prim().getCloseButton()->triggerActionEvent();
    EXPECT_FALSE(prim().isVisible());
    EXPECT_TRUE(pouch->isOpen());
    EXPECT_TRUE(requests.calls.empty());

    // Closing the chest sends closeContainer and marks it shut, so SML no longer counts it as
    // shown.
    sec().getCloseButton()->triggerActionEvent();
    EXPECT_FALSE(sec().isVisible());
    EXPECT_FALSE(chest->isOpen());
    EXPECT_EQ(requests.calls, (Strings{"closeContainer(200)"}));
    EXPECT_FALSE(EngineFrame::SML->isShown(chest));
}

TEST_F(ContainerPanelTest, ClosingADepotClosesTheContainersInsideIt) {
    auto depot = chestAt(300, 23, 4);
    auto box = container(301, 20);
    ASSERT_TRUE(box->setPos(depot, 1));
    // The depot takes the first window and the box inside it takes the second.
    EngineFrame::SML->openContainer(depot);
    EngineFrame::SML->openContainer(box);
    EXPECT_EQ(sec().getContainer(), box);
    requests.calls.clear();

    // Closing the depot's window also hides the box's window and marks the box shut, yet only the
    // depot's id is sent.
    prim().getCloseButton()->triggerActionEvent();
    EXPECT_FALSE(prim().isVisible());
    EXPECT_FALSE(sec().isVisible());
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(requests.calls, (Strings{"closeContainer(300)"}));
}

TEST_F(ContainerPanelTest, AReopenedWindowShowsTheTopRow) {
    auto big = chestAt(200, 21, 4);
    EngineFrame::SML->openContainer(big);
    // The window is laid out first, so the scroll bar gets a range that can hold the value set
    // below.
    layout();
    auto bar = prim().getScroll()->getVerticalScrollBar();
    // Scrolls three rows down, taking a row as 49 pixels; type 21 has enough slots for the bar to
    // move that far.
    bar->setValue(3 * 49);
    EXPECT_EQ(bar->getValue(), 3 * 49);
    prim().close(200);
    // Reopening the same container after a close must start at 0 rather than keep the old offset.
    EngineFrame::SML->openContainer(big);
    EXPECT_EQ(bar->getValue(), 0);
}

}  // namespace
