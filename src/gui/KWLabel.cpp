/*
 * Paints a label's foreground image and optional text at offsets from align, one helper serving
 * both axes because TOP/BOTTOM share the values of LEFT/RIGHT. In free-shape mode, hit testing
 * asks opaqueAt about the background and foreground images instead of using the rectangle.
 */
#include "gui/KWLabel.h"

#include "gui/KWFont.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"

namespace zun::gui {

namespace {

// The offset of an extent inside a side by the alignment; halving shifts.
int32_t align(int32_t alignment, int32_t side, int32_t extent) {
    // With side 100 and extent 30, left gives 0, right 69 and centre 35; the arithmetic shift
    // rounds a negative difference down, so -5 becomes -3.
    switch (alignment) {
        case KWLabel::LEFT_ALIGN:
            return 0;
        case KWLabel::RIGHT_ALIGN:
            return side - extent - 1;
        default:
            return (side - extent) >> 1;
    }
}

// Whether (x, y) of the image is a pixel of alpha 255; a point off the image is
// never asked, since the pixel walk of a run-length image has no end test.
bool opaqueAt(const KWComponent::BitmapPtr& image, int32_t x, int32_t y) {
    if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height) return false;
    return !image->checkAlpha(x, y, 255);
}

}  // namespace

KWLabel::KWLabel() = default;

KWLabel::KWLabel(const std::string& text) : text(text) {}

KWLabel::KWLabel(BitmapPtr image) : KWLabel(std::move(image), false) {}

KWLabel::KWLabel(BitmapPtr image, bool freeShape) : freeShape(freeShape) { setFgBitmap(std::move(image)); }

KWLabel::KWLabel(BitmapPtr image, const std::string& text, bool freeShape) : text(text), freeShape(freeShape) {
    setFgBitmap(std::move(image));
}

void KWLabel::paint(FrameBuffer& fb) {
    KWComponent::paint(fb);
    int32_t absX = getAbsX();
    int32_t absY = getAbsY();
    // The image is drawn first, so the text lands on top of it.
    if (BitmapPtr image = getFgBitmap()) fb.blitBitmap(absX + getXOffset(*image), absY + getYOffset(*image), *image, 255);
    if (text) fb.drawString(*getFont(), *text, absX + getXOffset(*text), absY + getYOffset(*text), getFgColor());
}

bool KWLabel::isPointInside(int32_t x, int32_t y) const {
    BitmapPtr bg = getBgBitmap();
    BitmapPtr fg = getFgBitmap();
    // A free-shape label without any image falls back to the plain rectangle test.
    if (!freeShape || (!bg && !fg)) return KWComponent::isPointInside(x, y);
    int32_t absX = getAbsX();
    int32_t absY = getAbsY();
    // Only the left edge is tested here; a point above the label gives a negative y, which
    // opaqueAt rejects.
    if (x < absX) return false;
    return opaqueAt(bg, x - absX, y - absY) || opaqueAt(fg, x - absX, y - absY);
}

void KWLabel::setFreeShape(bool flag) { freeShape = flag; }
void KWLabel::setText(std::optional<std::string> newText) { text = std::move(newText); }
const std::optional<std::string>& KWLabel::getText() const { return text; }
void KWLabel::setHorizontalAlignment(int32_t alignment) { horAlignment = alignment; }
void KWLabel::setVerticalAlignment(int32_t alignment) { verAlignment = alignment; }

int32_t KWLabel::getXOffset(const zun::image::Bitmap& image) const {
    return align(horAlignment, getWidth(), image.width);
}

int32_t KWLabel::getXOffset(const std::string& value) const {
    return align(horAlignment, getWidth(), getFont()->getWidth(value));
}

int32_t KWLabel::getYOffset(const zun::image::Bitmap& image) const {
    return align(verAlignment, getHeight(), image.height);
}

// The text itself is not measured: the line height is aligned, so every text in one font gets the
// same y.
int32_t KWLabel::getYOffset(const std::string&) const {
    return align(verAlignment, getHeight(), getFont()->getLineHeight());
}

}  // namespace zun::gui
