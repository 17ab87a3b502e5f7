#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zun::kestavel {
class FrameBuffer;
}

namespace zun::kestavel::lighting {

class Light;
class Sun;
namespace kernel {
struct Plane;
struct SunTerms;
struct ViewFactors;
struct CellLight;
}  // namespace kernel

// A position inside a light cell.
struct SampleCoord {
    int32_t x;
    int32_t y;
};

// One 16 x 16 cell of the render plane: the lights queued for it this frame,
// the two it applies, and the render plane's words at the sample points after
// it was last lit, from which the pass decides whether to relight it.
class LightCell {
public:
    static constexpr int32_t BASE = 4;
    static constexpr int32_t SIZE = 16;
    static constexpr int32_t MASK = 15;
    static constexpr int32_t DISTANCE_TO_CENTER = 12;
    static constexpr int32_t INITIAL_LIGHT_QUEUE_SIZE = 4;
    static constexpr int32_t LIGHT_QUEUE_INCREASE = 2;
    static constexpr int32_t MAX_LIGHTS_PER_CELL = 2;
    static constexpr int32_t LOCAL_LIGHT_SHIFT = 15;
    static constexpr float LOCAL_LIGHT_FACTOR = 32768.0f;
    static constexpr int64_t TIME_THRESHOLD = 250;
    static constexpr int32_t NUMBER_OF_SAMPLES = 3;
    static constexpr int32_t NUM_PATTERNS = 5;

    // The largest change of a channel, in place in a colour word, that does not
    // relight a cell, by channel value.
    static const std::array<int32_t, 256>& RED_THRESHOLDS();
    static const std::array<int16_t, 256>& GREEN_THRESHOLDS();
    static const std::array<int8_t, 256>& BLUE_THRESHOLDS();
    static constexpr SampleCoord SAMPLE_POS[NUM_PATTERNS][NUMBER_OF_SAMPLES] = {
        {{4, 4}, {4, 12}, {8, 8}},   {{12, 4}, {12, 12}, {8, 4}}, {{4, 8}, {8, 8}, {12, 8}},
        {{8, 12}, {0, 0}, {15, 0}}, {{8, 8}, {0, 15}, {15, 15}}};

    // Empty queue of capacity 4, samples 0, never lit.
    LightCell(FrameBuffer* fbDiffuse, FrameBuffer* fbDepth);

    void clearQueue() { lightQueueSize = 0; }
    // Appends a light (not owned), growing the queue by 2 when full.
    void addLightToQueue(Light* light);
    // Sorts the queue by distance from the cell's centre (x + 8, y + 8) and
    // applies the two nearest.
    void getMostImportantLights(int32_t x, int32_t y, int32_t ux, int32_t uy, int32_t vx, int32_t vy);
    // Whether the cell at (x0, y0) must be relit: a sample of the pattern moved
    // by more than its threshold, or changed at all 250 ms after the last lighting.
    bool checkSamples(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                      int32_t patternIndex);
    bool nativeCheckSamples(int32_t x0, int32_t y0, const Sun& sun, int32_t ux, int32_t uy, int32_t vx, int32_t vy,
                            int32_t patternIndex);
    // The same check on planes the caller has locked, with the sun's and view's
    // terms made once per pass; pattern lies in 0 .. NUM_PATTERNS - 1.
    bool checkSamplesIn(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                        const kernel::SunTerms& sunTerms, const kernel::ViewFactors& view, int32_t pattern);
    // checkSamplesIn, answered from the cell's memo when the plane words at the
    // pattern's samples, the applied lights relative to the cell and viewKey
    // (which the caller changes whenever the sun's or view's terms change) are
    // all as they were at a check that found every sample exactly as stored.
    bool checkSamplesMemo(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                          const kernel::SunTerms& sunTerms, const kernel::ViewFactors& view, int32_t pattern,
                          uint64_t viewKey);
    // The same within pass number pass (2 or more) of a grid: inputsKept says
    // the applied lights, their values, the cell's place and viewKey are those
    // of pass - 1, so a cell checked in pass - 1 need not compare them again.
    // run names the grid's current run of passes without writes outside the
    // dirty cells: a pattern whose words are found or made as remembered within
    // it is marked so. verifyAll also compares the other remembered patterns'
    // words now, forgetting those that differ.
    bool checkSamplesMemo(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                          const kernel::SunTerms& sunTerms, const kernel::ViewFactors& view, int32_t pattern,
                          uint64_t viewKey, uint64_t pass, bool inputsKept, uint64_t run = 0,
                          bool verifyAll = false);
    // The patterns whose checks the cell answers unread for the rest of run, as
    // found or made when it was last read: the caller vouches that run has had
    // no plane write outside the dirty cells, and no other lights, view or sun.
    uint32_t runPatterns(uint64_t run) const { return memoRun == run ? memoPatterns & memoInRun : 0u; }
    // Drops every remembered check; done whenever the stored samples change.
    void forgetChecks() { memoPatterns = 0; }
    // Follows a depth scroll that adds dz << 21 to the plane's depth words: a
    // check reads depth only as its difference to a light's, so a remembered
    // check holds for the shifted words under lights shifted alike. A pattern
    // whose shifted depth would leave the depth field is forgotten.
    void shiftDepth(int32_t dz);
    // After the cell at (x0, y0) was relit in pass (viewKey) and its samples
    // stored from dst: the stored samples are the lit words of the colour and
    // depth words under them, so a check of any pattern would find them exactly
    // as stored while those words and the inputs stay. Each pattern whose samples
    // dst holds is remembered so; the rest are forgotten.
    void rememberLighting(int32_t x0, int32_t y0, const kernel::Plane& colour, const kernel::Plane& depth,
                          const kernel::Plane& dst, uint64_t viewKey, uint64_t pass, uint64_t run);
    // Whether the check of a pattern is remembered (tests).
    bool remembersCheck(int32_t pattern) const { return (memoPatterns >> pattern & 1u) != 0; }

