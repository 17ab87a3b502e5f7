#pragma once

// The row walk shared by the run-length image fuzz targets.
#include <cstdint>
#include <unordered_set>

namespace fuzzsupport {

// What getPixel is asked to answer outside drawn pixels while walking.
constexpr uint32_t BACKGROUND = 7;

// One run of a row: its length in pixels and what getPixel answers inside it.
struct Run {
    uint64_t length;
    uint32_t pixel;
};

// Walks every row of image run by run from its offset, as a blit walks it, and
// looks a few pixels of each run up through bitmap on the way; rows that share
// an offset are the same row and are walked once. nextRun(i) reads the run at
// index i and moves i past it. Traps on a run starting past the stream, a run
// of length 0, a row that does not cover exactly the width, or a pixel that
// differs from its run's.
template <typename Image, typename Bitmap, typename NextRun>
void walkRows(const Image& image, const Bitmap& bitmap, NextRun nextRun) {
    std::unordered_set<uint32_t> walked;
    uint32_t step = 1 + image.w / 8u;
    for (uint32_t y = 0; y < image.h; ++y) {
        if (!walked.insert(image.lineOffsets[y]).second) continue;
        uint64_t column = 0;
        uint32_t next = 0;
        uint32_t i = image.lineOffsets[y];
        while (column < image.w) {
            if (i >= image.nPixels) __builtin_trap();
            Run run = nextRun(i);
            if (run.length == 0) __builtin_trap();
            uint64_t end = column + run.length;
            for (; next < end && next < image.w; next += step) {
                if (bitmap.getPixel(static_cast<int32_t>(next), static_cast<int32_t>(y), BACKGROUND) != run.pixel)
                    __builtin_trap();
            }
            column = end;
        }
        if (column != image.w) __builtin_trap();
    }
}

}  // namespace fuzzsupport
