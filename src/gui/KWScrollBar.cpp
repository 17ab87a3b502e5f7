/*
 * Loads the bar images once into a static cache; a missing image frees what was loaded and ends
 * through Fatal::error. The bar holds two arrow buttons and a track panel carrying the scroller;
 * setSize lays them out and computes the travel size, which setValue and mouseDragged use to map
 * value to scroller offset and back in proportion. Arrow clicks arrive through actionPerformed and
 * track presses and drags through the mouse listeners; every value change passes through
 * updatePanel. Until setSize gives a positive travel, setValue pins the value to the minimum.
 */
#include "gui/KWScrollBar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "core/constants/IOConstants.h"
#include "gui/KWButton.h"
#include "gui/KWScrollButton.h"
#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "tools/Convert.h"
#include "tools/Fatal.h"

namespace zun::gui {

using quilmar::core::constants::IOConstants;
using zun::image::Bitmap;
using zun::tools::Convert;

namespace {

// IMAGES is the count; SCROLL_BAR_FILES must list files in this order.
enum Image { VER_SCROLLER_IMAGE, UP_IMAGE, DOWN_IMAGE, HOR_SCROLLER_IMAGE, LEFT_IMAGE, RIGHT_IMAGE, VER_BACK_IMAGE,
             HOR_BACK_IMAGE, IMAGES };

constexpr std::array<const char*, IMAGES> SCROLL_BAR_FILES{
    "ver_scroller.png", "up.png",    "down.png",           "hor_scroller.png",
    "left.png",         "right.png", "ver_background.png", "hor_background.png"};

struct ScrollBarState {
    bool loaded = false;
    std::array<KWComponent::BitmapPtr, IMAGES> images;
};

ScrollBarState& scrollBarState() {
    static ScrollBarState s;
    return s;
}

// Frees every image loaded so far.
void freeImages() {
    ScrollBarState& s = scrollBarState();
    for (auto& bitmap : s.images)
        if (bitmap) bitmap->unload();
    s.images = {};
    s.loaded = false;
}

// loaded is set before reading; a failed read resets it through freeImages before the process
// ends.
const KWComponent::BitmapPtr& image(Image which) {
    ScrollBarState& s = scrollBarState();
    if (!s.loaded) {
        s.loaded = true;
        for (size_t i = 0; i < SCROLL_BAR_FILES.size(); ++i)
            s.images[i] = KWScrollBar::readScrollBarImage(SCROLL_BAR_FILES[i]);
    }
    return s.images[which];
}

}  // namespace

// ---- Class-wide ------------------------------------------------------------

std::string KWScrollBar::SCROLLBAR_PATH() {
    return IOConstants::GUI_THEME_PATH() + "scrollbar" + std::string(IOConstants::SEPARATOR);
}

const KWComponent::BitmapPtr& KWScrollBar::VER_SCROLLER() { return image(VER_SCROLLER_IMAGE); }
const KWComponent::BitmapPtr& KWScrollBar::UP() { return image(UP_IMAGE); }
const KWComponent::BitmapPtr& KWScrollBar::DOWN() { return image(DOWN_IMAGE); }
const KWComponent::BitmapPtr& KWScrollBar::HOR_SCROLLER() { return image(HOR_SCROLLER_IMAGE); }
const KWComponent::BitmapPtr& KWScrollBar::LEFT() { return image(LEFT_IMAGE); }
const KWComponent::BitmapPtr& KWScrollBar::RIGHT() { return image(RIGHT_IMAGE); }
const KWComponent::BitmapPtr& KWScrollBar::VER_BACK() { return image(VER_BACK_IMAGE); }
const KWComponent::BitmapPtr& KWScrollBar::HOR_BACK() { return image(HOR_BACK_IMAGE); }

KWComponent::BitmapPtr KWScrollBar::readScrollBarImage(const std::string& file) {
    std::string path = SCROLLBAR_PATH() + file;
    BitmapPtr bitmap = zun::kestavel::IO::readImage(path, false, true);
    // Both the bitmap and its SDL image are checked, so a bitmap with no pixels also counts as
    // missing.
    if (bitmap == nullptr || bitmap->sdlImagePtr == nullptr) {
        freeImages();
        zun::tools::Fatal::error("Scroll bar image could not be read: " + path, -1);
    }
    return bitmap;
}

void KWScrollBar::resetForTests() { freeImages(); }

// ---- Construction ----------------------------------------------------------

KWScrollBar::KWScrollBar() : KWScrollBar(HORIZONTAL) {}

KWScrollBar::KWScrollBar(int32_t direction) : KWScrollBar(direction, 0, 0, 0) {}

// The maximum is raised to the minimum and the value clamped into that range, e.g. min 10, max 5,
// value 20 give max 10, value 10.
KWScrollBar::KWScrollBar(int32_t direction, int32_t min, int32_t max, int32_t value)
    : direction(direction),
      minValue(min),
      maxValue(std::max(min, max)),
      value(std::clamp(value, min, std::max(min, max))) {
    setBorder(nullptr);
    setBgColor(0);
    less = std::make_shared<KWButton>(isVertical() ? UP() : LEFT());
    more = std::make_shared<KWButton>(isVertical() ? DOWN() : RIGHT());
    // Both arrows report to this bar; actionPerformed tells them apart by the event source.
    for (const auto& arrow : {less, more}) {
        arrow->setBgColor(0);
        arrow->addActionListener(this);
        add(arrow);
    }
    scrollBarPanel = std::make_shared<KWContainer>();
    scrollBarPanel->setBorder(nullptr);
    scrollBarPanel->setBgBitmap(isVertical() ? VER_BACK() : HOR_BACK());
    // The bar listens to the track, so mouse coordinates in the handlers are relative to the
    // track, as is the scroller's offset.
    scrollBarPanel->addMouseListener(this);
    scrollBarPanel->addMouseMotionListener(this);
    scroller = std::make_shared<KWScrollButton>(isVertical() ? VER_SCROLLER() : HOR_SCROLLER());
    scroller->setBgColor(0);
    scrollBarPanel->add(scroller);
    add(scrollBarPanel);
}

// ---- Geometry --------------------------------------------------------------

void KWScrollBar::setScrollerBitmap(BitmapPtr bitmap) {
    scroller->setFgBitmap(std::move(bitmap));
    setSize(size);
}

int32_t KWScrollBar::getScrollerWidth() const { return Bitmap::widthOf(scroller->getFgBitmap()); }
int32_t KWScrollBar::getScrollerHeight() const { return Bitmap::heightOf(scroller->getFgBitmap()); }

void KWScrollBar::addActionListener(event::KWActionListener* listener) { actionListeners.push_back(listener); }

void KWScrollBar::setBounds(int32_t x, int32_t y, int32_t length) {
    setPos(x, y);
    setSize(length);
}

// Example, horizontal: arrows 16 wide, scroller 20 x 16, length 200 give track at 16, 168 long,
// more arrow at 184 and travel 148.
void KWScrollBar::setSize(int32_t length) {
    const BitmapPtr& lessImage = isVertical() ? UP() : LEFT();
    const BitmapPtr& moreImage = isVertical() ? DOWN() : RIGHT();
    int32_t scrollerW = getScrollerWidth();
    int32_t scrollerH = getScrollerHeight();
    // Lengths are 64-bit so length minus both arrows cannot overflow before clampToInt.
    int64_t lessLength = isVertical() ? Bitmap::heightOf(lessImage) : Bitmap::widthOf(lessImage);
    int64_t moreLength = isVertical() ? Bitmap::heightOf(moreImage) : Bitmap::widthOf(moreImage);
    int64_t scrollerLength = isVertical() ? scrollerH : scrollerW;
    int32_t thickness = isVertical() ? scrollerW : scrollerH;
    int32_t trackStart = Convert::clampToInt(lessLength);
    int32_t trackLength = Convert::clampToInt(length - lessLength - moreLength);
    int32_t moreStart = Convert::clampToInt(length - moreLength);
    if (isVertical()) {
        KWContainer::setSize(thickness, length);
        less->setBounds(0, 0, Bitmap::widthOf(lessImage), Bitmap::heightOf(lessImage));
        // The scroller keeps its current offset; it is not recomputed from the value here.
        scroller->setBounds(0, pos, scrollerW, scrollerH);
        scrollBarPanel->setBounds(0, trackStart, thickness, trackLength);
        more->setBounds(0, moreStart, Bitmap::widthOf(moreImage), Bitmap::heightOf(moreImage));
    } else {
        KWContainer::setSize(length, thickness);
        less->setBounds(0, 0, Bitmap::widthOf(lessImage), Bitmap::heightOf(lessImage));
        scroller->setBounds(pos, 0, scrollerW, scrollerH);
        scrollBarPanel->setBounds(trackStart, 0, trackLength, thickness);
        more->setBounds(moreStart, 0, Bitmap::widthOf(moreImage), Bitmap::heightOf(moreImage));
    }
    // Negative when the bar is shorter than arrows plus scroller; setValue and mouseDragged treat
    // any value at or below 0 as no travel.
    size = Convert::clampToInt(length - lessLength - scrollerLength - moreLength);
}

// ---- Range and value -------------------------------------------------------

int32_t KWScrollBar::getMin() const { return minValue; }

// Only the numbers change: pos is left as it was, so the scroller may not match the value until
// the next setValue.
void KWScrollBar::setMin(int32_t m) {
    minValue = std::min(m, maxValue);
    if (value < minValue) value = minValue;
}

int32_t KWScrollBar::getMax() const { return maxValue; }

void KWScrollBar::setMax(int32_t m) {
    maxValue = std::max(m, minValue);
    if (value > maxValue) value = maxValue;
}

int32_t KWScrollBar::getValue() const { return value; }

void KWScrollBar::setValue(int32_t v) { setValue(v, true); }

// Example: range 0 to 100, travel 148, v 50 give p = round(148 / 100 * 50) = 74. An empty range
// leaves p at 0.
void KWScrollBar::setValue(int32_t v, bool notify) {
    v = std::clamp(v, minValue, maxValue);
    // Computed in 64 bits so max minus min cannot overflow for extreme limits.
    int64_t range = int64_t{maxValue} - minValue;
    int64_t p = 0;
    if (size <= 0)
        v = minValue;  // no travel: the scroller cannot show any other value
    else if (range > 0)
        p = Convert::roundHalfUpToLong(static_cast<double>(size) / static_cast<double>(range) *
                        static_cast<double>(int64_t{v} - minValue));
    // p is clamped into [0, travel], so rounding cannot put the scroller past the track.
    updatePanel(v, Convert::clampToInt(std::clamp<int64_t>(p, 0, std::max(size, 0))), notify);
}

int32_t KWScrollBar::getUnitIncrement() const { return unitIncrement; }
void KWScrollBar::setUnitIncrement(int32_t increment) { unitIncrement = increment; }
int32_t KWScrollBar::getBlockIncrement() const { return blockIncrement; }
void KWScrollBar::setBlockIncrement(int32_t increment) { blockIncrement = increment; }

// The scroller moves and the bar repaints even when the value is unchanged; only a changed value
// is stored and reported.
void KWScrollBar::updatePanel(int32_t v, int32_t p, bool notify) {
    pos = p;
    if (isVertical())
        scroller->setPos(0, p);
    else
        scroller->setPos(p, 0);
    repaint();
    if (v == value) return;
    value = v;
    if (!notify) return;
    // The length is read at every step: listeners may add to the list.
    for (size_t i = 0; i < actionListeners.size(); ++i) actionListeners[i]->actionPerformed(ae);
}

// ---- Input -----------------------------------------------------------------

void KWScrollBar::actionPerformed(event::KWActionEvent& event) {
    // Events from any other source leave the bar untouched.
    const void* source = event.getSource();
    // The sum is taken in 64 bits and clamped to int, so a value near the int limits saturates
    // instead of overflowing; setValue then clamps into the range.
    if (source == less.get())
        setValue(Convert::clampToInt(int64_t{value} - unitIncrement), true);
    else if (source == more.get())
        setValue(Convert::clampToInt(int64_t{value} + unitIncrement), true);
    else
        return;
    repaint();
}

// The press point and offset are kept as the origin for mouseDragged.
void KWScrollBar::mousePressed(KWComponent* /*source*/, int32_t x, int32_t y, int32_t /*mods*/) {
    startX = x;
    startY = y;
    startPos = pos;
    int64_t t = isVertical() ? y : x;
    int64_t scrollerLength = isVertical() ? getScrollerHeight() : getScrollerWidth();
    // Example: offset 74, scroller 20 long: a press at 50 steps down a block, at 100 steps up, at
    // 80 (on the scroller, ends included) changes nothing.
    if (t < pos)
        setValue(Convert::clampToInt(int64_t{value} - blockIncrement));
    else if (t > pos + scrollerLength)
        setValue(Convert::clampToInt(int64_t{value} + blockIncrement));
}

void KWScrollBar::mouseReleased(KWComponent* /*source*/, int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}

void KWScrollBar::mouseMoved(KWComponent* /*source*/, int32_t /*x*/, int32_t /*y*/, int32_t /*mods*/) {}

void KWScrollBar::mouseDragged(KWComponent* /*source*/, int32_t x, int32_t y, int32_t /*mods*/) {
    if (!scroller->isPressed()) return;
    // With no travel the value goes to the minimum, and listeners are told if it changed.
    if (size <= 0) {
        updatePanel(minValue, 0, true);
        return;
    }
    int64_t moved = isVertical() ? int64_t{y} - startY : int64_t{x} - startX;
    // The new offset is the starting offset plus the motion along the bar, kept on the track.
    int64_t p = std::clamp<int64_t>(startPos + moved, 0, size);
    int64_t range = int64_t{maxValue} - minValue;
    // The inverse of setValue's mapping: range 100, travel 148, offset 74 give round(100 / 148 *
    // 74) = 50 plus the minimum.
    int64_t v =
        Convert::roundHalfUpToLong(static_cast<double>(range) / static_cast<double>(size) * static_cast<double>(p)) +
        minValue;
    updatePanel(Convert::clampToInt(std::clamp<int64_t>(v, minValue, maxValue)), static_cast<int32_t>(p), true);
}

}  // namespace zun::gui