    int32_t getNumLights() const { return numLights; }
    int32_t getLightQueueSize() const { return lightQueueSize; }
    int32_t getLightQueueCapacity() const { return lightQueueCapacity; }
    Light* getLight(int32_t index) const { return lights[static_cast<size_t>(index)]; }

    std::vector<Light*> lights;
    int32_t numLights = 0;
    int32_t lightQueueSize = 0;
    int32_t lightQueueCapacity = INITIAL_LIGHT_QUEUE_SIZE;
    FrameBuffer* fbDepth = nullptr;
    FrameBuffer* fbDiffuse = nullptr;
    // The depth word at the centre when the queue was last ranked.
    uint32_t rankedCentre = 0;

private:
    // What a remembered check read: the colour and depth words at the samples.
    struct SampleWords {
        uint32_t colour[NUMBER_OF_SAMPLES];
        uint32_t depth[NUMBER_OF_SAMPLES];
        uint32_t inside;  // bit i: sample i lies on both planes
    };
    // What a pass reads of a clean cell it checks, in the cell's first bytes.
    uint32_t memoPatterns = 0;  // bit p: memoWords[p] holds a check that matched exactly
    uint64_t memoPass = 0;      // the grid's pass whose inputs memoLights and memoViewKey hold
    uint64_t memoRun = 0;     // the grid's run that memoInRun speaks of
    uint32_t memoInRun = 0;   // bit p: memoWords[p] was found or made within memoRun
    SampleWords memoWords[NUM_PATTERNS] = {};

public:
    int32_t samples[NUM_PATTERNS][NUMBER_OF_SAMPLES] = {};
    int64_t lastUpdate = 0;

    // Starts fetching what the next check of a pattern reads of this cell.
    void prefetchCheck(int32_t pattern) const {
        __builtin_prefetch(&rankedCentre);
        __builtin_prefetch(&memoWords[pattern]);
    }

private:
    // An applied light as the check uses it, placed relative to the cell: a cell
    // that scrolls with its image and lights keeps its memo.
    struct LightKey {
        int64_t sx, sy, sz, r, g, b, rScale;
        bool operator==(const LightKey&) const = default;
    };
    // Marks pattern p's words as found or made within run.
    void stamp(int32_t p, uint64_t run) {
        if (memoRun != run) memoRun = run, memoInRun = 0;
        memoInRun |= 1u << p;
    }
    bool stamped(int32_t p, uint64_t run) const { return memoRun == run && (memoInRun >> p & 1u) != 0; }
    // Forgets every remembered check when the applied lights or the view key
    // differ from those the memo was made with, and keeps the new ones.
    void memoInputsChanged(int32_t x0, int32_t y0, int32_t n, const kernel::CellLight* cellLights,
                           uint64_t viewKey);

    LightKey memoLights[MAX_LIGHTS_PER_CELL] = {};
    uint64_t memoViewKey = 0;
    int32_t memoNumLights = -1;
};

}  // namespace zun::kestavel::lighting
