#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/threedee/Vertex.h"

struct SDL_Surface;

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

// Which part of a character's two scratch images (colour and depth, redrawn
// whole each time the character is drawn into them) may hold drawn words.
// Outside that part every word of both surfaces is empty (colour 0, depth
// Kestavel::EMPTY_DEPTH), which draws nothing when blitted; so a frame clears
// and blits that part only, and whoever reads the whole images still finds
// them empty around the drawing.
class ScratchArea {
public:
    using Vertex = quilmar::core::threedee::Vertex;
    // Right and bottom exclusive.
    struct Rect {
        int32_t x0 = 0;
        int32_t y0 = 0;
        int32_t x1 = 0;
        int32_t y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        bool operator==(const Rect&) const = default;
    };

    // Leaves every word of both images empty: the part drawn since the last
    // clear, or the whole surfaces when they are not the ones it knows. False,
    // with nothing done, when an image is not a plain 32-bit surface; the
    // caller then fills the images itself and the area is forgotten.
    bool clear(zun::image::Bitmap& colour, zun::image::Bitmap& depth);
    // Adds the pixels that a mesh with these projected vertices can have drawn
    // into the images since the last clear: their box with a margin, or the
    // whole surfaces when a corner is not finite or too far off for the
    // rasteriser's fixed point. The rasteriser draws up to the surfaces' edges,
    // which may lie beyond the images' own size.
    void cover(const std::vector<std::shared_ptr<Vertex>>& vertices);
    // The part that may hold drawn words.
    Rect drawn() const { return area; }
    // The next clear fills both surfaces whole.
    void forget();

    // Whether clear() keeps track at all (else it always answers false, and the
    // caller fills and blits the whole images; benchmarks compare both).
    static bool used() { return usedFlag; }
    static void setUsed(bool on) { usedFlag = on; }

private:
    struct Known {
        const SDL_Surface* surface = nullptr;
        int32_t w = 0;
        int32_t h = 0;
        bool operator==(const Known&) const = default;
    };
    static inline bool usedFlag = true;
    Known colourKnown;
    Known depthKnown;
    Rect area;
};

}  // namespace zun::kestavel
