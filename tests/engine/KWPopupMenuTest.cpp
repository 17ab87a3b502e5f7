/*
 * Tests popup menus: show places the popup at the anchor plus an offset and sizes it to its widest
 * visible item, and the items are stacked 16 pixels apart when the root paints. Only one popup is
 * open at a time, tracked by the static getCurrentMenu. It is cleared by the static close, by
 * showing another popup, by destroying the open one, or by an item firing. The fixture anchors
 * popups on a panel at (10,20) and sends each item's action to a journal. TearDown closes any open
 * popup before the root and toolkit go away.
 */
#include "gui/KWPopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWContainer.h"
#include "gui/KWMenuItem.h"
#include "gui/KWPointer.h"
#include "gui/event/KWEvent.h"
#include "kestavel/ScreenBuffer.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWContainer;
using zun::gui::KWMenuItem;
using zun::gui::KWPopupMenu;
using zun::gui::event::KWEvent;
using zun::kestavel::ScreenBuffer;

class KWPopupMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startToolkit());
        screen = std::make_unique<ScreenBuffer>(200, 150, 32);
        root = std::make_unique<KWContainer>(screen.get());
        anchor = widgetprobes::place<widgetprobes::Panel>(*root, 10, 20, 50, 50);
    }
    void TearDown() override {
        KWPopupMenu::close();
        zun::gui::KWPointer::resetForTests();
        root.reset();
        testsupport::endToolkit();
    }

    // A popup with items of the given widths (16 high each).
    std::unique_ptr<KWPopupMenu> popupOf(std::vector<int> widths) {
        auto popup = std::make_unique<KWPopupMenu>();
        for (int w : widths) {
            auto item = std::make_shared<KWMenuItem>("item " + std::to_string(w));
            item->setSize(w, KWMenuItem::HEIGHT);
            item->addActionListener(&recorder);
            popup->addMenuItem(item);
        }
        return popup;
    }
    std::shared_ptr<KWMenuItem> itemOf(KWPopupMenu& popup, int index) {
        return std::static_pointer_cast<KWMenuItem>(popup.getComponent(index));
    }

    testsupport::InSampleRoot theme;
    std::unique_ptr<ScreenBuffer> screen;
    std::unique_ptr<KWContainer> root;
    std::shared_ptr<widgetprobes::Panel> anchor;
    std::vector<std::string> journal;
    widgetprobes::Recorder recorder{"menu", journal};
};

TEST_F(KWPopupMenuTest, ShowSizesThePopupToItsWidestItemAndStacksTheItems) {
    auto popup = popupOf({40, 60, 50});
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), nullptr);
    popup->show(*anchor, 5, 6);
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), popup.get());
    // The anchor sits at (10,20), so the offset (5,6) puts the popup at (15,26).
    EXPECT_EQ(popup->getX(), 15);
    EXPECT_EQ(popup->getY(), 26);
    EXPECT_EQ(popup->getWidth(), 60);
    // The width comes from the widest item, 60, and the height is three items of 16 each, 48.
    EXPECT_EQ(popup->getHeight(), 48);
    EXPECT_EQ(popup->getScreenBuffer(), screen.get());
    EXPECT_TRUE(popup->isPopupMenu());

    // Item sizes and positions are checked only after this paint, since the layout happens when
    // the root paints the open popup.
    root->paint(*screen);  // the root paints the open popup last, laying it out first
    for (int i = 0; i < 3; ++i) {
        auto item = itemOf(*popup, i);
        EXPECT_EQ(item->getWidth(), 60);
        EXPECT_EQ(item->getHeight(), 16);
        EXPECT_EQ(item->getX(), 0);
        EXPECT_EQ(item->getY(), 16 * i);
        EXPECT_EQ(item->getScreenBuffer(), screen.get());
    }
}

TEST_F(KWPopupMenuTest, HiddenItemsTakeNoRoomButGetTheWidth) {
    auto popup = popupOf({40, 90, 50});
    itemOf(*popup, 1)->setVisible(false);
    popup->show(*anchor, 0, 0);
    // The hidden 90-pixel item is left out of the width, so the widest visible item, 50, sets it,
    // and only two rows give a height of 32. The hidden item is still stretched to 50.
    EXPECT_EQ(popup->getWidth(), 50);
    EXPECT_EQ(popup->getHeight(), 32);
    EXPECT_EQ(itemOf(*popup, 1)->getWidth(), 50);
    popup->paint(*screen);
    // With the middle item hidden, the third item moves up into the second row.
    EXPECT_EQ(itemOf(*popup, 2)->getY(), 16);
}

TEST_F(KWPopupMenuTest, OneOpenPopupAtATime) {
    auto first = popupOf({40});
    auto second = popupOf({30});
    first->show(*anchor, 0, 0);
    second->show(*anchor, 0, 0);
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), second.get());
    // close is static and closes whichever popup is open, even when called on a popup that is not
    // the open one.
    first->close();
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), nullptr) << "closing closes whichever popup is open";
    second->show(*anchor, 0, 0);
    second.reset();
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), nullptr) << "a popup that goes away is no longer open";
}

TEST_F(KWPopupMenuTest, AFiringItemClosesThePopup) {
    auto popup = popupOf({40, 60});
    popup->show(*anchor, 0, 0);
    // Firing an item both notifies its listener and closes the popup.
    itemOf(*popup, 0)->triggerActionEvent();
    EXPECT_EQ(journal, std::vector<std::string>{"menu action"});
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), nullptr);

    // Clicked through the root: the popup takes the press and the release.
    popup->show(*anchor, 0, 0);
    root->paint(*screen);
    // The popup sits at the anchor (10,20). The second item covers rows 16..31 of the popup, so 20
    // + 16 + 5 falls inside it.
    int x = 10 + 5, y = 20 + 16 + 5;  // on the second item
    root->processMouseEvent(KWEvent::MOUSE_PRESSED, x, y, KWEvent::LEFT_BUTTON_MASK);
    // The press alone neither fires the item nor closes the popup; the release does both.
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), popup.get());
    root->processMouseEvent(KWEvent::MOUSE_RELEASED, x, y, KWEvent::LEFT_BUTTON_MASK);
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(KWPopupMenu::getCurrentMenu(), nullptr);
}

}  // namespace
