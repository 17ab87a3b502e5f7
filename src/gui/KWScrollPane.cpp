/*
 * Puts a content container inside a view container that sits beside two scroll bars, all children
 * of the pane. A size change or setContainer marks the content as needing layout. doLayout then
 * lays it out, gives it its layout height and calls updateScrollBars, which picks the bars from
 * the policies, fits the view and sets each bar's range to the content's overflow. A bar reports
 * value changes through actionPerformed, which moves the content by the negated value, and the
 * wheel sets the vertical bar's value.
 */
#include "gui/KWScrollPane.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "gui/KWScrollBar.h"
#include "gui/event/KWActionEvent.h"
#include "tools/Logger.h"

namespace zun::gui {

namespace {

// A wide intermediate brought into [low, 32-bit maximum].
int32_t clampTo(int64_t value, int64_t low) {
    // Example: -5 with low 0 gives 0, and 3000000000 gives 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, low, std::numeric_limits<int32_t>::max()));
}

}  // namespace

KWScrollPane::KWScrollPane(std::shared_ptr<KWContainer> content)
    : KWScrollPane(std::move(content), AS_NEEDED, AS_NEEDED) {}

// Policies are stored before setContainer and the bars are built, so updateScrollBars can read
// them.
KWScrollPane::KWScrollPane(std::shared_ptr<KWContainer> content, int32_t hPolicy, int32_t vPolicy)
    : hsbPolicy(hPolicy), vsbPolicy(vPolicy) {
    setBorder(nullptr);
    setBgColor(0);
    // The content is a child of this view, not of the pane, so moving it to negative positions
    // scrolls it within the view's bounds.
    view = std::make_shared<KWContainer>();
    view->setBorder(nullptr);
    view->setBgColor(0);
    setContainer(std::move(content));
    hBar = std::make_shared<KWScrollBar>(KWScrollBar::HORIZONTAL);
    vBar = std::make_shared<KWScrollBar>(KWScrollBar::VERTICAL);
    hBar->addActionListener(this);
    vBar->addActionListener(this);
    add(view);
    add(hBar);
    add(vBar);
    addMouseWheelListener(this);
}

void KWScrollPane::setContainer(std::shared_ptr<KWContainer> content) {
    // The view only ever holds the current content; a previous one is dropped from it.
    view->removeAll();
    view->add(content);
    container = std::move(content);
    // The flag is set on the content, not on the pane; doLayout reads it there.
    container->setLayoutRequired(true);
}

void KWScrollPane::setSize(int32_t w, int32_t h) {
    // Compared with the stored size before the base call, so only a real change asks for layout; a
    // pure move does not.
    if (w != width || h != height) container->setLayoutRequired(true);
    KWContainer::setSize(w, h);
}

void KWScrollPane::setBounds(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w != width || h != height) container->setLayoutRequired(true);
    KWContainer::setBounds(x, y, w, h);
}

void KWScrollPane::doLayout() {
    // Without the content's flag nothing happens, so the bars and the content's position are kept.
    if (!container->isLayoutRequired()) return;
    container->doLayout();
    // The width is kept, and only the height follows what the layout needed.
    container->setSize(container->getWidth(), container->getLayoutHeight());
    // Cleared so that later doLayout calls do nothing until a size or content change sets it
    // again.
    container->setLayoutRequired(false);
    updateScrollBars();
}

void KWScrollPane::updateScrollBars() {
    zun::tools::Logger::println(" -=*> updateScrollBars...", zun::tools::Logger::INFO);
    int32_t contentW = container->getWidth();
    int32_t contentH = container->getHeight();
    // Example: content 500 wide in a pane 300 wide shows the bar under AS_NEEDED; NEVER leaves it
    // hidden whatever the size.
    bool showH = hsbPolicy == ALWAYS || (hsbPolicy == AS_NEEDED && contentW > width);
    // Each decision compares the content with the full pane size, not with the space left once the
    // other bar is shown.
    bool showV = vsbPolicy == ALWAYS || (vsbPolicy == AS_NEEDED && contentH > height);
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    // Example: pane width 300, scroller width 16 gives a view 284 wide; the 64-bit difference
    // cannot overflow before the clamp.
    int32_t viewW = showV ? clampTo(int64_t{width} - vBar->getScrollerWidth(), lowest) : width;
    int32_t viewH = showH ? clampTo(int64_t{height} - hBar->getScrollerHeight(), lowest) : height;
    view->setBounds(0, 0, viewW, viewH);
    if (showH) {
        hBar->setBounds(0, viewH, viewW);
        hBar->setMin(0);
        // The range is the overflow: content 500 wide in a 284-wide view gives max 216, and
        // content narrower than the view gives 0.
        hBar->setMax(clampTo(int64_t{contentW} - viewW, 0));
        hBar->setValue(0, false);
    }
    // Runs whether or not the bar is shown, so a bar no longer needed is hidden.
    hBar->setVisible(showH);
    if (showV) {
        vBar->setBounds(viewW, 0, viewH);
        vBar->setMin(0);
        vBar->setMax(clampTo(int64_t{contentH} - viewH, 0));
        vBar->setValue(0, false);
    }
    vBar->setVisible(showV);
    // The content goes back to the start with the bars, so that view and bars
    // agree and no part of it is left out of reach when a bar disappears.
    container->setPos(0, 0);
}

void KWScrollPane::actionPerformed(event::KWActionEvent& event) {
    // Any source other than the horizontal bar is taken as the vertical one. Example: a horizontal
    // value of 40 puts the content at x = -40 and keeps its y.
    if (event.getSource() == hBar.get())
        container->setPos(-hBar->getValue(), container->getY());
    else
        container->setPos(container->getX(), -vBar->getValue());
}

void KWScrollPane::mouseWheelMoved(KWComponent* /*source*/, int32_t incr) {
    // With the vertical bar hidden the wheel does nothing, even if the horizontal bar is shown.
    if (!vBar->isVisible()) return;
    // Example: value 10, 3 steps, unit increment 5 give 25, then clamped into the bar's [min,
    // max]; 64 bits keep the product from overflowing.
    int64_t target = int64_t{vBar->getValue()} + int64_t{incr} * vBar->getUnitIncrement();
    vBar->setValue(static_cast<int32_t>(std::clamp<int64_t>(target, vBar->getMin(), vBar->getMax())), true);
}

// The returned references stay valid as long as the pane does.
const std::shared_ptr<KWScrollBar>& KWScrollPane::getVerticalScrollBar() const { return vBar; }
const std::shared_ptr<KWScrollBar>& KWScrollPane::getHorizontalScrollBar() const { return hBar; }

}  // namespace zun::gui
