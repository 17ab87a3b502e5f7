/*
 * Paints a border from a border set of eight pictures. The corners are blitted at the rectangle's
 * corners, and the helpers tile each edge between them. Each helper clips its strip so that the
 * last tile is cut at the strip's end. Equality and hash compare the set and the four spacers; the
 * border factory's cache relies on them to share equal borders.
 */
#include "gui/border/KWBitmapBorder.h"

#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"

namespace zun::gui::border {

using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;

namespace {

// Tiles the bitmap rightwards from (x0, y0) over length pixels inside its own
// strip, which replaces the clip rectangle. A bitmap without width is skipped,
// since it could never advance.
void tileHorizontally(FrameBuffer& fb, const Bitmap* bitmap, int32_t x0, int32_t y0, int32_t length) {
    // A bitmap with zero or negative width would loop forever, so it is skipped.
    if (!bitmap || bitmap->width <= 0) return;
    // The clip's right edge stops the last tile. For example, a length of 50 with a 16-pixel tile
    // blits at 0, 16, 32 and 48, and the last tile shows 2 pixels.
    fb.setClipRect(x0, y0, x0 + length, y0 + bitmap->height);
    // The loop counts in 64 bits so x0 + length cannot overflow.
    for (int64_t x = x0; x < static_cast<int64_t>(x0) + length; x += bitmap->width)
        fb.blitBitmap(static_cast<int32_t>(x), y0, *bitmap, 255);
}

// The same downwards.
void tileVertically(FrameBuffer& fb, const Bitmap* bitmap, int32_t x0, int32_t y0, int32_t length) {
    if (!bitmap || bitmap->height <= 0) return;
    fb.setClipRect(x0, y0, x0 + bitmap->width, y0 + length);
    for (int64_t y = y0; y < static_cast<int64_t>(y0) + length; y += bitmap->height)
        fb.blitBitmap(x0, static_cast<int32_t>(y), *bitmap, 255);
}

}  // namespace

KWBitmapBorder::KWBitmapBorder(std::shared_ptr<KWBorderSet> borderSet) : borderSet(std::move(borderSet)) {}

KWBitmapBorder::KWBitmapBorder(std::shared_ptr<KWBorderSet> borderSet, int32_t left, int32_t top, int32_t right,
                               int32_t bottom)
    : borderSet(std::move(borderSet)), leftSpacer(left), topSpacer(top), rightSpacer(right), bottomSpacer(bottom) {}

void KWBitmapBorder::setSpacer(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    leftSpacer = left;
    topSpacer = top;
    rightSpacer = right;
    bottomSpacer = bottom;
}

// Without a border set nothing is drawn.
void KWBitmapBorder::paint(FrameBuffer& fb, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!borderSet) return;
    const Bitmap* n = borderSet->getBitmap(KWBorderSet::NORTH).get();
    const Bitmap* ne = borderSet->getBitmap(KWBorderSet::NORTH_EAST).get();
    const Bitmap* e = borderSet->getBitmap(KWBorderSet::EAST).get();
    const Bitmap* se = borderSet->getBitmap(KWBorderSet::SOUTH_EAST).get();
    const Bitmap* s = borderSet->getBitmap(KWBorderSet::SOUTH).get();
    const Bitmap* sw = borderSet->getBitmap(KWBorderSet::SOUTH_WEST).get();
    const Bitmap* wst = borderSet->getBitmap(KWBorderSet::WEST).get();
    const Bitmap* nw = borderSet->getBitmap(KWBorderSet::NORTH_WEST).get();

    if (nw) fb.blitBitmap(x, y, *nw, 255);
    // The right-hand corners are aligned so that they end at x + w.
    if (ne) fb.blitBitmap(x + w - ne->width, y, *ne, 255);
    if (se) fb.blitBitmap(x + w - se->width, y + h - se->height, *se, 255);
    if (sw) fb.blitBitmap(x, y + h - sw->height, *sw, 255);

    // The north edge fills the gap between the top corners. For example, w 100 with two 8-pixel
    // corners gives 84.
    tileHorizontally(fb, n, x + Bitmap::widthOf(nw), y, w - Bitmap::widthOf(nw) - Bitmap::widthOf(ne));
    // The south edge sits at the bottom, offset by its own height.
    tileHorizontally(fb, s, x + Bitmap::widthOf(sw), y + h - Bitmap::heightOf(s),
                     w - Bitmap::widthOf(sw) - Bitmap::widthOf(se));
    // The west edge runs between the heights of the left-hand corners.
    tileVertically(fb, wst, x, y + Bitmap::heightOf(nw), h - Bitmap::heightOf(nw) - Bitmap::heightOf(sw));
    tileVertically(fb, e, x + w - Bitmap::widthOf(e), y + Bitmap::heightOf(ne),
                   h - Bitmap::heightOf(ne) - Bitmap::heightOf(se));
}

bool KWBitmapBorder::operator==(const KWBitmapBorder& other) const {
    // The sets are equal if both pointers are the same, including both null, or if both are set
    // and compare equal.
    bool setsEqual = borderSet == other.borderSet || (borderSet && other.borderSet && *borderSet == *other.borderSet);
    return setsEqual && leftSpacer == other.leftSpacer && topSpacer == other.topSpacer &&
           rightSpacer == other.rightSpacer && bottomSpacer == other.bottomSpacer;
}

size_t KWBitmapBorder::hash() const {
    // Each spacer passes through uint32_t so that negative values add in a defined way. Equal
    // borders get equal hashes; different spacers with the same sum collide, and operator== tells
    // them apart.
    return (borderSet ? borderSet->hash() : 0) + static_cast<size_t>(static_cast<uint32_t>(leftSpacer)) +
           static_cast<size_t>(static_cast<uint32_t>(topSpacer)) +
           static_cast<size_t>(static_cast<uint32_t>(rightSpacer)) +
           static_cast<size_t>(static_cast<uint32_t>(bottomSpacer));
}

}  // namespace zun::gui::border
