/*
 * Tests a single-line text field. Typed characters are appended as UTF-8 and Backspace removes one
 * code point. Enter runs the format checker, gives up the focus and fires one action, and losing
 * the focus fires the action when that is switched on. Painting draws the text, or one star per
 * character in password mode, inside the border's spacers, and the cursor is drawn after the drawn
 * text. The local Field subclass only exposes the protected echo(). mount() puts the field and a
 * probe beside it on a root over a screen buffer, so mouse presses move the focus between them.
 */
#include "gui/KWTextInputField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/SampleTheme.h"
#include "engine/ToolkitSupport.h"
#include "engine/WidgetProbes.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWPointer.h"
#include "gui/border/KWBorderFactory.h"
#include "gui/event/KWEvent.h"
#include "gui/event/KWKeyEvent.h"
#include "gui/format/NumberFormatChecker.h"
#include "kestavel/ScreenBuffer.h"
#include "support/SDLSupport.h"
#include "tools/Logger.h"

namespace {

using zun::gui::KWComponent;
using zun::gui::KWContainer;
using zun::gui::KWFont;
using zun::gui::KWPointer;
using zun::gui::KWTextInputField;
using zun::gui::event::KWEvent;
using zun::gui::event::KWKeyEvent;
using zun::gui::format::NumberFormatChecker;
using zun::kestavel::ScreenBuffer;

// The field with what it draws in view.
class Field : public KWTextInputField {
public:
    using KWTextInputField::echo;
    using KWTextInputField::KWTextInputField;
};

class KWTextInputFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Widgets need the toolkit; the assert stops the test before any is created if it cannot
        // start.
        ASSERT_TRUE(testsupport::startToolkit());
        // A fresh field per test keeps text, checker, password and focus settings from carrying
        // over.
        field = std::make_shared<Field>();
        field->addActionListener(&recorder);
    }
    void TearDown() override {
        // Root and field are released before the toolkit ends, so no widget outlives it.
        root.reset();
        field.reset();
        testsupport::endToolkit();
    }

    void type(const std::vector<std::pair<int32_t, uint16_t>>& keys) {
        // Each pair is a key code and its UTF-16 character, given straight to the field without
        // focus routing.
        for (auto [code, ch] : keys) field->keyPressed(code, ch);
    }
    // A root on a screen buffer with the field at (10, 20) and another component beside it.
    void mount() {
        screen = std::make_unique<ScreenBuffer>(200, 100, 32);
        root = std::make_unique<KWContainer>(screen.get());
        root->setBorder(nullptr);
        // The field covers x 10 to 90 and y 20 to 40, so a press at (15, 25) hits it.
        field->setBounds(10, 20, 80, 20);
        root->add(field);
        other = std::make_shared<widgetprobes::Probe>();
        // The probe covers x 120 to 160, so a press at (130, 25) hits it and takes the focus.
        other->setBounds(120, 20, 40, 16);
        root->add(other);
    }
    void pressAt(int32_t x, int32_t y) {
        root->processMouseEvent(KWEvent::MOUSE_PRESSED, x, y, KWEvent::LEFT_BUTTON_MASK);
        root->processMouseEvent(KWEvent::MOUSE_RELEASED, x, y, KWEvent::LEFT_BUTTON_MASK);
    }

    testsupport::InSampleRoot theme;
    std::vector<std::string> journal;
    widgetprobes::Recorder recorder{"field", journal};
    std::shared_ptr<Field> field;
    std::shared_ptr<widgetprobes::Probe> other;
    std::unique_ptr<ScreenBuffer> screen;
    std::unique_ptr<KWContainer> root;
};

TEST_F(KWTextInputFieldTest, TypedCharactersAreAppendedAndKeysWithoutOneAddNothing) {
    EXPECT_EQ(field->getText(), "");
    EXPECT_TRUE(field->hasCursor());
    EXPECT_EQ(field->getCursorDelay(), 500);
    // The text is built from the characters, not the codes: code 101 paired with U+20AC appends
    // the euro sign, and the three keys become one-, two- and three-byte UTF-8.
    type({{KWKeyEvent::KW_A, 'a'}, {233, 0xE9}, {101, 0x20AC}});
    EXPECT_EQ(field->getText(), "a\u00E9\u20AC");
    EXPECT_TRUE(field->isRepaintRequired());

    field->repaintDone();
    // Whitespace keys other than Enter and Backspace, which have their own actions, are sent with
    // a character, yet the text is expected to stay as it was.
    for (int32_t code : KWKeyEvent::WHITESPACES) {
        if (code == KWKeyEvent::KW_ENTER || code == KWKeyEvent::KW_BACKSPACE) continue;
        field->keyPressed(code, static_cast<uint16_t>(code < 128 ? code : 'x'));
    }
    for (int32_t f = KWKeyEvent::KW_F1; f <= KWKeyEvent::KW_F12; ++f) field->keyPressed(f, 0);
    field->keyPressed(300, 0);       // Num Lock
    // A lone high surrogate is not a whole character and is not appended.
    field->keyPressed(97, 0xD800);   // half of a surrogate pair
    EXPECT_EQ(field->getText(), "a\u00E9\u20AC") << "no key without a character changed the text";
    // No repaint is requested because nothing changed.
    EXPECT_FALSE(field->isRepaintRequired());

    // setText replaces the text, typing then appends, and typing never fires an action.
    field->setText("x");
    field->keyPressed(KWKeyEvent::KW_B, 'B');
    EXPECT_EQ(field->getText(), "xB");
    EXPECT_TRUE(journal.empty());
}

