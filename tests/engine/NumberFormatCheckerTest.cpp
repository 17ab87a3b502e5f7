/*
 * Checks the shared number checker. Texts made only of decimal digits, in any script, are valid,
 * and the empty text counts as valid too. fixInput returns a valid text unchanged. From any other
 * text it drops every non-digit, invalid bytes included, and keeps the digits in their order.
 */
#include "gui/format/NumberFormatChecker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zun::gui::format::NumberFormatChecker;

TEST(NumberFormatCheckerTest, OnlyDecimalDigitsOfAnyScriptAreValid) {
    const NumberFormatChecker& checker = *NumberFormatChecker::getInstance();
    // getInstance returns the same object on each call, so the reference taken above must match
    // the pointer the next call hands out.
    EXPECT_EQ(&checker, NumberFormatChecker::getInstance().get());
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c : {Case{"", true}, Case{"0123456789", true}, Case{"12a3", false}, Case{"-1", false},
                          Case{" 1", false}, Case{"1.5", false},
                          Case{"\u0661\u0662\u0663", true},  // Arabic-Indic digits
                          Case{"\uFF11\uFF12", true},        // fullwidth digits
                          Case{"\U0001D7CE\U0001D7FF", true},  // mathematical digits, first and last
                          Case{"\u00BD", false},             // a fraction is no decimal digit
                          Case{"\u00B2", false},             // nor a superscript
                          Case{"\u0669\u066A", false},       // the digit nine, then the Arabic percent sign
                          Case{"4\xFF", false}}) {           // an invalid byte
        // Streaming the text into the message names the failing case, since all cases run inside
        // one test.
        EXPECT_EQ(checker.isValid(c.text), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(checker.fixInput(c.text), c.text) << "a valid text stays as it is";
        }
    }
}

TEST(NumberFormatCheckerTest, FixInputKeepsTheDigitsInTheirOrder) {
    const NumberFormatChecker& checker = *NumberFormatChecker::getInstance();
    EXPECT_EQ(checker.fixInput("12a3"), "123");
    EXPECT_EQ(checker.fixInput("a-b c"), "");
    // Only the Arabic-Indic digit and the 4 survive. The superscript two is dropped like the
    // letters.
    EXPECT_EQ(checker.fixInput("x\u0663y4\u00B2"), "\u06634");
    EXPECT_EQ(checker.fixInput("1\xFF\xC3" "2"), "12") << "invalid bytes are dropped";
}

}  // namespace
