// The line store of a chat page: words, the line limit, the window of painted
// lines, scrolling and word-wrapped painting.
#include "client/chat/ChatPanelOutput.h"

#include <gtest/gtest.h>

#include "client/ChatFixture.h"
#include "client/chat/ChatPanel.h"
#include "client/chat/DefaultChannel.h"
#include "gui/KWFont.h"
#include "gui/KWScrollBar.h"
#include "kestavel/ScreenBuffer.h"

namespace {

using quilmar::client::chat::ChatPanelOutput;
using Words = ChatPanelOutput::Words;

// The fixture supplies the default tab with its page and scroll bar, which the view and limit
// tests read.
class ChatPanelOutputTest : public chattest::ChatFixture {};

// Leading, trailing and repeated space, tab, newline, carriage return and form feed all split or
// vanish, and an empty or all-blank line gives no words.
TEST_F(ChatPanelOutputTest, LinesAreSplitIntoWordsAtWhiteSpace) {
    const struct {
        const char* line;
        Words words;
    } cases[] = {{"anna:> a  b\tc\nd\r\fe", {"anna:>", "a", "b", "c", "d", "e"}},
                 {"  lead and trail  ", {"lead", "and", "trail"}},
                 {"", {}},
                 {" \t ", {}},
                 {"Grüße,\xC2\xA0nbsp", {"Grüße,\xC2\xA0nbsp"}}};
    for (const auto& c : cases) EXPECT_EQ(ChatPanelOutput::splitWords(c.line), c.words) << c.line;
}

// Six lines fit the page: the first shown line and the scroll bar maximum stay 0 through six
// lines, and each further line moves both by one.
TEST_F(ChatPanelOutputTest, ThePageKeepsTheNewestLinesUpToTheLimitInView) {
    ASSERT_EQ(ChatPanelOutput::DEFAULT_MAX_LINES(), 1024);
    auto tab = bar().getDefaultChannel();
    auto page = tab->getChatPanel();
    auto output = page->getOutput();
    for (int i = 1; i <= 6; ++i) tab->append("x", std::to_string(i));
    EXPECT_EQ(output->getFirstLine(), 0);
    EXPECT_EQ(page->getScrollBar()->getMax(), 0);
    tab->append("x", "7");
    EXPECT_EQ(output->getFirstLine(), 1);
    EXPECT_EQ(page->getScrollBar()->getValue(), 1);

    // After 1025 lines the store holds the limit of 1024 with the oldest dropped, so the first
    // shown line is 1024 - 6 = 1018, which is also the scroll bar's max and value.
    for (int i = 8; i <= 1025; ++i) tab->append("x", std::to_string(i));
    EXPECT_EQ(output->getSize(), 1024);
    EXPECT_EQ(output->getLine(0), (Words{"x:>", "2"})) << "the 1025th line dropped the first";
    EXPECT_EQ(output->getLine(1023), (Words{"x:>", "1025"}));
    EXPECT_EQ(output->getFirstLine(), 1018);
    EXPECT_EQ(page->getScrollBar()->getMax(), 1018);
    EXPECT_EQ(page->getScrollBar()->getValue(), 1018);

    // Scrolled back by the wheel, a new line brings the view to the end again.
    page->mouseWheelMoved(page.get(), -1);
    page->mouseWheelMoved(page.get(), -1);
    // Two wheel steps back move the first line from 1018 to 1016, one line per step.
    EXPECT_EQ(output->getFirstLine(), 1016);
    tab->append("x", "1026");
    EXPECT_EQ(output->getFirstLine(), 1018);
}

// A limit of zero or below is raised to one, so each append replaces the only line.
TEST_F(ChatPanelOutputTest, ALimitBelowOneKeepsTheNewestLine) {
    for (int limit : {0, -3}) {
        ChatPanelOutput output(limit);
        EXPECT_EQ(output.getMaxLines(), 1);
        output.append("a");
        output.append("b c");
        EXPECT_EQ(output.getSize(), 1);
        EXPECT_EQ(output.getLine(0), (Words{"b", "c"}));
    }
    // A negative first line is clamped to 0, and a repaint is flagged only when the first line
    // actually changes.
    ChatPanelOutput output(4);
    output.setFirstLine(-2);
    EXPECT_EQ(output.getFirstLine(), 0);
    output.repaintDone();
    output.setFirstLine(0);
    EXPECT_FALSE(output.isRepaintRequired()) << "an unchanged line does nothing";
    output.setFirstLine(2);
    EXPECT_TRUE(output.isRepaintRequired());
}

TEST_F(ChatPanelOutputTest, PaintWrapsWordsAtTheRightEdgeAndGivesAnEmptyLineARow) {
    zun::kestavel::ScreenBuffer screen(200, 80, 32);
    zun::gui::KWContainer root(&screen);
    root.setBgColor(0xFF000000u);
    root.setBorder(nullptr);
    const zun::gui::KWFont& font = *zun::gui::KWFont::DEFAULT();
    // The row step h is the font's line height plus one, so 3 * h + 2 fits three rows.
    const int32_t x0 = 10, y0 = 6, h = font.getLineHeight() + 1, blank = font.getWidth(std::string_view(" "));
    // The width is "alpha beta" plus 4 pixels, so "gamma" cannot join the first row and wraps to
    // the second.
    const int32_t w = font.getWidth(std::string_view("alpha beta")) + 4;
    auto output = std::make_shared<ChatPanelOutput>(8);
    output->setBgColor(0xFF203040u);
    output->setFgColor(0xFFFFFFFFu);
    output->setBorder(nullptr);
    output->setBounds(x0, y0, w, 3 * h + 2);
    root.add(output);
    output->append("old");
    output->append("alpha beta gamma");
    output->append("");
    output->append("tail");
    output->setFirstLine(1);
    testsupport::fillWords(screen, 0xFF000000u);
    root.paint(screen);

    zun::kestavel::ScreenBuffer expected(200, 80, 32);
    testsupport::fillWords(expected, 0xFF000000u);
    // The expected picture is clipped to the output's own area, so at most the top of "tail" can
    // appear below the third row.
    expected.setClipRect(x0, y0, x0 + w, y0 + 3 * h + 2);
    expected.fillRect(x0, y0, w, 3 * h + 2, 0xFF203040u);
    expected.drawString(font, "alpha", x0, y0, 0xFFFFFFFFu);
    expected.drawString(font, "beta", x0 + font.getWidth(std::string_view("alpha")) + blank, y0, 0xFFFFFFFFu);
    expected.drawString(font, "gamma", x0, y0 + h, 0xFFFFFFFFu);
    // The empty line takes the third row; "tail" falls below the output.
    expected.drawString(font, "tail", x0, y0 + 3 * h, 0xFFFFFFFFu);
    size_t inked = 0;
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const uint32_t word = testsupport::wordAt(screen, x, y);
            ASSERT_EQ(word, testsupport::wordAt(expected, x, y)) << x << "," << y;
            // Counts pixels that are neither the root's black nor the output's background, proving
            // that text was drawn and that the two pictures are not both empty.
            inked += word != 0xFF000000u && word != (0xFF203040u | (word & 0xFF000000u));
        }
    EXPECT_GT(inked, 0u);
}

}  // namespace
