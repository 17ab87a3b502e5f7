/*
 * Keeps the mouse pointer singleton and its picture cache in one lazily built static state. Each
 * move hides the tooltip and pushes the tooltip timer's start back; when the timer acts, the root
 * container is asked for a tip at the pointer and the label is sized and placed below the picture.
 * Drag content is held either as an opaque object or as a button, with a flag saying which.
 * getBounds adds up the same layers that paint draws, so the rectangle it returns covers the
 * dragged content, the pointer picture and a shown tooltip.
 */
#include "gui/KWPointer.h"

#include <algorithm>
#include <array>

#include "core/constants/IOConstants.h"
#include "gui/KWButton.h"
#include "gui/KWContainer.h"
#include "gui/KWFont.h"
#include "gui/KWLabel.h"
#include "gui/border/KWBorder.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/IO.h"
#include "kestavel/ScreenBuffer.h"
#include "tools/Clock.h"

namespace zun::gui {

using quilmar::core::constants::IOConstants;
using zun::image::Bitmap;

namespace {

// PICTURES is the count, so POINTER_FILES and the pictures array are sized by it and must list
// files in this order.
enum Picture { DEFAULT, MOVE, NO, GRAB, ATTACK, PICTURES };

constexpr std::array<const char*, PICTURES> POINTER_FILES{"arrow.png", "move.png", "no.png", "grab.png", "attack.png"};

// loaded records that loading was tried, not that it worked: a picture that failed stays null and
// is not retried until resetForTests.
struct PointerState {
    bool loaded = false;
    std::array<KWComponent::BitmapPtr, PICTURES> pictures;
    std::shared_ptr<KWPointer> instance;
};

// The function-local static is built on the first call, so the cache and singleton exist only once
// anything asks for them.
PointerState& pointerState() {
    static PointerState s;
    return s;
}

const KWComponent::BitmapPtr& picture(Picture which) {
    PointerState& s = pointerState();
    // The flag is set before reading, so all five files are read in one pass on the first request
    // for any picture.
    if (!s.loaded) {
        s.loaded = true;
        for (size_t i = 0; i < POINTER_FILES.size(); ++i)
            s.pictures[i] = zun::kestavel::IO::readImage(KWPointer::POINTER_PATH() + POINTER_FILES[i], false, true);
    }
    // The reference names the array slot, so after resetForTests and a reload it sees the new
    // bitmap rather than a freed one.
    return s.pictures[which];
}

// A growing union of rectangles, right and bottom exclusive.
struct Extent {
    // Starts as the zero-size rectangle at the pointer origin, so the origin is included even when
    // every layer is empty.
    int64_t left, top, right, bottom;

