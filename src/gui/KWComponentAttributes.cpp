/*
 * Stores and hands out the background and foreground bitmap and colour of a component. Each
 * constructor sets only the values it is given; the rest keep the member defaults, which are
 * BG_DEFAULT, FG_DEFAULT and null bitmaps.
 */
#include "gui/KWComponentAttributes.h"

#include <utility>

namespace zun::gui {

KWComponentAttributes::KWComponentAttributes(uint32_t bgColor) : bgColor(bgColor) {}

KWComponentAttributes::KWComponentAttributes(uint32_t bgColor, uint32_t fgColor)
    : bgColor(bgColor), fgColor(fgColor) {}

// A lone bitmap becomes the background image; the foreground bitmap stays null and both colours
// keep their defaults.
KWComponentAttributes::KWComponentAttributes(BitmapPtr bgBitmap) : bgBitmap(std::move(bgBitmap)) {}

KWComponentAttributes::KWComponentAttributes(BitmapPtr bgBitmap, BitmapPtr fgBitmap)
    : bgBitmap(std::move(bgBitmap)), fgBitmap(std::move(fgBitmap)) {}

// The initialisers follow the member declaration order (bitmaps, then colours), which is the order
// they actually run.
KWComponentAttributes::KWComponentAttributes(uint32_t bgColor, uint32_t fgColor, BitmapPtr bgBitmap,
                                             BitmapPtr fgBitmap)
    : bgBitmap(std::move(bgBitmap)), fgBitmap(std::move(fgBitmap)), bgColor(bgColor), fgColor(fgColor) {}

void KWComponentAttributes::setBgBitmap(BitmapPtr bitmap) { bgBitmap = std::move(bitmap); }
// Returns a shared_ptr copy, so the caller shares ownership of the bitmap with these attributes.
KWComponentAttributes::BitmapPtr KWComponentAttributes::getBgBitmap() const { return bgBitmap; }
void KWComponentAttributes::setFgBitmap(BitmapPtr bitmap) { fgBitmap = std::move(bitmap); }
KWComponentAttributes::BitmapPtr KWComponentAttributes::getFgBitmap() const { return fgBitmap; }
void KWComponentAttributes::setBgColor(uint32_t color) { bgColor = color; }
uint32_t KWComponentAttributes::getBgColor() const { return bgColor; }
void KWComponentAttributes::setFgColor(uint32_t color) { fgColor = color; }
uint32_t KWComponentAttributes::getFgColor() const { return fgColor; }

}  // namespace zun::gui
