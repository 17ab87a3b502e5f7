/*
 * Keeps one rectangle per entry of a queue and finds the entries that overlap dirty cells of a
 * FrameBuffer. restart records the queue and resets the places, and set and setAlways update them.
 * build sorts small rectangles into a bucket grid and lists the remaining places in visited.
 * collect returns the visited places plus the bucketed places that touch a dirty cell, in
 * descending order. Per-call stamps keep collect from scanning a bucket or testing a place twice
 * in one call.
 */
#include "kestavel/EntryCells.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "kestavel/FrameBuffer.h"

namespace zun::kestavel {

namespace {

constexpr int64_t CELL_SIZE = FrameBuffer::GRID_SIZE;
constexpr int32_t MAX_CHANGES = 256;

// Whether the rectangle (plane coordinates) touches a dirty 16 x 16 cell of fb;
// the cells outside the plane and the grid are never dirty.
bool touchesDirtyCell(const FrameBuffer& fb, int64_t x, int64_t y, int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) return false;
    // Rounds down to a cell start. With 16-pixel cells, x=37 and w=10 give cx0=32 and cx1=32,
    // which is one column.
    const int64_t cx0 = std::max<int64_t>(x & ~(CELL_SIZE - 1), 0);
    const int64_t cy0 = std::max<int64_t>(y & ~(CELL_SIZE - 1), 0);
    const int64_t cx1 = std::min<int64_t>((x + w - 1) & ~(CELL_SIZE - 1), fb.width - 1);
    const int64_t cy1 = std::min<int64_t>((y + h - 1) & ~(CELL_SIZE - 1), fb.height - 1);
    if (cx0 > cx1 || cy0 > cy1) return false;
    const int64_t gridWidth = fb.dirtyRegionsWidth;
    const int64_t first = cx0 >> FrameBuffer::GRID_BASE;
    // Clamped to the columns the row's gridWidth words can hold.
    const int64_t last = std::min<int64_t>(cx1 >> FrameBuffer::GRID_BASE, gridWidth * 32 - 1);
    const int64_t lastRow = std::min<int64_t>(cy1 >> FrameBuffer::GRID_BASE, int64_t{fb.dirtyRegionsHeight} - 1);
    for (int64_t row = cy0 >> FrameBuffer::GRID_BASE; row <= lastRow; ++row) {
        const uint32_t* bits = fb.dirtyRegions.data() + row * gridWidth;
        // The row's bits first .. last, a word at a time (bit 31 is column 0 of a word).
        for (int64_t word = first >> 5; word <= last >> 5; ++word) {
            uint32_t m = bits[word];
            // Drops the columns before first. For first=35 (word 1), the shift by 3 clears columns
            // 32 to 34.
            if (word == first >> 5) m &= 0xFFFFFFFFu >> (first & 31);
            // Keeps the columns up to last. For last=40, the top 9 bits of word 1, columns 32 to
            // 40, remain.
            if (word == last >> 5) m &= ~(0x7FFFFFFFu >> (last & 31));
            if (m != 0) return true;
        }
    }
    return false;
}

}  // namespace

bool EntryCells::holds(const quilmar::core::MapEntryCore* const* q, int32_t count) const {
    // True only after a restart with the same count and the same pointers in the same order. A
    // negative count never matches.
    return recorded && count >= 0 && queue.size() == static_cast<size_t>(count) &&
           (count == 0 || std::memcmp(queue.data(), q, static_cast<size_t>(count) * sizeof(void*)) == 0);
}

void EntryCells::restart(const quilmar::core::MapEntryCore* const* q, int32_t count) {
    // A negative count is treated as an empty queue.
    const size_t n = static_cast<size_t>(std::max(count, 0));
    queue.assign(q, q + n);
    places.assign(n, Place{});
    recorded = true;
    // Forces collect to rebuild the buckets for the new places.
    built = false;
}

void EntryCells::touched(int32_t place) {
    // Each place enters visited at most once. This is only reached after build has sized
    // inVisited.
    if (inVisited[static_cast<size_t>(place)] != 0) return;
    inVisited[static_cast<size_t>(place)] = 1;
    visited.push_back(place);
    // Many changed places: bucketing them again costs less than visiting them.
    if (++bucketedChanges > MAX_CHANGES) built = false;
}