    void add(int64_t x, int64_t y, int64_t w, int64_t h) {
        // Empty rectangles are skipped, so a null bitmap (width 0) does not stretch the extent.
        if (w <= 0 || h <= 0) return;
        left = std::min(left, x);
        top = std::min(top, y);
        // Kept in 64 bits so x + w cannot overflow before the final cast in getBounds.
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    }
};

}  // namespace

std::string KWPointer::POINTER_PATH() {
    return IOConstants::GUI_THEME_PATH() + "pointers" + std::string(IOConstants::SEPARATOR);
}

const KWComponent::BitmapPtr& KWPointer::DEFAULT_POINTER() { return picture(DEFAULT); }
const KWComponent::BitmapPtr& KWPointer::MOVE_POINTER() { return picture(MOVE); }
const KWComponent::BitmapPtr& KWPointer::NO_POINTER() { return picture(NO); }
const KWComponent::BitmapPtr& KWPointer::GRAB_POINTER() { return picture(GRAB); }
const KWComponent::BitmapPtr& KWPointer::ATTACK_POINTER() { return picture(ATTACK); }

// Built with new because the constructor is private and make_shared cannot reach it.
const std::shared_ptr<KWPointer>& KWPointer::getInstance() {
    PointerState& s = pointerState();
    if (!s.instance) s.instance = std::shared_ptr<KWPointer>(new KWPointer());
    return s.instance;
}

// The instance goes first so its destructor unregisters from the timer; the bitmaps are unloaded,
// the slots cleared and loaded reset so the next picture request reads the files again.
void KWPointer::resetForTests() {
    PointerState& s = pointerState();
    s.instance.reset();
    for (auto& bitmap : s.pictures)
        if (bitmap) bitmap->unload();
    s.pictures = {};
    s.loaded = false;
}

// The label starts with no text; it gets the root's screen buffer only if a root exists, otherwise
// setToolTipSize cannot push it back on screen.
KWPointer::KWPointer() : toolTipLabel(std::make_shared<KWLabel>()) {
    setFgBitmap(DEFAULT_POINTER());
    if (KWContainer* root = KWContainer::getRoot()) toolTipLabel->setScreenBuffer(root->getScreenBuffer());
}

// Unregisters only while registered, so the timer is not left holding this pointer.
KWPointer::~KWPointer() {
    if (waitingForToolTip) tooltipTimer.removeActionListener(this);
}

void KWPointer::setPos(int32_t x, int32_t y) {
    KWComponent::setPos(x, y);
    if (toolTipLabel) toolTipLabel->setText(std::nullopt);
    // The flag keeps the pointer registered once however many moves arrive before the timer acts.
    if (!waitingForToolTip) {
        tooltipTimer.addActionListener(this);
        waitingForToolTip = true;
    }
    // Each move sets the start to now plus TOOLTIP_DELAY, e.g. moves at 0 and 400 ms give a start
    // at 1400 ms.
    tooltipTimer.setStart(zun::tools::Clock::currentTimeMillis() + TOOLTIP_DELAY);
}

void KWPointer::actionPerformed(event::KWActionEvent&) {
    KWContainer* root = KWContainer::getRoot();
    std::optional<std::string> tip = root != nullptr ? root->getToolTip(getAbsX(), getAbsY()) : std::nullopt;
    // With no tip the label keeps the empty text setPos gave it, so nothing is shown.
    if (tip && toolTipLabel) {
        toolTipLabel->setText(tip);
        setToolTipSize(getAbsX(), getAbsY());
    }
    // Unregisters after one action whether or not a tip was found; the next setPos registers
    // again.
    tooltipTimer.removeActionListener(this);
    waitingForToolTip = false;
}

// Example: spacers 2 each, text 60 wide, line height 12 give 74 x 21; with a 32-high picture at
// (600, 300) on a 640 x 480 screen the label goes to (566, 332).
void KWPointer::setToolTipSize(int32_t x, int32_t y) {
    if (!toolTipLabel) return;
    KWLabel& label = *toolTipLabel;
    BorderPtr labelBorder = label.getBorder();
    int32_t left = labelBorder ? labelBorder->getLeftSpacer() : 0;
    int32_t top = labelBorder ? labelBorder->getTopSpacer() : 0;
    int32_t right = labelBorder ? labelBorder->getRightSpacer() : 0;
    int32_t bottom = labelBorder ? labelBorder->getBottomSpacer() : 0;
    FontPtr labelFont = label.getFont();
    const std::optional<std::string>& text = label.getText();
    int32_t width = left + (text ? labelFont->getWidth(*text) : 0) + right + 10;
    int32_t height = top + labelFont->getLineHeight() + bottom + 5;
    int32_t pictureHeight = Bitmap::heightOf(getFgBitmap());
    int32_t labelX = x;
    int32_t labelY = y + pictureHeight;
    // Without a screen buffer the screen's size is unknown and nothing is pushed back.
    if (ScreenBuffer* screen = label.getScreenBuffer()) {
        // Only the right and bottom edges are checked; a label wider than the screen ends at a
        // negative x.
        if (x + width - screen->width > 0) labelX -= x + width - screen->width;
        if (y + pictureHeight + height - screen->height > 0) labelY -= y + pictureHeight + height - screen->height;
    }
    label.setBounds(labelX, labelY, width, height);
}

void KWPointer::setToolTipLabel(std::shared_ptr<KWLabel> label) {
    toolTipLabel = std::move(label);
    KWContainer* root = KWContainer::getRoot();
    if (toolTipLabel && root != nullptr) toolTipLabel->setScreenBuffer(root->getScreenBuffer());
}

const std::shared_ptr<KWLabel>& KWPointer::getToolTipLabel() const { return toolTipLabel; }

// A non-null object keeps the current background bitmap, which the caller sets as the dragged
// picture.
void KWPointer::setContentObject(std::shared_ptr<void> object) {
    content = std::move(object);
    contentButton.reset();
    contentIsButton = false;
    if (!content) setBgBitmap(nullptr);
}

void KWPointer::setContentButton(std::shared_ptr<KWButton> button) {
    if (!button) {
        content.reset();
        contentButton.reset();
        contentIsButton = false;
        setBgBitmap(nullptr);
        return;
    }
    // content holds the same button, so getContent returns it in both forms.
    content = button;
    contentButton = std::move(button);
    contentIsButton = true;
}

void KWPointer::setContent(std::nullptr_t) { setContentButton(nullptr); }

std::shared_ptr<void> KWPointer::getContent() const { return content; }

std::shared_ptr<KWButton> KWPointer::getContentButton() const { return contentIsButton ? contentButton : nullptr; }

bool KWPointer::isContentButton() const { return contentIsButton; }

// setContentButton(nullptr) already drops the background bitmap; the picture is then reset to
// DEFAULT_POINTER.
void KWPointer::clear() {
    setContentButton(nullptr);
    setBgBitmap(nullptr);
    setFgBitmap(DEFAULT_POINTER());
}

const KWRect& KWPointer::getBounds() {
    int32_t x = getX();
    int32_t y = getY();
    BitmapPtr dragged = getBgBitmap();
    BitmapPtr shape = getFgBitmap();
    Extent e{x, y, x, y};
    // The dragged picture and the pointer picture both sit at the origin, so one rectangle of
    // their larger sizes covers them. Example: at (100, 50) with a 32 x 32 picture and an 80 x 20
    // label at (100, 82), the bounds are (100, 50, 80, 52).
    e.add(x, y, std::max(Bitmap::widthOf(dragged), Bitmap::widthOf(shape)),
          std::max(Bitmap::heightOf(dragged), Bitmap::heightOf(shape)));
    if (contentIsButton && contentButton) {
        const KWButton& button = *contentButton;
        BitmapPtr look = button.getBgBitmap();
        e.add(x, y, Bitmap::widthOf(look), Bitmap::heightOf(look));
        if (dragged) e.add(x + button.getXOffset(*dragged), y + button.getYOffset(*dragged), dragged->width, dragged->height);
        if (!button.isEnabled()) e.add(x, y, button.getWidth(), button.getHeight());
    }
    if (toolTipLabel && toolTipLabel->getText()) {
        const KWLabel& label = *toolTipLabel;
        e.add(label.getAbsX(), label.getAbsY(), label.getWidth(), label.getHeight());
    }
    // The member is overwritten on each call, so a held reference changes with the next getBounds.
    bounds.setData(static_cast<int32_t>(e.left), static_cast<int32_t>(e.top), static_cast<int32_t>(e.right - e.left),
                   static_cast<int32_t>(e.bottom - e.top));
    return bounds;
}

// Painted bottom to top: button look, dragged picture at the button's offset, disabled shade,
// pointer picture, tooltip.
void KWPointer::paint(FrameBuffer& fb) {
    int32_t x = getX();
    int32_t y = getY();
    BitmapPtr dragged = getBgBitmap();
    if (contentIsButton && contentButton) {
        const KWButton& button = *contentButton;
        if (BitmapPtr look = button.getBgBitmap()) fb.blitBitmap(x, y, *look, 255);
        if (dragged) fb.blitBitmap(x + button.getXOffset(*dragged), y + button.getYOffset(*dragged), *dragged, 255);
        if (!button.isEnabled()) fb.fillRect(x, y, button.getWidth(), button.getHeight(), KWButton::FG_DISABLED);
    } else if (dragged) {
        fb.blitBitmap(x, y, *dragged, 255);
    }
    if (BitmapPtr shape = getFgBitmap()) fb.blitBitmap(x, y, *shape, 255);
    if (toolTipLabel && toolTipLabel->getText()) {
        KWLabel& label = *toolTipLabel;
        label.repaint();
        label.paint(fb);
        // The border is drawn after the label at the label's absolute bounds, so it lies over the
        // label's own painting.
        if (BorderPtr labelBorder = label.getBorder())
            labelBorder->paint(fb, label.getAbsX(), label.getAbsY(), label.getWidth(), label.getHeight());
    }
}

}  // namespace zun::gui
