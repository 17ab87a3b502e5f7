#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quilmar::core {
class MapEntryCore;
}

namespace zun::kestavel {

class Character;
class Model;

namespace modelentries {
class IndoorTriggerModelEntry;
}

// The entries of a frame's draw queue that can hide a character behind them
// (Map::isOccluded), gathered once and filed by screen area: a character is
// tested only against the entries whose rectangle may overlap its own, so a
// crowd costs in proportion to its size, not to its size times the queue's.
class Occluders {
public:
    // Gathers the entries of queue[0 .. count) that can hide a character: not
    // items, with a model, and not of the trigger's indoor group.
    void gather(quilmar::core::MapEntryCore* const* queue, int32_t count,
                const modelentries::IndoorTriggerModelEntry* trigger);
    // Whether a gathered entry hides the character: it rises above the
    // character's middle, does not lie behind it, reaches in front of it, and
    // covers its rectangle (a 3D model by its rectangle, a sprite by an opaque
    // block at one of the character's 16-pixel sample points).
    bool hides(const Character& character) const;

    // Entry and character pairs hides has looked at, for tests.
    uint64_t getPairsTested() const { return pairsTested; }

private:
    struct Occluder {
        std::shared_ptr<Model> model;
        int64_t top;   // the entry's height plus its model's
        float u;
        float vFront;  // the entry's V plus its model's depth, less one
        int64_t sx, sy, sw, sh;
        bool is3D;
        int32_t column, row;  // the first bucket it is filed in
    };
    // Buckets of 64 x 64 pixels over the planes; places beyond fall into the edge buckets.
    static constexpr int32_t CELL = 64;
    static constexpr int32_t ORIGIN = -CELL;
    static constexpr int32_t COLUMNS = 20;
    static constexpr int32_t ROWS = 14;
    static int32_t column(int64_t x);
    static int32_t row(int64_t y);
    static bool covers(const Occluder& o, const Character& character, int64_t csw, int64_t csh);

    std::vector<Occluder> entries;
    std::array<std::vector<int32_t>, COLUMNS * ROWS> buckets;
    mutable uint64_t pairsTested = 0;
};

}  // namespace zun::kestavel
