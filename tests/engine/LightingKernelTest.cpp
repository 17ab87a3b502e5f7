// The block relight against the per-pixel kernel: every word of every block,
// over random scenes with the edge values of suns, lights, views and depth words.
#include "kestavel/lighting/LightingKernel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "PlaneWords.h"
#include "kestavel/lighting/Light.h"
#include "kestavel/lighting/Sun.h"
#include "support/VectorState.h"

using zun::kestavel::lighting::Light;
using zun::kestavel::lighting::Sun;
namespace kernel = zun::kestavel::lighting::kernel;

namespace {

using testsupport::ONE;
constexpr int32_t WIDTH = 53;  // odd, so that blocks end inside a group of four
constexpr int32_t HEIGHT = 37;

struct Scene {
    std::vector<uint32_t> colour = std::vector<uint32_t>(WIDTH * HEIGHT);
    std::vector<uint32_t> depth = std::vector<uint32_t>(WIDTH * HEIGHT);
    std::vector<uint32_t> out = std::vector<uint32_t>(WIDTH * HEIGHT, 0xDEADBEEFu);

    static kernel::Plane plane(std::vector<uint32_t>& v) { return kernel::Plane{v.data(), WIDTH, WIDTH, HEIGHT}; }
};

// Picks one of a few edge values or a random one in [lo, hi].
int64_t pick(std::mt19937& rng, std::initializer_list<int64_t> edges, int64_t lo, int64_t hi) {
    const size_t i = rng() % (edges.size() + 2);
    if (i < edges.size()) return *(edges.begin() + static_cast<ptrdiff_t>(i));
    return lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1));
}

uint32_t depthWord(std::mt19937& rng) {
    const uint32_t z = static_cast<uint32_t>(pick(rng, {0x000, 0x3FF, 0x400, 0x7FF, 0x001}, 0, 0x7FF)) << 21;
    const uint32_t shadow = (rng() % 3 == 0) ? 0x10000u : 0u;
    const uint32_t normal = rng() % 4 == 0 ? static_cast<uint32_t>(pick(rng, {0x0000, 0x007E, 0xFFFF, 0x8000}, 0, 0xFFFF))
                                           : (rng() & 0xFFFFu);
    return z | shadow | normal | (rng() & 0x1E0000u);
}

uint32_t colourWord(std::mt19937& rng) {
    switch (rng() % 4) {
        case 0:
            return 0xFFFF0000u;  // bright red, alpha set
        case 1:
            return 0x00FFFFFFu;
        default:
            return rng();
    }
}

int16_t i16(int64_t v) { return static_cast<int16_t>(v); }

Sun randomSun(std::mt19937& rng) {
    const auto channel = [&] { return i16(pick(rng, {0, 255, -1, -255, 32767, -32768}, 0, 255)); };
    const auto usual = [&] { return i16(pick(rng, {0, 255}, 0, 255)); };
    const bool hostile = rng() % 8 == 0;
    Sun sun(0, 0, 0, hostile ? channel() : usual(), hostile ? channel() : usual(), hostile ? channel() : usual(),
            hostile ? channel() : usual(), hostile ? channel() : usual(), hostile ? channel() : usual(),
            i16(pick(rng, {0, 256, 255, -40, 512, 32767, -32768}, 0, 300)), 255);
    const auto dir = [&] {
        return static_cast<int32_t>(hostile ? pick(rng, {0, 255, -255, 32767, 40000, INT32_MIN, INT32_MAX}, -300, 300)
                                            : pick(rng, {0, 255, -255}, -255, 255));
    };
    sun.sx = dir(), sun.sy = dir(), sun.sz = dir();
    return sun;
}

kernel::ViewFactors randomView(std::mt19937& rng) {
    switch (rng() % 8) {
        case 0:
            return {ONE, 0, 0, ONE};
        case 1:  // an isometric view: about 1.1 along both screen axes
            return {36636, 18318, -36636, 18318};
        case 2: {
            const auto f = [&] {
                return pick(rng, {(int64_t{1} << 30) - 1, -(int64_t{1} << 30), int64_t{1} << 30, INT32_MIN, INT32_MAX},
                            -70000, 70000);
            };
            return {f(), f(), f(), f()};
        }
        default: {
            const auto f = [&] { return pick(rng, {0, ONE, -ONE}, -70000, 70000); };
            return {f(), f(), f(), f()};
        }
    }
}

// A light near the block, at its reach, far away or at the 32-bit limits.
std::unique_ptr<Light> randomLight(std::mt19937& rng, int32_t bx, int32_t by) {
    auto l = std::make_unique<Light>(0, 0, 0, int16_t{255}, int16_t{255}, int16_t{255},
                                     i16(pick(rng, {30, 300, 31, 299}, 30, 300)));
    const int32_t reach = 300;
    switch (rng() % 6) {
        case 0:  // at the range limit along x or y
            l->sx = bx + static_cast<int32_t>(pick(rng, {reach, -reach, reach + 1, -reach - 1}, -reach, reach));
            l->sy = by + static_cast<int32_t>(pick(rng, {0, reach, -reach}, -20, 20));
            break;
        case 1:  // far away
            l->sx = static_cast<int32_t>(pick(rng, {100000, -100000, 1 << 20}, -3000, 3000));
            l->sy = static_cast<int32_t>(pick(rng, {100000, -100000}, -3000, 3000));
            break;
        case 2:  // the 32-bit limits
            l->sx = static_cast<int32_t>(pick(rng, {INT32_MIN, INT32_MAX}, INT32_MIN, INT32_MAX));
            l->sy = static_cast<int32_t>(pick(rng, {INT32_MIN, INT32_MAX}, INT32_MIN, INT32_MAX));
            break;
        default:  // near, sometimes exactly on a pixel
            l->sx = bx + static_cast<int32_t>(rng() % 40) - 12;
            l->sy = by + static_cast<int32_t>(rng() % 40) - 12;
            break;
    }
    l->sz = static_cast<int32_t>(pick(rng, {0, 1023, -1024, 2047, INT32_MAX, INT32_MIN}, -1500, 1500));
    const bool hostile = rng() % 6 == 0;
    const auto channel = [&] { return i16(hostile ? pick(rng, {-32768, 32767, -1}, -300, 300) : rng() % 256); };
    l->r = channel(), l->g = channel(), l->b = channel();
    if (rng() % 8 == 0) l->rScale = static_cast<int32_t>(pick(rng, {1, 31, 32, 321, 1 << 24, INT32_MAX}, 1, 400));
    return l;
}

}  // namespace

