#include "kestavel/EntryCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "kestavel/FrameBuffer.h"
#include "support/Capture.h"

using zun::kestavel::EntryCells;
using zun::kestavel::FrameBuffer;

namespace {

struct Rect {
    int64_t x = 0, y = 0;
    int32_t w = 0, h = 0;
    bool always = false;
};

// Whether the rectangle in plane coordinates covers a pixel of a dirty cell, asked cell by cell.
bool coversDirtyCell(const FrameBuffer& fb, int64_t x, int64_t y, int64_t w, int64_t h) {
    for (int64_t cy = 0; cy < fb.height; cy += 16)
        for (int64_t cx = 0; cx < fb.width; cx += 16)
            if (fb.isRegionDirty(static_cast<int32_t>(cx), static_cast<int32_t>(cy)) && w > 0 && h > 0 &&
                x < cx + 16 && x + w > cx && y < cy + 16 && y + h > cy)
                return true;
    return false;
}

// The places a full pass would have to look at, highest first.
std::vector<int32_t> needed(const FrameBuffer& fb, const std::vector<Rect>& rects, int64_t dx, int64_t dy) {
    std::vector<int32_t> out;
    for (int32_t i = static_cast<int32_t>(rects.size()); i-- > 0;) {
        const Rect& r = rects[static_cast<size_t>(i)];
        if (r.always || coversDirtyCell(fb, r.x + dx, r.y + dy, r.w, r.h)) out.push_back(i);
    }
    return out;
}

void record(EntryCells& cells, const std::vector<Rect>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        if (r.always)
            cells.setAlways(static_cast<int32_t>(i));
        else
            cells.set(static_cast<int32_t>(i), r.x, r.y, r.w, r.h);
    }
}

// Every needed place is collected, highest first, none twice.
void expectCovers(const std::vector<int32_t>& got, const std::vector<int32_t>& want) {
    ASSERT_TRUE(std::is_sorted(got.begin(), got.end(), std::greater<>()));
    ASSERT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
    const std::set<int32_t> have(got.begin(), got.end());
    for (const int32_t p : want) ASSERT_TRUE(have.count(p) != 0) << "place " << p << " left out";
}

class EntryCellsTest : public ::testing::Test {
protected:
    testsupport::LogCapture log;
    FrameBuffer fb{200, 150, 32, nullptr};
    std::vector<const quilmar::core::MapEntryCore*> queue;

    void dirty(std::mt19937& random, int32_t cells) {
        fb.clearDirtyRegions();
        std::uniform_int_distribution<int32_t> x(0, fb.width - 1), y(0, fb.height - 1);
        for (int32_t i = 0; i < cells; ++i) fb.markDirtyRegion(x(random), y(random), 1, 1);
    }
};

}  // namespace

// Random rectangles (inside, across and far outside the plane, empty, huge,
// "always"), random dirty cells and plane offsets, rectangles moved, made
// "always" or emptied between frames without a new record.
TEST_F(EntryCellsTest, EveryPlaceTouchingADirtyCellIsCollectedInQueueOrder) {
    std::mt19937 random(7);
    for (int32_t round = 0; round < 40; ++round) {
        std::uniform_int_distribution<int64_t> pos(-400, 600);
        std::uniform_int_distribution<int32_t> size(-3, 140), kind(0, 39);
        std::vector<Rect> rects(300);
        for (Rect& r : rects) {
            r = {pos(random), pos(random), size(random), size(random), false};
            const int32_t k = kind(random);
            if (k == 0) r.always = true;
            if (k == 1) r.w = 9000;  // too wide to bucket
            if (k == 2 && round % 8 == 7) r.x += int64_t{1} << 40;  // too far off to bucket anything
        }
        queue.assign(rects.size(), nullptr);
        EntryCells cells;
        ASSERT_FALSE(cells.holds(queue.data(), static_cast<int32_t>(queue.size())));
        cells.restart(queue.data(), static_cast<int32_t>(queue.size()));
        record(cells, rects);
        ASSERT_TRUE(cells.holds(queue.data(), static_cast<int32_t>(queue.size())));
        std::vector<int32_t> got;
        for (int32_t frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE(testing::Message() << "round " << round << " frame " << frame);
            std::uniform_int_distribution<int64_t> offset(-300, 300);
            const int64_t dx = offset(random), dy = offset(random);
            dirty(random, 1 + frame * 7);
            cells.collect(fb, dx, dy, got);
            expectCovers(got, needed(fb, rects, dx, dy));
            // Some places change between frames; only they are recorded again.
            std::uniform_int_distribution<size_t> which(0, rects.size() - 1);
            for (int32_t i = 0; i < 1 + frame * 40; ++i) {
                const size_t p = which(random);
                Rect& r = rects[p];
                const int32_t k = kind(random);
                if (k < 3)
                    r.always = !r.always;
                else if (k < 6)
                    r.w = 0;
                else
                    r = {pos(random), pos(random), size(random), size(random), r.always};
                if (r.always)
                    cells.setAlways(static_cast<int32_t>(p));
                else
                    cells.set(static_cast<int32_t>(p), r.x, r.y, r.w, r.h);
            }
        }
    }
}

// A place away from every dirty cell is not visited; a clean plane visits only
// the "always" places.
TEST_F(EntryCellsTest, PlacesAwayFromTheDirtyCellsAreLeftOut) {
    const std::vector<Rect> rects = {
        {0, 0, 32, 32, false},      // covers cells (0, 0) .. (16, 16)
        {100, 100, 16, 16, false},  // the cell at (100 - offset)
        {0, 0, 0, 0, true},
        {-5000, 40, 64, 64, false},
    };
    queue.assign(rects.size(), nullptr);
    EntryCells cells;
    cells.restart(queue.data(), static_cast<int32_t>(queue.size()));
    record(cells, rects);
    std::vector<int32_t> got;
    fb.clearDirtyRegions();
    cells.collect(fb, 0, 0, got);
    EXPECT_EQ(got, std::vector<int32_t>{2});
    fb.markDirtyRegion(16, 16, 1, 1);
    cells.collect(fb, 0, 0, got);
    EXPECT_EQ(got, (std::vector<int32_t>{2, 0}));
    // Moved by the plane offset: the second rectangle now lies on cell (84, 84) .. (99, 99).
    fb.clearDirtyRegions();
    fb.markDirtyRegion(90, 90, 1, 1);
    cells.collect(fb, -16, -16, got);
    EXPECT_EQ(got, (std::vector<int32_t>{2, 1}));
    // A rectangle that changed is visited until the buckets are made again.
    cells.set(3, 5000, 5000, 8, 8);
    cells.collect(fb, -16, -16, got);
    EXPECT_EQ(got, (std::vector<int32_t>{3, 2, 1}));
    // Another queue is not held.
    std::vector<const quilmar::core::MapEntryCore*> other(rects.size() + 1, nullptr);
    EXPECT_FALSE(cells.holds(other.data(), static_cast<int32_t>(other.size())));
    cells.forget();
    EXPECT_FALSE(cells.holds(queue.data(), static_cast<int32_t>(queue.size())));
}
