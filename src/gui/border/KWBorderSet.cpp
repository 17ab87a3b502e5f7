/*
 * Stores the eight bitmaps of a bitmap border by compass position, and compares and hashes sets by
 * the names of their bitmaps, not by the bitmap objects.
 */
#include "gui/border/KWBorderSet.h"

#include <functional>
#include <string>

#include "image/Bitmap.h"

namespace zun::gui::border {

// position must lie in 0 to SIZE - 1, because std::array's operator[] does not check it.
void KWBorderSet::setBitmap(std::shared_ptr<zun::image::Bitmap> bitmap, int32_t position) {
    bitmaps[position] = std::move(bitmap);
}

const std::shared_ptr<zun::image::Bitmap>& KWBorderSet::getBitmap(int32_t position) const {
    return bitmaps[position];
}

bool KWBorderSet::operator==(const KWBorderSet& other) const {
    for (int32_t i = 0; i < SIZE; ++i) {
        const auto& a = bitmaps[i];
        const auto& b = other.bitmaps[i];
        // Two empty slots match and one empty against one filled does not; filled slots match by
        // name, so two distinct objects loaded from one path compare equal.
        if (!a && !b) continue;
        if (!a || !b || a->name != b->name) return false;
    }
    return true;
}

// The sum ignores positions, so sets with the same names in swapped slots collide, while equal
// sets always share a hash.
size_t KWBorderSet::hash() const {
    size_t sum = 0;
    for (const auto& bitmap : bitmaps)
        if (bitmap) sum += std::hash<std::string>{}(bitmap->name);
    return sum;
}

}  // namespace zun::gui::border