// The products the vector form relies on stay exact in single precision.
TEST(LightingKernelTest, AttenuationProductsFitTheVectorPath) { EXPECT_TRUE(kernel::attenuationFitsVectorPath()); }

// Both vector widths: the eight-pixel form where the processor has it, then the four-pixel form.
class LightingKernelWidthTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { kernel::setWideVectorsAllowed(GetParam()); }
    void TearDown() override { kernel::setWideVectorsAllowed(true); }
};

INSTANTIATE_TEST_SUITE_P(Widths, LightingKernelWidthTest, ::testing::Bool());

TEST_P(LightingKernelWidthTest, RunsMatchThePerPixelKernelWordForWord) {
    std::mt19937 rng(20261214);
    const auto* normals = kernel::normalTerms().data();
    const int32_t* norms = Light::NORMS().data();
    int32_t spansTotal = 0, vectorSpans = 0;
    constexpr int32_t TRIALS = 2000;
    for (int32_t trial = 0; trial < TRIALS; ++trial) {
        Scene s;
        // Every other scene is flat: runs of one normal and shadow, as floors
        // give, broken now and then, so that groups of one normal meet groups
        // of several.
        const bool flat = trial % 2 == 1;
        uint32_t run = rng() & 0x1FFFFu;
        for (int32_t i = 0; i < WIDTH * HEIGHT; ++i) {
            s.colour[static_cast<size_t>(i)] = colourWord(rng);
            uint32_t word = depthWord(rng);
            if (flat) {
                if (rng() % 24 == 0) run = rng() & 0x1FFFFu;
                word = (word & ~0x1FFFFu) | run;
            }
            s.depth[static_cast<size_t>(i)] = word;
        }
        const Sun sun = randomSun(rng);
        const kernel::SunTerms sunTerms(sun);
        const kernel::ViewFactors view = randomView(rng);
        // One to three side-by-side spans of up to a cell, sometimes wider, each
        // with its own lights, over some rows.
        const int32_t y0 = static_cast<int32_t>(rng() % 20);
        const int32_t y1 = std::min(HEIGHT, y0 + 1 + static_cast<int32_t>(rng() % 16));
        std::vector<std::unique_ptr<Light>> owned;
        kernel::CellSpan spans[3];
        const int32_t count = 1 + static_cast<int32_t>(rng() % 3);
        int32_t x = static_cast<int32_t>(rng() % 12);
        // Some runs are of whole cells, which the eight-pixel form lights in one call.
        const bool wholeCells = rng() % 3 == 0;
        for (int32_t i = 0; i < count; ++i) {
            kernel::CellSpan& span = spans[i];
            span.xs = x;
            const int32_t width = wholeCells ? 8 * (1 + static_cast<int32_t>(rng() % 2))
                                             : 1 + static_cast<int32_t>(rng() % (rng() % 10 == 0 ? 21 : 16));
            span.xe = std::min(WIDTH, x + width);
            x = span.xe;
            span.numLights = 0;
            const int32_t wanted = static_cast<int32_t>(rng() % 3);
            for (int32_t l = 0; l < wanted; ++l) {
                owned.push_back(randomLight(rng, span.xs + 8, y0 + 8));
                if (kernel::prepareLight(*owned.back(), span.lights[span.numLights])) ++span.numLights;
            }
        }
        spansTotal += count;
        testsupport::clearUpperVectorHalves();
        vectorSpans += kernel::relightRun(Scene::plane(s.colour), Scene::plane(s.depth), Scene::plane(s.out), spans,
                                          count, y0, y1, sunTerms, view);
        ASSERT_FALSE(testsupport::upperVectorHalvesInUse()) << "trial " << trial;
        for (int32_t y = 0; y < HEIGHT; ++y)
            for (int32_t px = 0; px < WIDTH; ++px) {
                const size_t i = static_cast<size_t>(y * WIDTH + px);
                uint32_t want = 0xDEADBEEFu;
                for (const kernel::CellSpan& span : spans)
                    if (&span - spans < count && px >= span.xs && px < span.xe && y >= y0 && y < y1)
                        want = kernel::litWord(span.numLights, s.colour[i], s.depth[i], px, y, sunTerms, view,
                                               span.lights, normals, norms);
                if (s.out[i] != want) {
                    ADD_FAILURE() << "trial " << trial << " pixel (" << px << ", " << y << "): got " << std::hex
                                  << s.out[i] << " want " << want;
                    return;
                }
            }
    }
    // Most spans must take the vector form, or the comparison proves little.
    EXPECT_GT(vectorSpans, spansTotal / 2);
}