TEST_F(KWTextInputFieldTest, BackspaceRemovesTheLastCodePoint) {
    // The four code points take 1, 2, 3 and 4 UTF-8 bytes; each Backspace removes one whole code
    // point, and the last press on empty text leaves it empty.
    field->setText("a\u00E9\u20AC\U0001F600");
    for (const char* expected : {"a\u00E9\u20AC", "a\u00E9", "a", "", ""}) {
        field->repaintDone();
        field->keyPressed(KWKeyEvent::KW_BACKSPACE, 8);
        EXPECT_EQ(field->getText(), expected);
        EXPECT_TRUE(field->isRepaintRequired()) << "repainted even when there was nothing to remove";
    }
}

TEST_F(KWTextInputFieldTest, EnterFixesTheTextThenGivesUpTheFocusAndFiresOnce) {
    field->setFormatChecker(NumberFormatChecker::getInstance());
    field->getFocus();
    // The checker does not block typing, so the letter goes in: "12a3".
    type({{49, '1'}, {50, '2'}, {KWKeyEvent::KW_A, 'a'}, {51, '3'}});
    EXPECT_EQ(field->getText(), "12a3");
    // Firing on focus change is on by default, so Enter's release of the focus could fire a second
    // time; the check below expects only one action.
    ASSERT_TRUE(field->triggerActionEventOnFocusChange());
    field->repaintDone();
    // Enter makes the checker reduce "12a3" to "123", then releases the focus.
    field->keyPressed(KWKeyEvent::KW_ENTER, 13);
    EXPECT_EQ(field->getText(), "123");
    EXPECT_EQ(KWComponent::getFocusOwner(), nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"field action"}) << "released without a second firing";
    EXPECT_TRUE(field->isRepaintRequired());

    // U+0663, ARABIC-INDIC DIGIT THREE, followed by 4 passes the checker unchanged; Enter fires
    // again although the field no longer has the focus.
    field->setText("\u06634");
    field->keyPressed(KWKeyEvent::KW_ENTER, 13);
    EXPECT_EQ(field->getText(), "\u06634") << "a valid text is left as it is";
    EXPECT_EQ(journal.size(), 2u);

    // A field without a checker leaves any text unchanged on Enter.
    auto plain = std::make_shared<KWTextInputField>();
    plain->setText("any 7 thing");
    plain->keyPressed(KWKeyEvent::KW_ENTER, 13);
    EXPECT_EQ(plain->getText(), "any 7 thing");
}

