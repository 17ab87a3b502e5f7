/*
 * Tests that a menu item is a left-aligned text button sized to its label: as wide as the text
 * plus two pixels and KWMenuItem::HEIGHT tall. The text offset stays 0 even after the item is
 * widened.
 */
#include "gui/KWMenuItem.h"

#include <gtest/gtest.h>

#include "engine/SampleTheme.h"
#include "gui/KWFont.h"
#include "gui/KWLabel.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWMenuItem;

TEST(KWMenuItemTest, ALeftAlignedTextButtonSizedToItsText) {
    ASSERT_TRUE(testsupport::startDisplay());
    testsupport::InSampleRoot theme;
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    KWMenuItem item("Open the door");
    int32_t textWidth = zun::gui::KWFont::DEFAULT()->getWidth("Open the door");
    // The width is the default font's text width plus 2.
    EXPECT_EQ(item.getWidth(), textWidth + 2);
    EXPECT_EQ(item.getHeight(), KWMenuItem::HEIGHT);
    EXPECT_EQ(item.getText(), "Open the door");
    EXPECT_EQ(item.getXOffset(std::string("Open the door")), 0) << "left-aligned";
    item.setSize(100, 16);
    // The item is now wider than its text, and the offset is still 0, which shows the text is
    // left-aligned rather than centred.
    EXPECT_EQ(item.getXOffset(std::string("Open the door")), 0);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO);
}

}  // namespace
