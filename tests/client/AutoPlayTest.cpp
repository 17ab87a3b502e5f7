// The input steps of the demo and the process tests, as they are read.
#include "client/AutoPlay.h"

#include <gtest/gtest.h>

#include "gui/event/KWKeyEvent.h"

using quilmar::client::AutoPlay;

TEST(AutoPlayTest, StepsAreReadOrTheWholeListIsRefused) {
    auto steps = AutoPlay::parse("wait:5,key:ENTER,type:hi bob!,click:login,click:60:664");
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 5u);
    EXPECT_EQ((*steps)[1].kind, AutoPlay::Step::KEY);
    EXPECT_EQ((*steps)[1].number, zun::gui::event::KWKeyEvent::KW_ENTER);
    EXPECT_EQ((*steps)[2].kind, AutoPlay::Step::TYPE);
    EXPECT_EQ((*steps)[2].target, "hi bob!");
    EXPECT_EQ((*steps)[3].kind, AutoPlay::Step::CLICK);
    EXPECT_EQ((*steps)[4].kind, AutoPlay::Step::POINT);
    EXPECT_EQ((*steps)[4].number, 60);
    EXPECT_EQ((*steps)[4].y, 664);

    for (const char* bad : {"type:", "type:gr\xC3\xBC\xC3\x9F", "click:60", "click:-1:5", "click:5:70000", "click:a:b",
                            "click:1:2:3", "key:TAB", "wait:-1"})
        EXPECT_FALSE(AutoPlay::parse(std::string("wait:1,") + bad)) << bad;
}
