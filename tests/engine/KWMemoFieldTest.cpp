/*
 * Tests a memo field that splits its text into words on whitespace and wraps them to its width.
 * The field then sets its own height to the number of lines times the line height, plus the
 * border's top and bottom spacers, and ignores whatever height the caller asks for. The BREAK
 * token forces a new line. The paint check draws the same words by hand onto a second buffer and
 * compares the two buffers word for word. Each test resets the shared KWContainer state before and
 * after it runs.
 */
#include "gui/KWMemoField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/border/KWBorderFactory.h"
#include "kestavel/ScreenBuffer.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWContainer;
using zun::gui::KWFont;
using zun::gui::KWMemoField;
using zun::kestavel::ScreenBuffer;
using Words = std::vector<std::string>;

class KWMemoFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testsupport::startDisplay());
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        KWContainer::resetForTests();
    }
    void TearDown() override {
        KWContainer::resetForTests();
        zun::tools::Logger::setLogLevel(zun::tools::Logger::INFO);
    }

    const KWFont& font() const { return *KWFont::DEFAULT(); }
    int32_t width(const std::string& text) const { return font().getWidth(text); }
    int32_t space() const { return font().getWidth(U' '); }
    // A memo line is one pixel taller than the font's line height, and every expected height below
    // is built from this value.
    int32_t lh() const { return font().getLineHeight() + 1; }

    testsupport::InSampleRoot theme;
};

TEST_F(KWMemoFieldTest, SetTextSplitsIntoWordsAndFitsTheHeight) {
    KWMemoField empty;
    EXPECT_TRUE(empty.getWords().empty());
    // Without text the field keeps its initial height of 16 rather than one line.
    EXPECT_EQ(empty.getHeight(), 16) << "no text: nothing else happens";
    EXPECT_EQ(empty.getLineHeight(), lh());

    // Tabs, CR/LF, form feed and runs of spaces all separate words, and the trailing space adds no
    // empty word.
    KWMemoField memo("one\ttwo  three\r\nfour\ffive ");
    EXPECT_EQ(memo.getWords(), (Words{"one", "two", "three", "four", "five"}));
    memo.setSize(1000, 5);
    EXPECT_EQ(memo.getHeight(), lh()) << "one line, whatever height was asked for";
    memo.setBounds(2, 3, 1000, 500);
    EXPECT_EQ(memo.getHeight(), lh());
    EXPECT_EQ(memo.getX(), 2);

    // Clearing the text empties the word list, but the height is not recomputed until the next
    // size change.
    memo.setText(std::nullopt);
    EXPECT_TRUE(memo.getWords().empty());
    EXPECT_EQ(memo.getHeight(), lh()) << "dropping the text keeps the height";
    memo.setText("");
    EXPECT_EQ(memo.getHeight(), lh());
}

TEST_F(KWMemoFieldTest, HeightsCountWrappedAndBrokenLinesInsideTheSpacers) {
    // Two words on one line need the first word, a space and the second word.
    const int32_t fits = width("word") + space() + width("other");
    struct Case {
        const char* text;
        int32_t w;
        int32_t lines;
    };
    for (bool bordered : {false, true}) {
        SCOPED_TRACE(bordered);
        // With a border, the left and right spacers take width away from the text, and the top and
        // bottom spacers add height. Without a border all four spacers are zero, so both passes
        // share the same cases.
        int32_t l = bordered ? 4 : 0, t = bordered ? 2 : 0, r = bordered ? 3 : 0, b = bordered ? 5 : 0;
        KWMemoField memo;
        if (bordered) memo.setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF000000u, 1, l, t, r, b));
        // "word<BR>other" has no spaces, so it stays one word. "<BR>" on its own gives two lines,
        // and each further BREAK adds another. A single word wider than 10 pixels is counted as
        // two lines.
        for (const Case& c : {Case{"word other", fits, 1}, Case{"word other", fits - 1, 2},
                              Case{"word <BR> other", 1000, 2}, Case{"word<BR>other", 1000, 1},
                              Case{"<BR>", 1000, 2}, Case{"word <BR> <BR> other", 1000, 3},
                              Case{"Supercalifragilistic", 10, 2}}) {
            SCOPED_TRACE(c.text);
            memo.setText(c.text);
            // The requested height of 1 is ignored; only the width decides the layout. calcHeight
            // with the same width must agree with the height that setSize produced.
            memo.setSize(l + c.w + r, 1);
            EXPECT_EQ(memo.getHeight(), t + c.lines * lh() + b);
            EXPECT_EQ(memo.calcHeight(l + c.w + r), memo.getHeight());
        }
        memo.setText(std::nullopt);
        // Even with no words, calcHeight counts one line inside the spacers.
        EXPECT_EQ(memo.calcHeight(50), t + lh() + b) << "no words: one line";
    }
    // BREAK carries a space on each side, so it is split out as its own word.
    EXPECT_EQ(std::string("word") + KWMemoField::BREAK + "other", "word <BR> other");
}

