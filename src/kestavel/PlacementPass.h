#pragma once

#include <cstddef>
#include <cstdint>

namespace zun::kestavel {

// The arrays and the frame of the walking placement's pass over the listed
// sources (Map::PlacedScenery::passSources), for its eight-at-a-time form, which
// is built with AVX2 apart from the rest of the map.
struct PlacementPass {
    const float* u;
    const float* v;
    int32_t* m;
    int32_t* n;
    int32_t* keyX;
    int32_t* keyZ;
    const int32_t* xLimits;
    const int32_t* yLow;
    const int32_t* yHigh;
    const uint64_t* unplaced;
    uint64_t* outside;
    uint64_t* place;
    uint64_t* candidate;
    int32_t* listed;
    size_t count;
    float u0, v0, ux, vx, uy, vy;
    int32_t playerSX, originZ, height;
    bool codeOutside, holds;
    // Offsets at or beyond this bound are rounded one by one with round.
    int32_t offsetBound;
    int32_t (*round)(float);

    // Runs the pass; the count of listed sources goes to listedCount. False when
    // a placed source's offsets reached the bound. Only where the processor has AVX2.
    static bool runAvx2(const PlacementPass& p, size_t& listedCount);
};

}  // namespace zun::kestavel