TEST_F(KWTextInputFieldTest, LosingTheFocusFiresTheActionWhenAskedTo) {
    mount();
    // No component has the focus yet, so the root routes the key nowhere.
    root->processKeyEvent(KWEvent::KEY_PRESSED, KWKeyEvent::KW_A, 'a');
    EXPECT_EQ(field->getText(), "") << "keys reach the field only while it has the focus";
    pressAt(15, 25);
    EXPECT_EQ(KWComponent::getFocusOwner(), field.get());
    root->processKeyEvent(KWEvent::KEY_PRESSED, KWKeyEvent::KW_A, 'a');
    EXPECT_EQ(field->getText(), "a");
    // Pressing the focus owner again keeps the focus and fires nothing.
    pressAt(15, 25);
    EXPECT_TRUE(journal.empty()) << "a press on the focus owner keeps it";
    field->repaintDone();
    // Focus moves to the probe; the field fires its action and asks for a repaint.
    pressAt(130, 25);
    EXPECT_EQ(KWComponent::getFocusOwner(), other.get());
    EXPECT_EQ(journal, std::vector<std::string>{"field action"});
    EXPECT_TRUE(field->isRepaintRequired()) << "its cursor is erased";

    // With firing off, a full round trip of the focus adds no entry.
    field->setTriggerActionEventOnFocusChange(false);
    EXPECT_FALSE(field->triggerActionEventOnFocusChange());
    pressAt(15, 25);
    pressAt(130, 25);
    EXPECT_EQ(journal.size(), 1u);

    field->setTriggerActionEventOnFocusChange(true);
    // Moving the focus by getFocus fires nothing, but setFocusOwner on the field's loss fires
    // once.
    field->getFocus();
    other->getFocus();
    EXPECT_EQ(journal.size(), 1u) << "getFocus never notifies";
    field->getFocus();
    KWComponent::setFocusOwner(other.get());
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(KWTextInputFieldTest, ThePaintDrawsTheTextOrOneStarPerCharacterInsideTheSpacers) {
    mount();
    field->setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF00FF00u, 0, 3, 2, 0, 0));
    field->setBgColor(0xFF102030u);
    field->setFgColor(0xFFFFFF00u);
    const KWFont& font = *field->getFont();
    struct Case {
        bool password;
        const char* text;
        std::string drawn;
    };
    for (const Case& c : {Case{false, "Ab\u00E9", "Ab\u00E9"}, Case{true, "Ab\u00E9\u20AC", "****"},
                          Case{true, "", ""}}) {
        SCOPED_TRACE(c.text);
        field->setPassword(c.password);
        EXPECT_EQ(field->isPassword(), c.password);
        field->setText(c.text);
        EXPECT_EQ(field->echo(), c.drawn);
        testsupport::fillWords(*screen, 0xFF000000u);
        field->repaint();
        field->paint(*screen);

        // The expected picture has only the background over the field's rectangle and the echo at
        // (10 + 3, 20 + 2 + 1), so the whole buffer must match it word for word.
        ScreenBuffer expected(200, 100, 32);
        testsupport::fillWords(expected, 0xFF000000u);
        // The clip is the field's rectangle given as left, top, right and bottom: 10, 20, 90, 40.
        expected.setClipRect(10, 20, 90, 40);
        expected.fillRect(10, 20, 80, 20, 0xFF102030u);
        expected.drawString(font, c.drawn, 10 + 3, 20 + 2 + 1, 0xFFFFFF00u);
        ASSERT_EQ(testsupport::allWords(*screen), testsupport::allWords(expected));
        size_t inked = 0;
        // Ink is any pixel that is neither screen black nor field background.
        for (uint32_t word : testsupport::allWords(*screen)) inked += word != 0xFF000000u && word != 0xFF102030u;
        EXPECT_EQ(inked > 0, !c.drawn.empty()) << "the text shows";
    }

    // The field is still in password mode from the last case, so 300 characters echo as the
    // 256-star cap.
    field->setText(std::string(300, 'x'));
    EXPECT_EQ(field->echo(), KWTextInputField::PASS_ECHOES()) << "at most 256 stars";
    EXPECT_EQ(KWTextInputField::PASS_ECHOES(), std::string(256, '*'));
}

TEST_F(KWTextInputFieldTest, TheCursorStandsAfterTheDrawnTextAndStaysInsideTheField) {
    mount();
    field->setBorder(zun::gui::border::KWBorderFactory::createLineBorder(0xFF00FF00u, 0, 3, 2, 0, 0));
    field->setFgColor(0xFFFFFF00u);
    const KWFont& font = *field->getFont();
    for (bool password : {false, true}) {
        SCOPED_TRACE(password);
        field->setPassword(password);
        field->setText("ab");
        testsupport::fillWords(*screen, 0xFF000000u);
        // The clip is reset first so the checks after drawCursor show whether it restores the full
        // plane.
        screen->resetClipRect();
        field->drawCursor(*screen);
        // The cursor column is the field's left edge, plus the 3-pixel spacer, plus the drawn
        // text's width ("**" in password mode).
        int32_t x = 10 + 3 + font.getWidth(password ? "**" : "ab");
        for (int32_t y = 0; y < 100; ++y) {
            // The cursor runs down from y = 22 (top 20 plus the 2-pixel spacer) for one line
            // height; every other row in that column stays black.
            bool onCursor = y >= 22 && y < 22 + font.getLineHeight();
            ASSERT_EQ(testsupport::wordAt(*screen, x, y) == 0xFFFFFF00u, onCursor) << y;
        }
        EXPECT_EQ(screen->clipLeft, 0) << "the plane's clip is given back";
        EXPECT_EQ(screen->clipRight, 200);
        EXPECT_EQ(screen->clipBottom, 100);
    }

    // A text past the field's end: the cursor would stand beside the field.
    field->setPassword(false);
    // 25 "W" characters put the cursor column past the field's right edge at 90; the field's clip
    // keeps it off the screen, so every word stays black.
    field->setText("WWWWWWWWWWWWWWWWWWWWWWWWW");
    ASSERT_GT(10 + 3 + font.getWidth(field->getText()), 90);
    testsupport::fillWords(*screen, 0xFF000000u);
    field->drawCursor(*screen);
    for (uint32_t word : testsupport::allWords(*screen)) ASSERT_EQ(word, 0xFF000000u);
}

}  // namespace
