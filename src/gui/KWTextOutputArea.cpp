/*
 * Keeps a scrolling log as a list of word lines. append adds the raw text to the running text,
 * lays it out at the current width and colour, and then sets the scroll bar's range to lines minus
 * visible lines; with autoscroll it also jumps to the end. The bar uses one scroller image shared
 * by every area. Each bar move comes back through actionPerformed as a repaint, and the mouse
 * wheel adds to the bar's value. paint draws maxVisibleLines lines starting at the bar's value.
 * Every resize goes through placeScrollBar, which returns the view to the top.
 */
#include "gui/KWTextOutputArea.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "gui/KWFont.h"
#include "gui/KWScrollBar.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "tools/Convert.h"

namespace zun::gui {

using zun::tools::Convert;

namespace {

// The scroller image is shared by all areas and built on first use. The separate flag lets
// resetForTests force a reload.
struct OutputAreaState {
    bool loaded = false;
    KWComponent::BitmapPtr scroller;
};

OutputAreaState& outputAreaState() {
    static OutputAreaState s;
    return s;
}

// Only space and tab split words, so "a\nb" stays one word, and only a line end standing between
// blanks breaks a line.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Loads the image once; later calls return the same pointer until resetForTests clears it.
const KWComponent::BitmapPtr& KWTextOutputArea::VER_SCROLLER() {
    OutputAreaState& s = outputAreaState();
    if (!s.loaded) {
        s.scroller = KWScrollBar::readScrollBarImage("ver_scroller_small.png");
        s.loaded = true;
    }
    return s.scroller;
}

void KWTextOutputArea::resetForTests() {
    OutputAreaState& s = outputAreaState();
    if (s.scroller) s.scroller->unload();
    s.scroller.reset();
    s.loaded = false;
}

KWTextOutputArea::KWTextOutputArea() : KWTextOutputArea(INITIAL_VGAP) {}

// lineHeight is widened to 64 bits before vGap is added, and clampToInt keeps an oversized sum
// inside int range. For example, a line height of 14 with vGap 1 gives 15.
KWTextOutputArea::KWTextOutputArea(int32_t gap) : vGap(gap) {
    const BitmapPtr& scroller = VER_SCROLLER();
    scrollBar = std::make_shared<KWScrollBar>(KWScrollBar::VERTICAL);
    scrollBar->setScrollerBitmap(scroller);
    scrollBar->addActionListener(this);
    add(scrollBar);
    lineHeight = Convert::clampToInt(int64_t{getFont()->getLineHeight()} + vGap);
    maxVisibleLines = linesIn(height);
    addMouseWheelListener(this);
    lines.reserve(static_cast<size_t>(capacity));
}

void KWTextOutputArea::setFont(FontPtr newFont) {
    KWContainer::setFont(std::move(newFont));
    lineHeight = Convert::clampToInt(int64_t{getFont()->getLineHeight()} + vGap);
    maxVisibleLines = linesIn(height);
}

void KWTextOutputArea::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    KWContainer::setBounds(x, y, w, h);
    placeScrollBar(w, h);
}

void KWTextOutputArea::setSize(int32_t w, int32_t h) {
    KWContainer::setSize(w, h);
    placeScrollBar(w, h);
}

// The bar's range can go negative when fewer lines exist than fit: 3 lines with 10 visible gives
// max -7. paint clamps a negative value to 0.
void KWTextOutputArea::placeScrollBar(int32_t w, int32_t h) {
    scrollBar->setBounds(Convert::clampToInt(int64_t{w} - scrollBar->getScrollerWidth()), 0, h);
    maxVisibleLines = linesIn(h);
    scrollBar->setMin(0);
    scrollBar->setMax(Convert::clampToInt(int64_t{size} - maxVisibleLines));
    scrollBar->setValue(0, false);
}

// For example, h 100 with lineHeight 15 gives 6 whole lines.
int32_t KWTextOutputArea::linesIn(int32_t h) const { return lineHeight > 0 ? h / lineHeight : 0; }

void KWTextOutputArea::append(const std::string& newText) { append(newText, getFgColor()); }

// A line end is added to the text even when newText is empty or all blanks, which lay out no line
// at all.
void KWTextOutputArea::append(const std::string& newText, uint32_t color) {
    text += newText;
    text += '\n';
    layout(newText, color);
    scrollBar->setMax(Convert::clampToInt(int64_t{size} - maxVisibleLines));
    if (autoScroll) scrollBar->setValue(scrollBar->getMax());
}

// pen marks where the next word would start, including the space after the previous word. For
// example, with right at 90 and a space of 4, words of width 40 and 40 move pen to 44 and then 88;
// a third word of width 10 ends at 98, which is past 90, so it wraps.
void KWTextOutputArea::layout(const std::string& newText, uint32_t color) {
    const KWFont& font = *getFont();
    const int64_t ax = getAbsX();
    const int64_t right = ax + width - scrollBar->getScrollerWidth();
    const int64_t space = font.getWidth(U' ');
    int64_t pen = ax;
    std::vector<std::string> current;
    // capacity is only a counter raised in steps of LINES_INCREASE; the vector grows on its own.
    // current is cleared after the move so it can be reused as an empty line.
    auto close = [&] {
        if (size >= capacity) capacity += LINES_INCREASE;
        lines.emplace_back(std::move(current), color);
        ++size;
        current.clear();
    };
    for (size_t pos = 0; pos < newText.size();) {
        if (isBlank(newText[pos])) {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < newText.size() && !isBlank(newText[end])) ++end;
        std::string word = newText.substr(pos, end - pos);
        pos = end;
        int64_t wordWidth = font.getWidth(word);
        // A lone "\r" or "\n" closes the line, and the line-end word itself becomes the first word
        // of the new line.
        if (word == "\r" || word == "\n" || right < pen + wordWidth) {
            close();
            pen = ax + space + wordWidth;
        } else {
            pen += space + wordWidth;
        }
        current.push_back(std::move(word));
    }
    // Closes the last partial line, so each append with any non-blank word adds at least one line.
    if (!current.empty()) close();
}

// capacity keeps its grown value.
void KWTextOutputArea::clear() {
    size = 0;
    lines.clear();
    text.clear();
    scrollBar->setMin(0);
    scrollBar->setMax(0);
    scrollBar->setValue(0, false);
}

void KWTextOutputArea::setAutoScroll(bool flag) { autoScroll = flag; }

void KWTextOutputArea::actionPerformed(event::KWActionEvent& /*event*/) { repaint(); }

// The value is widened before incr is added, so a large step cannot overflow.
void KWTextOutputArea::mouseWheelMoved(KWComponent* /*source*/, int32_t incr) {
    scrollBar->setValue(Convert::clampToInt(int64_t{scrollBar->getValue()} + incr));
}

void KWTextOutputArea::paint(FrameBuffer& fb) {
    KWContainer::paint(fb);
    fb.setClipRect(*this);
    const KWFont& font = *getFont();
    const int64_t space = font.getWidth(U' ');
    const int64_t absX = getAbsX();
    const int64_t first = std::max(scrollBar->getValue(), 0);
    const int64_t end = std::min<int64_t>(size, first + maxVisibleLines);
    int64_t y = getAbsY();
    for (int64_t i = first; i < end; ++i, y += lineHeight) {
        const KWTextOutputEntry& entry = lines[static_cast<size_t>(i)];
        int64_t x = absX;
        for (const std::string& word : entry.getLine()) {
            fb.drawString(font, word, Convert::clampToInt(x), Convert::clampToInt(y), entry.getColor());
            x += font.getWidth(word) + space;
        }
    }
}

}  // namespace zun::gui
