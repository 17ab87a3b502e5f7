/*
 * Hands out shared borders. Each create builds a candidate and interns it in a cache kept for each
 * border type for the life of the process. If an equal border is already cached, that one is
 * returned, so equal requests share one object. The shorter overloads fill in a thickness of 1 and
 * zero spacers.
 */
#include "gui/border/KWBorderFactory.h"

#include <unordered_map>

namespace zun::gui::border {

namespace {

// Borders filed under the hash they had when cached, so a border whose spacers
// were changed afterwards stays where it was and no longer answers for either
// its old or its new parameters.
template <typename Border>
using Cache = std::unordered_multimap<size_t, std::shared_ptr<Border>>;

// Only the bucket for the candidate's hash is searched, and the first equal border found wins.
// Otherwise the candidate is stored and returned. A border handed out this way is shared, so
// changing its spacers affects every holder.
template <typename Border>
std::shared_ptr<Border> intern(Cache<Border>& cache, std::shared_ptr<Border> candidate) {
    size_t hash = candidate->hash();
    auto [first, last] = cache.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (*it->second == *candidate) return it->second;
    cache.emplace(hash, candidate);
    return candidate;
}

// Nothing here ever removes entries.
Cache<KWLineBorder>& lineBorders() {
    static Cache<KWLineBorder> cache;
    return cache;
}

Cache<KWBitmapBorder>& bitmapBorders() {
    static Cache<KWBitmapBorder> cache;
    return cache;
}

}  // namespace

std::shared_ptr<KWLineBorder> KWBorderFactory::createLineBorder(uint32_t color) {
    return createLineBorder(color, 1, 0, 0, 0, 0);
}

std::shared_ptr<KWLineBorder> KWBorderFactory::createLineBorder(uint32_t color, int32_t thickness) {
    return createLineBorder(color, thickness, 0, 0, 0, 0);
}

// A thickness of 1, with the given spacers.
std::shared_ptr<KWLineBorder> KWBorderFactory::createLineBorder(uint32_t color, int32_t left, int32_t top,
                                                                int32_t right, int32_t bottom) {
    return createLineBorder(color, 1, left, top, right, bottom);
}

std::shared_ptr<KWLineBorder> KWBorderFactory::createLineBorder(uint32_t color, int32_t thickness, int32_t left,
                                                                int32_t top, int32_t right, int32_t bottom) {
    return intern(lineBorders(), std::make_shared<KWLineBorder>(color, thickness, left, top, right, bottom));
}

std::shared_ptr<KWBitmapBorder> KWBorderFactory::createBitmapBorder(std::shared_ptr<KWBorderSet> borderSet) {
    return createBitmapBorder(std::move(borderSet), 0, 0, 0, 0);
}

std::shared_ptr<KWBitmapBorder> KWBorderFactory::createBitmapBorder(std::shared_ptr<KWBorderSet> borderSet,
                                                                    int32_t left, int32_t top, int32_t right,
                                                                    int32_t bottom) {
    return intern(bitmapBorders(), std::make_shared<KWBitmapBorder>(std::move(borderSet), left, top, right, bottom));
}

}  // namespace zun::gui::border
