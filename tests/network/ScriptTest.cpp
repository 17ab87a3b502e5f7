// The test server's script reader: what each step line sends, and mistakes
// reported with their line.
#include "Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Bytes.h"

using quilmar::testserver::Script;
using quilmar::testserver::ScriptError;
using quilmar::testserver::Step;
using testsupport::bytes;

namespace {

// One script uses every step keyword, but only the steps whose parsed fields matter are checked;
// sleep, expect, reset and close only count toward the total.
TEST(ScriptTest, StepsAndTheBytesTheySend) {
    auto steps = Script::parse(
        "# a comment\n"
        "login -2 7\n"
        "send SEND_TEXT_L \"a\\\"b\\x41\" # after\n"
        "send SET_PARTICLE_SSSII1 -1 0x10 0 -0x2 [3,-4]\n"
        "send SET_NAME_JLZZ 1 \"\" true 0\n"
        "raw 80 54\n"
        "split 3 25\nsleep 10\nexpect GOTO_POS_LSSSI\nreset\nclose\nserve\ntrickle 500\nflood 4096 5 2000\n");
    // Fifteen lines give fourteen steps: the comment line gives none, and login gives two, an
    // expect for LOGIN_LLL followed by a step that carries its own bytes.
    ASSERT_EQ(steps.size(), 14u);
    EXPECT_EQ(steps[0].kind, Step::EXPECT);
    EXPECT_EQ(steps[0].name, "LOGIN_LLL");
    // The two login numbers go out as one byte and then eight: -2 becomes FE, and 7 fills a
    // big-endian 64-bit field.
    EXPECT_EQ(steps[1].bytes, bytes({0x80, 0x00, 0xFE, 0, 0, 0, 0, 0, 0, 0, 7}));
    // Text goes as a two-byte length, here 4, and then the bytes, with \" and \x41 already
    // unescaped to '"' and 'A'; the trailing # comment adds nothing.
    EXPECT_EQ(steps[2].bytes, bytes({0x80, 0x3D, 0, 4, 'a', '"', 'b', 'A'}));
    // Shorts take two bytes and ints take four, both big-endian two's complement, and hex with a
    // sign is accepted; the bracketed array is prefixed by its two-byte count, 2.
    EXPECT_EQ(steps[3].bytes, bytes({0x80, 0x0F, 0xFF, 0xFF, 0, 0x10, 0, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 2, 0, 0, 0, 3,
                                     0xFF, 0xFF, 0xFF, 0xFC}));
    // Empty text is only its zero length, and true and 0 fill one byte each.
    EXPECT_EQ(steps[4].bytes, bytes({0x80, 0x39, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}));
    // raw sends the hex bytes as written, with no length added.
    EXPECT_EQ(steps[5].bytes, bytes({0x80, 0x54}));
    EXPECT_EQ(steps[6].kind, Step::SPLIT);
    EXPECT_EQ(steps[6].number, 3);
    EXPECT_EQ(steps[6].pause, 25);
    EXPECT_EQ(steps[11].kind, Step::SERVE);
    EXPECT_EQ(steps[12].kind, Step::TRICKLE);
    EXPECT_EQ(steps[12].pause, 500);
    EXPECT_EQ(steps[13].kind, Step::FLOOD);
    EXPECT_EQ(steps[13].number, 4096);
    EXPECT_EQ(steps[13].pause, 5);
    EXPECT_EQ(steps[13].duration, 2000);
}

TEST(ScriptTest, OnStepKeepsTheRequestPatternAndTheAnswer) {
    // The whole pattern, with its argument list and the * kept, becomes the step's name verbatim.
    auto steps = Script::parse("on REQUEST_PRICE_LJJI(700,*,3) send SET_PRICE_I 30\n");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].kind, Step::REPLY);
    EXPECT_EQ(steps[0].name, "REQUEST_PRICE_LJJI(700,*,3)");
    EXPECT_EQ(steps[0].bytes, bytes({0x80, 0x2F, 0, 0, 0, 30}));
    // on leaves once false, and the once keyword sets it.
    EXPECT_FALSE(steps[0].once);
    EXPECT_TRUE(Script::parse("once REQUEST_QUEST_UPDATE_L send ADD_QUEST_SZ 1 true\n")[0].once);
}

TEST(ScriptTest, MistakesNameTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"send NO_SUCH_EVENT", "line 1: no such event: NO_SUCH_EVENT"},
        {"\nsend SET_MANA_I", "line 2: SET_MANA_I takes 1 values"},
        {"send SET_MANA_I x1", "line 1: not an integer: x1"},
        {"send SEND_TEXT_L \"open", "line 1: unterminated text"},
        {"expect SET_MANA_I", "line 1: no such request: SET_MANA_I"},
        {"raw 1FF", "line 1: not a byte: 1FF"},
        {"dance", "line 1: unknown step: dance"},
        {"on SET_MANA_I send SET_MANA_I 1", "line 1: no such request: SET_MANA_I"},
        {"on CANCEL_TRADE_L expect CANCEL_TRADE_L", "line 1: on takes a request and a send step"},
        {"on CANCEL_TRADE_L send SET_MANA_I", "line 1: SET_MANA_I takes 1 values"},
    };
    for (const auto& [text, message] : cases) {
        try {
            Script::parse(text);
            // This is reached only when parse accepts a bad script, and the script text identifies
            // the case.
            ADD_FAILURE() << text;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
