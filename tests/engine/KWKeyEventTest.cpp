/*
 * Checks that the key event's constants hold SDL key symbol values, that an unknown virtual code
 * is logged and becomes the space key, and which codes isDigit accepts.
 */
#include "gui/event/KWKeyEvent.h"

#include <gtest/gtest.h>

#include "support/Capture.h"

namespace {

using zun::gui::event::KWKeyEvent;

TEST(KWKeyEventTest, ConstantsAreSDLKeySymbols) {
    struct Case {
        int32_t constant;
        int32_t expected;
    };
    const Case cases[] = {
        {KWKeyEvent::KW_BACKSPACE, 8}, {KWKeyEvent::KW_DELETE, 127},  {KWKeyEvent::KW_ESCAPE, 27},
        {KWKeyEvent::KW_ENTER, 13},    {KWKeyEvent::KW_LEFT, 276},    {KWKeyEvent::KW_RIGHT, 275},
        {KWKeyEvent::KW_UP, 273},      {KWKeyEvent::KW_DOWN, 274},    {KWKeyEvent::KW_TAB, 9},
        {KWKeyEvent::KW_LSHIFT, 304},  {KWKeyEvent::KW_RSHIFT, 303},  {KWKeyEvent::KW_ALT, 308},
        {KWKeyEvent::KW_ALT_GRAPH, 307}, {KWKeyEvent::KW_LCTRL, 306}, {KWKeyEvent::KW_RCTRL, 305},
        {KWKeyEvent::KW_F1, 282},      {KWKeyEvent::KW_F11, 292},     {KWKeyEvent::KW_F12, 293},
        {KWKeyEvent::KW_A, 97},        {KWKeyEvent::KW_B, 98},        {KWKeyEvent::KW_C, 99},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.constant);
}

TEST(KWKeyEventTest, UnknownVirtualCodeIsLoggedAndBecomesTheSpaceKey) {
    testsupport::LogCapture log;
    // 1234 has no mapping, so an error is logged and 32, the space key, is returned.
    EXPECT_EQ(32, KWKeyEvent::getSDLKeyCode(1234));
    EXPECT_TRUE(log.contains("ERROR: zun::gui::event::KWKeyEvent::getSDLKeyCode() failed: Unknown keyCode 1234"));
    // Virtual code 10 maps to 13, the value of KW_ENTER.
    EXPECT_EQ(13, KWKeyEvent::getKeyCode(10));
}

TEST(KWKeyEventTest, IsDigitMeansNotAWhitespaceKey) {
    // isDigit rejects each of the 15 WHITESPACES codes. It accepts the letter, space and F1 codes
    // tried, so none of those three is in that list.
    EXPECT_EQ(15u, KWKeyEvent::WHITESPACES.size());
    for (int32_t code : KWKeyEvent::WHITESPACES) EXPECT_FALSE(KWKeyEvent::isDigit(code)) << code;
    EXPECT_TRUE(KWKeyEvent::isDigit('a'));
    EXPECT_TRUE(KWKeyEvent::isDigit(' '));
    EXPECT_TRUE(KWKeyEvent::isDigit(KWKeyEvent::KW_F1));
}

}  // namespace