TEST_F(KWMemoFieldTest, ANewFontChangesTheLineHeightAtTheNextSize) {
    KWMemoField memo("a b");
    memo.setSize(200, 0);
    ASSERT_EQ(memo.getHeight(), lh());
    auto small = KWFont::getInstance("Arial", 6);
    memo.setFont(small);
    EXPECT_EQ(memo.getLineHeight(), small->getLineHeight() + 1);
    // setFont changes the line height at once but leaves the current height until setSize runs the
    // layout again.
    EXPECT_EQ(memo.getHeight(), lh()) << "not yet";
    memo.setSize(200, 0);
    EXPECT_EQ(memo.getHeight(), small->getLineHeight() + 1);
}

TEST_F(KWMemoFieldTest, APaintDrawsTheWordsWhereTheHeightCountsThem) {
    ScreenBuffer screen(200, 100, 32);
    KWContainer root(&screen);
    root.setBorder(nullptr);
    auto memo = std::make_shared<KWMemoField>();
    memo->setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF000000u, 0, 4, 2, 3, 0));
    memo->setBgColor(0xFF102030u);
    memo->setFgColor(0xFFFFFF00u);
    // The width fits exactly "Hello brave" between the 4 and 3 pixel spacers, so "new" wraps to
    // line two and BREAK pushes "world" to line three. That makes 2 + 3 * lh() with a zero bottom
    // spacer.
    const int32_t w = 4 + width("Hello") + space() + width("brave") + 3;
    memo->setText("Hello brave new" + std::string(KWMemoField::BREAK) + "world");
    memo->setBounds(10, 20, w, 0);
    ASSERT_EQ(memo->getHeight(), 2 + 3 * lh());
    root.add(memo);
    testsupport::fillWords(screen, 0xFF000000u);
    memo->paint(screen);

    ScreenBuffer expected(200, 100, 32);
    testsupport::fillWords(expected, 0xFF000000u);
    // The expected picture is clipped to the memo's bounds, as the memo's own paint would be.
    expected.setClipRect(10, 20, 10 + w, 20 + memo->getHeight());
    expected.fillRect(10, 20, w, memo->getHeight(), 0xFF102030u);
    const int32_t x = 10 + 4, y = 20 + 2;
    expected.drawString(font(), "Hello", x, y, 0xFFFFFF00u);
    expected.drawString(font(), "brave", x + width("Hello") + space(), y, 0xFFFFFF00u);
    expected.drawString(font(), "new", x, y + lh(), 0xFFFFFF00u);
    expected.drawString(font(), "world", x, y + 2 * lh(), 0xFFFFFF00u);
    ASSERT_EQ(testsupport::allWords(screen), testsupport::allWords(expected));
    size_t inked = 0;
    // Counting pixels that are neither black nor the memo background shows the text really drew
    // ink, so the equality above is not met by two blank pictures.
    for (uint32_t word : testsupport::allWords(screen)) inked += word != 0xFF000000u && word != 0xFF102030u;
    EXPECT_GT(inked, 0u);
}

}  // namespace