void EntryCells::set(int32_t place, int64_t x, int64_t y, int32_t w, int32_t h) {
    Place& p = places[static_cast<size_t>(place)];
    // Setting a rectangle clears the always flag, so an always place is never skipped here.
    if (!p.always && p.x == x && p.y == y && p.w == w && p.h == h) return;
    p = Place{x, y, w, h, false};
    // A changed place is visited on every collect, because its bucket entries still hold the old
    // rectangle.
    if (built) touched(place);
}

void EntryCells::setAlways(int32_t place) {
    Place& p = places[static_cast<size_t>(place)];
    if (p.always) return;
    p.always = true;
    if (built) touched(place);
}

void EntryCells::build() {
    const size_t n = places.size();
    visited.clear();
    inVisited.assign(n, 0);
    placeStamp.assign(n, 0);
    bucketedChanges = 0;
    // Only non-always rectangles with positive sides, each no larger than MAX_BUCKETED_SIZE, are
    // bucketed. Empty rectangles that are not always are never collected.
    auto bucketed = [](const Place& p) {
        return !p.always && p.w > 0 && p.h > 0 && p.w <= MAX_BUCKETED_SIZE && p.h <= MAX_BUCKETED_SIZE;
    };
    // The inclusive bounding box of all bucketed rectangles.
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
        const Place& p = places[i];
        if (bucketed(p)) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x + p.w - 1);
            maxY = std::max(maxY, p.y + p.h - 1);
        } else if (p.always || (p.w > 0 && p.h > 0)) {
            inVisited[i] = 1;
            visited.push_back(static_cast<int32_t>(i));
        }
    }
    columns = rows = 0;
    bucketStart.assign(1, 0);
    bucketItems.clear();
    built = true;
    // With no bucketed places, columns stays 0 and collect skips the grid scan.
    if (minX > maxX) return;
    // Aligns the grid origin to a bucket boundary, so bucket edges fall on multiples of 1 <<
    // BUCKET_BASE.
    originX = minX & ~((int64_t{1} << BUCKET_BASE) - 1);
    originY = minY & ~((int64_t{1} << BUCKET_BASE) - 1);
    const int64_t c = ((maxX - originX) >> BUCKET_BASE) + 1;
    const int64_t r = ((maxY - originY) >> BUCKET_BASE) + 1;
    if (c > MAX_BUCKETS_PER_SIDE || r > MAX_BUCKETS_PER_SIDE) {
        // Scattered too far to bucket: every place with a rectangle is visited.
        for (size_t i = 0; i < n; ++i)
            if (bucketed(places[i])) {
                inVisited[i] = 1;
                visited.push_back(static_cast<int32_t>(i));
            }
        return;
    }
    columns = c;
    rows = r;
    // Bucket b owns bucketItems[bucketStart[b]] up to bucketStart[b + 1].
    const auto buckets = static_cast<size_t>(columns * rows);
    bucketStart.assign(buckets + 1, 0);
    bucketStamp.assign(buckets, 0);
    // Each place's buckets, counted, then listed.
    auto forEachBucket = [&](const Place& p, auto&& f) {
        const int64_t bx0 = (p.x - originX) >> BUCKET_BASE;
        const int64_t bx1 = (p.x + p.w - 1 - originX) >> BUCKET_BASE;
        const int64_t by0 = (p.y - originY) >> BUCKET_BASE;
        const int64_t by1 = (p.y + p.h - 1 - originY) >> BUCKET_BASE;
        for (int64_t by = by0; by <= by1; ++by)
            for (int64_t bx = bx0; bx <= bx1; ++bx) f(static_cast<size_t>(by * columns + bx));
    };
    for (size_t i = 0; i < n; ++i)
        if (bucketed(places[i])) forEachBucket(places[i], [&](size_t b) { ++bucketStart[b + 1]; });
    for (size_t b = 0; b < buckets; ++b) bucketStart[b + 1] += bucketStart[b];
    bucketItems.resize(static_cast<size_t>(bucketStart[buckets]));
    // Holds each bucket's next write position.
    std::vector<int32_t> fill(bucketStart.begin(), bucketStart.end() - 1);
    for (size_t i = 0; i < n; ++i)
        if (bucketed(places[i]))
            forEachBucket(places[i], [&](size_t b) { bucketItems[static_cast<size_t>(fill[b]++)] = static_cast<int32_t>(i); });
}

