#include "gui/KWTextInputField.h"

#include <algorithm>
#include <utility>

#include "gui/KWFont.h"
#include "gui/border/KWBorder.h"
#include "gui/event/KWActionListener.h"
#include "gui/event/KWKeyEvent.h"
#include "gui/format/FormatChecker.h"
#include "kestavel/FrameBuffer.h"
#include "tools/Utf8.h"

namespace zun::gui {

using event::KWKeyEvent;
using zun::tools::Utf8;

const std::string& KWTextInputField::PASS_ECHOES() {
    static const std::string stars(MAX_ECHO_CHARS, '*');
    return stars;
}

KWTextInputField::KWTextInputField() : KWTextInputField(nullptr) {}

KWTextInputField::KWTextInputField(std::shared_ptr<format::FormatChecker> formatChecker)
    : checker(std::move(formatChecker)) {
    addKeyListener(this);
}

std::string KWTextInputField::echo() const {
    if (!password) return text;
    size_t stars = std::min(Utf8::length(text), static_cast<size_t>(MAX_ECHO_CHARS));
    return PASS_ECHOES().substr(0, stars);
}

void KWTextInputField::paint(FrameBuffer& fb) {
    KWComponent::paint(fb);
    int32_t left = border ? border->getLeftSpacer() : 0;
    int32_t top = border ? border->getTopSpacer() : 0;
    fb.drawString(*getFont(), echo(), getAbsX() + left, getAbsY() + top + 1, getFgColor());
}

bool KWTextInputField::hasCursor() const { return true; }

void KWTextInputField::drawCursor(FrameBuffer& fb) {
    int32_t left = border ? border->getLeftSpacer() : 0;
    int32_t top = border ? border->getTopSpacer() : 0;
    FontPtr textFont = getFont();
    int32_t x = getAbsX() + left + textFont->getWidth(echo());
    // The screen buffer draws the cursor over the whole plane: a cursor past a
    // too long text must not be left on the panels beside the field.
    int32_t clipLeft = fb.clipLeft, clipTop = fb.clipTop, clipRight = fb.clipRight, clipBottom = fb.clipBottom;
    fb.setClipRect(*this);
    fb.drawVerticalLine(x, getAbsY() + top, textFont->getLineHeight(), getFgColor());
    fb.setClipRect(clipLeft, clipTop, clipRight, clipBottom);
}

void KWTextInputField::focusChanged() {
    if (triggerOnFocusChange) triggerActionEvent();
}

void KWTextInputField::setPassword(bool flag) { password = flag; }

void KWTextInputField::setFormatChecker(std::shared_ptr<format::FormatChecker> formatChecker) {
    checker = std::move(formatChecker);
}

void KWTextInputField::addActionListener(event::KWActionListener* listener) { actionListeners.push_back(listener); }

const std::string& KWTextInputField::getText() const { return text; }

void KWTextInputField::setText(const std::string& newText) { text = newText; }

bool KWTextInputField::triggerActionEventOnFocusChange() const { return triggerOnFocusChange; }

void KWTextInputField::setTriggerActionEventOnFocusChange(bool flag) { triggerOnFocusChange = flag; }

void KWTextInputField::triggerActionEvent() {
    // The length is read at every step: listeners may add to the list.
    for (size_t i = 0; i < actionListeners.size(); ++i) actionListeners[i]->actionPerformed(ae);
}

void KWTextInputField::keyPressed(int32_t keyCode, uint16_t ch) {
    if (keyCode == KWKeyEvent::KW_ENTER) {
        if (checker && !checker->isValid(text)) {
            text = checker->fixInput(text);
            repaint();
        }
        // Released without notification, so the action fires only once.
        setFocusOwner(nullptr, false);
        triggerActionEvent();
        repaint();
    } else if (keyCode == KWKeyEvent::KW_BACKSPACE) {
        size_t length = Utf8::length(text);
        if (length > 0) text.erase(Utf8::offsetOf(text, length - 1));
        repaint();
    } else if (KWKeyEvent::isDigit(keyCode)) {
        // Keys without a character (function keys and the like) report 0; a lone
        // surrogate half is no character either.
        if (ch == 0 || (ch >= 0xD800 && ch <= 0xDFFF)) return;
        Utf8::append(text, ch);
        repaint();
    }
}

}  // namespace zun::gui
