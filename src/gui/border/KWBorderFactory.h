#pragma once

#include <cstdint>
#include <memory>

#include "gui/border/KWBitmapBorder.h"
#include "gui/border/KWLineBorder.h"

namespace zun::gui::border {

// Hands out shared borders, one per distinct set of parameters: a request
// equal to a cached border returns that very border. Changing the spacers of
// a shared border changes it for every holder, and it then no longer matches
// its cache entry.
class KWBorderFactory {
public:
    KWBorderFactory() = delete;

    // Thickness 1, spacers 0.
    static std::shared_ptr<KWLineBorder> createLineBorder(uint32_t color);
    // Spacers 0.
    static std::shared_ptr<KWLineBorder> createLineBorder(uint32_t color, int32_t thickness);
    // Thickness 1.
    static std::shared_ptr<KWLineBorder> createLineBorder(uint32_t color, int32_t left, int32_t top, int32_t right,
                                                          int32_t bottom);
    static std::shared_ptr<KWLineBorder> createLineBorder(uint32_t color, int32_t thickness, int32_t left,
                                                          int32_t top, int32_t right, int32_t bottom);
    // Spacers 0.
    static std::shared_ptr<KWBitmapBorder> createBitmapBorder(std::shared_ptr<KWBorderSet> borderSet);
    static std::shared_ptr<KWBitmapBorder> createBitmapBorder(std::shared_ptr<KWBorderSet> borderSet, int32_t left,
                                                              int32_t top, int32_t right, int32_t bottom);
};

}  // namespace zun::gui::border