void EntryCells::collect(const FrameBuffer& fb, int64_t offsetX, int64_t offsetY, std::vector<int32_t>& out) {
    if (!built) build();
    // When the counter wraps to zero, the old marks are cleared so they cannot equal a new stamp.
    if (++stamp == 0) {
        std::fill(bucketStamp.begin(), bucketStamp.end(), 0);
        std::fill(placeStamp.begin(), placeStamp.end(), 0);
        stamp = 1;
    }
    // Visited places are returned untested, whether or not they touch a dirty cell.
    out.assign(visited.begin(), visited.end());
    // Stamping them keeps the bucket scan from adding them again.
    for (const int32_t p : visited) placeStamp[static_cast<size_t>(p)] = stamp;
    // Every bucket under a dirty cell; each place in it is tested on its whole rectangle.
    const int64_t gridWidth = fb.dirtyRegionsWidth;
    // Limited both to the grid and to the cells covering the frame buffer, rounded up.
    const int64_t lastRow = std::min<int64_t>(fb.dirtyRegionsHeight, (int64_t{fb.height} + CELL_SIZE - 1) / CELL_SIZE);
    const int64_t lastColumn = std::min<int64_t>(gridWidth * 32, (int64_t{fb.width} + CELL_SIZE - 1) / CELL_SIZE);
    for (int64_t row = 0; row < lastRow && columns > 0; ++row) {
        const uint32_t* bits = fb.dirtyRegions.data() + row * gridWidth;
        for (int64_t word = 0; word < gridWidth; ++word) {
            // Bit 31 is column 0 of a word: the cells from left to right.
            for (uint32_t m = bits[word]; m != 0;) {
                // m is nonzero, so clz is defined. It gives the highest set bit, which is the
                // leftmost dirty column in the word.
                const int32_t bit = __builtin_clz(m);
                m &= ~(0x80000000u >> bit);
                const int64_t column = word * 32 + bit;
                // Later bits are only larger columns.
                if (column >= lastColumn) break;
                // Maps the cell into place coordinates relative to the bucket origin, because
                // places are drawn at their position plus the offset.
                const int64_t ax = column * CELL_SIZE - offsetX - originX;
                const int64_t ay = row * CELL_SIZE - offsetY - originY;
                const int64_t bx0 = std::max<int64_t>(ax >> BUCKET_BASE, 0);
                const int64_t bx1 = std::min<int64_t>((ax + CELL_SIZE - 1) >> BUCKET_BASE, columns - 1);
                const int64_t by0 = std::max<int64_t>(ay >> BUCKET_BASE, 0);
                const int64_t by1 = std::min<int64_t>((ay + CELL_SIZE - 1) >> BUCKET_BASE, rows - 1);
                for (int64_t by = by0; by <= by1; ++by)
                    for (int64_t bx = bx0; bx <= bx1; ++bx) {
                        const auto b = static_cast<size_t>(by * columns + bx);
                        // A bucket under several dirty cells is scanned once per call.
                        if (bucketStamp[b] == stamp) continue;
                        bucketStamp[b] = stamp;
                        for (int32_t k = bucketStart[b]; k < bucketStart[b + 1]; ++k) {
                            const int32_t place = bucketItems[static_cast<size_t>(k)];
                            if (placeStamp[static_cast<size_t>(place)] == stamp) continue;
                            placeStamp[static_cast<size_t>(place)] = stamp;
                            const Place& p = places[static_cast<size_t>(place)];
                            // Sharing a bucket is coarse, so the whole rectangle is tested against
                            // the dirty cells.
                            if (touchesDirtyCell(fb, p.x + offsetX, p.y + offsetY, p.w, p.h)) out.push_back(place);
                        }
                    }
            }
        }
    }
    std::sort(out.begin(), out.end(), std::greater<>());
}

}  // namespace zun::kestavel
