#pragma once

#include <cstdint>
#include <vector>

namespace quilmar::core {
class MapEntryCore;
}

namespace zun::kestavel {

class FrameBuffer;

// The screen rectangles of the draw queue's places, kept from frame to frame
// in absolute screen coordinates and sorted into 64-pixel buckets, so that the
// draw pass visits only the places whose rectangle may touch a dirty cell
// instead of reading every entry. A place set as "always" is visited on every
// frame; one whose rectangle changed since the buckets were made is visited
// until they are made again.
class EntryCells {
public:
    static constexpr int32_t BUCKET_BASE = 6;
    // A rectangle wider or taller than this is visited on every frame rather than bucketed.
    static constexpr int32_t MAX_BUCKETED_SIZE = 4096;
    // Buckets across or down the bounding box of the rectangles; beyond, nothing is bucketed.
    static constexpr int64_t MAX_BUCKETS_PER_SIDE = 4096;

    // Off: the draw pass visits every place of the queue (the baseline of tests and benchmarks).
    static void setUsed(bool value) { used = value; }
    static bool isUsed() { return used; }

    // Whether queue holds exactly the places recorded, in the same order.
    bool holds(const quilmar::core::MapEntryCore* const* queue, int32_t count) const;
    // Forgets every place and starts a record of this queue: every place is
    // "always" until set.
    void restart(const quilmar::core::MapEntryCore* const* queue, int32_t count);
    // The place's rectangle (w or h 0 or less: it touches no cell).
    void set(int32_t place, int64_t x, int64_t y, int32_t w, int32_t h);
    void setAlways(int32_t place);
    // Nothing recorded is trusted any more: the next frame records afresh.
    void forget() { recorded = false; }
    bool isRecorded() const { return recorded; }

    // The places, highest first, that are "always", changed since the buckets
    // were made, or whose rectangle moved by (offsetX, offsetY) into plane
    // coordinates touches a dirty cell of fb. Makes the buckets when needed.
    void collect(const FrameBuffer& fb, int64_t offsetX, int64_t offsetY, std::vector<int32_t>& out);

private:
    struct Place {
        int64_t x = 0, y = 0;
        int32_t w = 0, h = 0;
        bool always = true;
    };
    static inline bool used = true;
    void build();
    void touched(int32_t place);

    bool recorded = false;
    bool built = false;
    std::vector<const quilmar::core::MapEntryCore*> queue;
    std::vector<Place> places;
    // Places visited whatever the dirty cells: "always", too big to bucket, or changed since the build.
    std::vector<int32_t> visited;
    // inVisited[place]: the place is in visited.
    std::vector<uint8_t> inVisited;
    int32_t bucketedChanges = 0;
    // The buckets: columns x rows from (originX, originY), each listing the
    // places whose rectangle overlaps it, as ranges of bucketItems.
    int64_t originX = 0, originY = 0;
    int64_t columns = 0, rows = 0;
    std::vector<int32_t> bucketStart;
    std::vector<int32_t> bucketItems;
    std::vector<uint32_t> bucketStamp;
    std::vector<uint32_t> placeStamp;
    uint32_t stamp = 0;
};

}  // namespace zun::kestavel
