// The part of a character's scratch images that may hold drawn words: every
// word the rasteriser writes lies inside it, and a clear leaves both images
// wholly empty, also when they are new or have grown.
#include "kestavel/ScratchArea.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "core/math/Matrix.h"
#include "image/Bitmap.h"
#include "kestavel/Kestavel.h"
#include "kestavel/threedee/Material.h"
#include "kestavel/threedee/Polygon.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "sdl/SDLWrapper.h"
#include "support/Pixels.h"
#include "support/SDLSupport.h"

using quilmar::core::threedee::Vertex;
using quilmar::core::threedee::VertexNormal;
using testsupport::word;
using zun::image::Bitmap;
using zun::kestavel::Kestavel;
using zun::kestavel::ScratchArea;
using zun::kestavel::threedee::Material;
using zun::kestavel::threedee::Polygon;
using zun::kestavel::threedee::ThreeDeeFrameBuffer;

namespace {

// Whether every word of the surface (beyond the bitmap's own size too) is value.
bool allWords(const Bitmap& b, uint32_t value) {
    SDL_Surface* s = b.sdlImagePtr;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            if (word(s, x, y) != value) return false;
    return true;
}

void scribble(Bitmap& b, uint32_t seed) {
    std::mt19937 rng(seed);
    SDL_Surface* s = b.sdlImagePtr;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) word(s, x, y) = rng();
}

// A bitmap over a surface of its own, freed with it (a bitmap frees its surface only in unload()).
std::shared_ptr<Bitmap> image(int w, int h) {
    return std::shared_ptr<Bitmap>(new Bitmap("", quilmar::sdl::SDLWrapper::createSurface32(w, h, false)),
                                   [](Bitmap* b) {
                                       b->unload();
                                       delete b;
                                   });
}

class ScratchAreaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(testsupport::startDisplay());
        ThreeDeeFrameBuffer::calcPhongMap(quilmar::core::math::Matrix());
    }
};

TEST_F(ScratchAreaTest, EveryWordTheRasteriserWritesLiesInsideTheCoveredPart) {
    // Random meshes of a few faces, drawn as a character is drawn into its
    // images: corners inside, across the edges and far outside the image, on
    // and just off pixel centres, and now and then one that is not finite.
    const auto material = std::make_shared<Material>(0xFF808080u);
    const auto normal = std::make_shared<VertexNormal>(0.0f, 0.0f, 1.0f);
    auto colour = image(40, 30), depth = image(40, 30);
    ScratchArea area;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> inside(-3.0f, 43.0f), far(-400.0f, 400.0f), fraction(0.0f, 1.0f);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e5f,
                         -3.0e9f};
    for (int round = 0; round < 300; ++round) {
        // The images shrink and grow within the surfaces between rounds, as the extent does; the
        // rasteriser still draws up to the surfaces' edges.
        const int w = 8 + static_cast<int>(rng() % 33), h = 6 + static_cast<int>(rng() % 25);
        colour->resizeCanvas(w, h);
        depth->resizeCanvas(w, h);
        ASSERT_TRUE(area.clear(*colour, *depth));
        ASSERT_TRUE(allWords(*colour, 0u)) << round;
        ASSERT_TRUE(allWords(*depth, Kestavel::EMPTY_DEPTH)) << round;
        for (int mesh = 0; mesh < 1 + round % 3; ++mesh) {
            std::vector<std::shared_ptr<Vertex>> vertices;
            const float cx = round % 5 == 0 ? far(rng) : inside(rng), cy = round % 5 == 0 ? far(rng) : inside(rng);
            for (int i = 0; i < 6; ++i) {
                auto v = std::make_shared<Vertex>();
                const float spread = round % 2 ? 12.0f : 2.5f;
                v->sx = rng() % 4 == 0 ? std::floor(cx) + 0.5f : cx + (fraction(rng) - 0.5f) * 2 * spread;
                v->sy = rng() % 4 == 0 ? std::floor(cy) + 0.5f : cy + (fraction(rng) - 0.5f) * 2 * spread;
                v->sz = 1.0f;
                vertices.push_back(v);
            }
            if (round % 37 == 0) vertices[rng() % 6]->sx = odd[rng() % 4];
            std::vector<std::shared_ptr<Polygon>> faces;
            for (int i = 0; i < 4; ++i) {
                auto p = std::make_shared<Polygon>(vertices[i], vertices[i + 1], vertices[(i + 2) % 6], material);
                for (int k = 0; k < 3; ++k) p->setNormal(normal, k);
                faces.push_back(p);
            }
            ThreeDeeFrameBuffer::drawFacesToBitmap(*colour, *depth, faces, true, ThreeDeeFrameBuffer::NO_MASK, nullptr);
            area.cover(vertices);
        }
        const ScratchArea::Rect r = area.drawn();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool in = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                if (in) continue;
                ASSERT_EQ(word(colour->sdlImagePtr, x, y), 0u) << round << " at " << x << "," << y;
                ASSERT_EQ(word(depth->sdlImagePtr, x, y), Kestavel::EMPTY_DEPTH) << round << " at " << x << "," << y;
            }
    }
}

TEST_F(ScratchAreaTest, ImagesItDoesNotKnowAreClearedWhole) {
    ScratchArea area;
    auto colour = image(20, 10), depth = image(20, 10);
    // New images.
    scribble(*colour, 1);
    scribble(*depth, 2);
    ASSERT_TRUE(area.clear(*colour, *depth));
    EXPECT_TRUE(allWords(*colour, 0u));
    EXPECT_TRUE(allWords(*depth, Kestavel::EMPTY_DEPTH));
    // Known images: only the covered part is cleared.
    word(colour->sdlImagePtr, 2, 2) = 7u;
    word(colour->sdlImagePtr, 15, 8) = 9u;
    auto v = std::make_shared<Vertex>();
    v->sx = 2.5f;
    v->sy = 2.5f;
    area.cover({v});
    EXPECT_EQ(area.drawn(), (ScratchArea::Rect{0, 0, 6, 6}));
    ASSERT_TRUE(area.clear(*colour, *depth));
    EXPECT_EQ(word(colour->sdlImagePtr, 2, 2), 0u);
    EXPECT_EQ(word(colour->sdlImagePtr, 15, 8), 9u);  // a word nobody was said to draw stays
    EXPECT_TRUE(area.drawn().empty());
    // A grown image is a new surface; one swapped for another of the same size counts as new too.
    depth->resizeCanvas(30, 12);
    scribble(*depth, 3);
    scribble(*colour, 4);
    ASSERT_TRUE(area.clear(*colour, *depth));
    EXPECT_TRUE(allWords(*colour, 0u));
    EXPECT_TRUE(allWords(*depth, Kestavel::EMPTY_DEPTH));
    auto other = image(20, 10);
    scribble(*other, 5);
    ASSERT_TRUE(area.clear(*other, *depth));
    EXPECT_TRUE(allWords(*other, 0u));
    // After forget() the next clear fills whole again.
    scribble(*other, 6);
    area.forget();
    ASSERT_TRUE(area.clear(*other, *depth));
    EXPECT_TRUE(allWords(*other, 0u));
    // Images without a plain surface are left to the caller, and forgotten.
    Bitmap plain(4, 4, static_cast<int8_t>(0));
    EXPECT_FALSE(area.clear(plain, *depth));
    scribble(*other, 7);
    ASSERT_TRUE(area.clear(*other, *depth));
    EXPECT_TRUE(allWords(*other, 0u));
}

}  // namespace
