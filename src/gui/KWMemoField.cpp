/*
 * Keeps its text as a list of words split at whitespace and lays them out the same way twice:
 * calcHeight counts lines to size the component, and paint draws the words on those lines. Both
 * walk the words with a pen from the left spacer, wrap when a word would pass the right spacer and
 * treat PURE_BREAK as a forced wrap, so the two loops must stay in step. Size and bounds changes
 * keep only the width and derive the height.
 */
#include "gui/KWMemoField.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "gui/KWFont.h"
#include "gui/border/KWBorder.h"
#include "kestavel/FrameBuffer.h"
#include "tools/Convert.h"

namespace zun::gui {

using zun::tools::Convert;

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct Spacers {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

Spacers spacersOf(const KWComponent::BorderPtr& border) {
    if (!border) return {};
    return {border->getLeftSpacer(), border->getTopSpacer(), border->getRightSpacer(), border->getBottomSpacer()};
}

}  // namespace

KWMemoField::KWMemoField() : KWMemoField(std::nullopt) {}

KWMemoField::KWMemoField(std::optional<std::string> newText) {
    // lineHeight must be set before setText, whose setSize call already counts lines; the extra
    // pixel separates lines.
    lineHeight = Convert::clampToInt(int64_t{getFont()->getLineHeight()} + 1);
    // The qualified call states that this class's split runs during construction.
    KWMemoField::setText(std::move(newText));
}

void KWMemoField::setText(std::optional<std::string> newText) {
    text.clear();
    if (!newText) return;
    const std::string& all = *newText;
    for (size_t pos = 0; pos < all.size();) {
        if (isSeparator(all[pos])) {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < all.size() && !isSeparator(all[end])) ++end;
        text.push_back(all.substr(pos, end - pos));
        pos = end;
    }
    // Resizing at the current width refits the height to the new words.
    setSize(width, height);
}

void KWMemoField::setFont(FontPtr newFont) {
    KWComponent::setFont(std::move(newFont));
    lineHeight = Convert::clampToInt(int64_t{getFont()->getLineHeight()} + 1);
}

void KWMemoField::setSize(int32_t w, int32_t /*h*/) { KWComponent::setSize(w, calcHeight(w)); }

void KWMemoField::setBounds(int32_t x, int32_t y, int32_t w, int32_t /*h*/) {
    KWComponent::setBounds(x, y, w, calcHeight(w));
}

int32_t KWMemoField::calcHeight(int32_t w) const {
    Spacers s = spacersOf(border);
    // No words still take one line's height.
    if (text.empty()) return Convert::clampToInt(s.top + lineHeight + s.bottom);
    const KWFont& font = *getFont();
    const int64_t space = font.getWidth(U' ');
    const int64_t right = int64_t{w} - s.right;
    int64_t pen = s.left;
    int64_t h = s.top;
    for (const std::string& word : text) {
        if (word == PURE_BREAK) {
            pen = s.left;
            h += lineHeight;
            continue;
        }
        int64_t wordWidth = font.getWidth(word);
        // With w = 100, no border, space 3 and three 40-pixel words, the pens are 0, 43 and 86;
        // the third would end at 126, so it wraps and the height is two lines.
        if (right < pen + wordWidth) {
            pen = s.left;
            h += lineHeight;
        }
        pen += space + wordWidth;
    }
    return Convert::clampToInt(h + lineHeight + s.bottom);
}

void KWMemoField::paint(FrameBuffer& fb) {
    KWComponent::paint(fb);
    // Clipping to the component keeps overlong words inside it.
    fb.setClipRect(*this);
    Spacers s = spacersOf(border);
    const KWFont& font = *getFont();
    const int64_t space = font.getWidth(U' ');
    const int64_t absX = getAbsX();
    const int64_t left = absX + s.left;
    const int64_t right = absX + width - s.right;
    int64_t pen = left;
    int64_t y = getAbsY() + s.top;
    for (const std::string& word : text) {
        if (word == PURE_BREAK) {
            pen = left;
            y += lineHeight;
            continue;
        }
        int64_t wordWidth = font.getWidth(word);
        if (right < pen + wordWidth) {
            pen = left;
            y += lineHeight;
        }
        fb.drawString(font, word, Convert::clampToInt(pen), Convert::clampToInt(y), getFgColor());
        pen += space + wordWidth;
    }
}

}  // namespace zun::gui
