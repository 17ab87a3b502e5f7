/*
 * Finds whether drawn scenery hides a character. gather must run first for each draw queue. It
 * stores an Occluder per modelled non-item entry and files its index in every bucket its screen
 * rectangle touches. The buckets form a COLUMNS by ROWS grid of CELL-sized cells starting at
 * ORIGIN. hides then visits only the buckets under the character's rectangle, filters candidates
 * by height and footprint, and calls covers for the pixel test. pairsTested counts the candidates
 * that reach that filter.
 */
#include "kestavel/Occluders.h"

#include <algorithm>

#include "core/MapEntryCore.h"
#include "kestavel/Character.h"
#include "kestavel/Model.h"
#include "kestavel/modelentries/IndoorTriggerModelEntry.h"

namespace zun::kestavel {

using quilmar::core::MapEntryCore;

// Bucket indexes grow with the place, so two ranges that overlap fall into
// bucket ranges that overlap, however far off the planes they lie.
int32_t Occluders::column(int64_t x) {
    // Clamping sends every place outside the grid to an edge bucket, so no index falls out of
    // range.
    return static_cast<int32_t>((std::clamp<int64_t>(x, ORIGIN, ORIGIN + int64_t{CELL} * COLUMNS - 1) - ORIGIN) / CELL);
}

int32_t Occluders::row(int64_t y) {
    return static_cast<int32_t>((std::clamp<int64_t>(y, ORIGIN, ORIGIN + int64_t{CELL} * ROWS - 1) - ORIGIN) / CELL);
}

void Occluders::gather(MapEntryCore* const* queue, int32_t count, const modelentries::IndoorTriggerModelEntry* trigger) {
    entries.clear();
    for (auto& bucket : buckets) bucket.clear();
    for (int32_t q = 0; q < count; ++q) {
        const MapEntryCore* e = queue[q];
        // Items never occlude. Entries of the trigger's group are skipped as well.
        if (e == nullptr || e->isItem()) continue;
        if (trigger != nullptr && e->isPartOfGroup(trigger->getGroupID())) continue;
        std::shared_ptr<Model> m = e->getModel();
        if (!m) continue;
        // top is the entry's y plus its model height. vFront is its footprint's last row: v = 10
        // with depth 3 gives 12.
        Occluder o{m,
                   int64_t{e->getY()} + m->getHeight(),
                   e->getU(),
                   e->getV() + static_cast<float>(m->getDepth()) - 1.0f,
                   e->getSx(),
                   e->getSy(),
                   e->getSw(),
                   e->getSh(),
                   m->is3D(),
                   0,
                   0};
        // A character it can hide overlaps the span from sx to sx + sw (and the
        // same along y), whatever the sign of the size.
        o.column = column(std::min(o.sx, o.sx + o.sw));
        o.row = row(std::min(o.sy, o.sy + o.sh));
        const int32_t lastColumn = column(std::max(o.sx, o.sx + o.sw));
        const int32_t lastRow = row(std::max(o.sy, o.sy + o.sh));
        // Buckets hold indexes, not pointers, because push_back may reallocate entries.
        const auto index = static_cast<int32_t>(entries.size());
        entries.push_back(std::move(o));
        // o has been moved from, so its bucket range is read back through entries.back().
        for (int32_t r = entries.back().row; r <= lastRow; ++r)
            for (int32_t c = entries.back().column; c <= lastColumn; ++c)
                buckets[static_cast<size_t>(r * COLUMNS + c)].push_back(index);
    }
}

bool Occluders::covers(const Occluder& o, const Character& character, int64_t csw, int64_t csh) {
    const int64_t dx = int64_t{character.getSx()} - o.sx, dy = int64_t{character.getSy()} - o.sy;
    // A 3D entry has no occlusion blocks; any overlap of the two rectangles counts, edges
    // included.
    if (o.is3D) return dx + csw > 0 && dy + csh > 0 && dx <= o.sw && dy <= o.sh;
    // Sample the character's rectangle every 16 pixels where it overlaps the entry.
    for (int64_t j = std::max<int64_t>(0, (-dy + 15) / 16); 16 * j < csh; ++j) {
        const int64_t py = dy + 16 * j;
        if (py >= o.sh) break;
        if (py < 0) continue;
        for (int64_t i = std::max<int64_t>(0, (-dx + 15) / 16); 16 * i < csw; ++i) {
            const int64_t px = dx + 16 * i;
            if (px >= o.sw) break;
            if (px < 0) continue;
            // Only frame 0's blocks are tested; one non-empty block under a sample is enough.
            if (!o.model->isBlockTransparent(0, static_cast<int32_t>(px), static_cast<int32_t>(py))) return true;
        }
    }
    return false;
}

bool Occluders::hides(const Character& character) const {
    const std::shared_ptr<Model>& own = character.getModel();
    // The character's middle height is compared with each entry's top.
    const int64_t mid = int64_t{character.getY()} + ((own ? own->getHeight() : 0) >> 1);
    const int64_t csx = character.getSx(), csy = character.getSy();
    const int64_t csw = character.getSw(), csh = character.getSh();
    const float u = character.getU(), v = character.getV();
    const int32_t firstColumn = column(std::min(csx, csx + csw)), lastColumn = column(std::max(csx, csx + csw));
    const int32_t firstRow = row(std::min(csy, csy + csh)), lastRow = row(std::max(csy, csy + csh));
    for (int32_t r = firstRow; r <= lastRow; ++r)
        for (int32_t c = firstColumn; c <= lastColumn; ++c)
            for (const int32_t index : buckets[static_cast<size_t>(r * COLUMNS + c)]) {
                const Occluder& o = entries[static_cast<size_t>(index)];
                // Each entry is looked at once: in the first bucket both ranges share.
                if (c != std::max(o.column, firstColumn) || r != std::max(o.row, firstRow)) continue;
                ++pairsTested;
                // A candidate needs its top above the character's middle, u not past the
                // character's, and the character's v before the entry's front row.
                if (mid >= o.top || o.u > u || v >= o.vFront) continue;
                if (covers(o, character, csw, csh)) return true;
            }
    return false;
}

}  // namespace zun::kestavel
