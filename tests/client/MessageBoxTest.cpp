/*
 * Checks MessageBox's placement and closing. A second show moves the box from its old parent to
 * the new one, and the OK button takes it off again, after which another close does nothing. The
 * expected positions fit centring a box 400 wide and 100 high: (1024 − 400) / 2 = 312 and (768 −
 * 100) / 2 = 334. In the 600 × 301 parent, (301 − 100) / 2 rounds down to 100.
 */
#include "client/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/GUIConstants.h"
#include "engine/SampleTheme.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "support/SDLSupport.h"

using quilmar::client::GUIConstants;
using quilmar::client::MessageBox;

namespace {

// Looks for the child among the parent's components by address.
bool holds(zun::gui::KWContainer& parent, const zun::gui::KWComponent* child) {
    auto& list = parent.getComponents();
    return std::any_of(list.begin(), list.end(), [&](const auto& c) { return c.get() == child; });
}

}  // namespace

TEST(MessageBoxTest, ANewMessageReplacesTheShownOneAndOkClosesIt) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot inRoot;
    GUIConstants::resetForTests();
    {
        zun::gui::KWContainer first, second;
        first.setBounds(0, 0, 1024, 768);
        second.setBounds(0, 0, 600, 301);
        MessageBox box;
        box.show(&first, GUIConstants::WARNING(), " <BR> one");
        EXPECT_TRUE(holds(first, &box));
        EXPECT_EQ(box.getX(), 312);
        EXPECT_EQ(box.getY(), 334);

        box.show(&second, GUIConstants::IN_BATTLE(), " <BR> two");
        EXPECT_FALSE(holds(first, &box));
        EXPECT_TRUE(holds(second, &box));
        EXPECT_EQ(box.getX(), 100);
        EXPECT_EQ(box.getY(), 100);
        EXPECT_EQ(box.getWidth(), MessageBox::WIDTH);

        box.getOkButton()->triggerActionEvent();
        EXPECT_FALSE(holds(second, &box));
        EXPECT_EQ(box.getShownParent(), nullptr);
        box.close();  // closing again changes nothing
    }
    GUIConstants::resetForTests();
}
