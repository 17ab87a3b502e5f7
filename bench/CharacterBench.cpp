// The sample character (about 2,400 triangles with its helmet) skinned,
// projected and drawn into a colour and depth plane pair, reported as
// triangles per second, against memcpy of the two planes' bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/ScratchArea.h"
#include "kestavel/threedee/MeshReader.h"
#include "kestavel/threedee/ThreeDeeFrameBuffer.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"

using quilmar::core::anim::Animation;
using quilmar::core::math::Matrix;
using quilmar::core::math::TileView;
using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;
using zun::kestavel::ScratchArea;
using zun::kestavel::threedee::Mesh;
using zun::kestavel::threedee::MeshReader;
using zun::kestavel::threedee::Skeleton;
using zun::kestavel::threedee::ThreeDeeFrameBuffer;

namespace {

constexpr int SIDE = 256;
constexpr size_t PLANE_BYTES = static_cast<size_t>(SIDE) * SIDE * 4;
const Matrix VIEW(0.7071f, 0.35f, 0.6f, 0.0f, -0.87f, 0.5f, -0.7071f, 0.36f, 0.6f, 0, 0, 0);

// The character, its helmet and a plane pair, made once per run: the sample
// data is generated into a scratch folder and the display started for the texture.
struct Scene {
    std::shared_ptr<Mesh> body;
    std::shared_ptr<Mesh> helmet;
    std::unique_ptr<ThreeDeeFrameBuffer> colour;
    std::unique_ptr<ThreeDeeFrameBuffer> depth;
    TileView tile{VIEW, 80.0f, 1.5f};
    int64_t triangles = 0;

    Scene() {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        const std::string& root = benchsupport::sampleRoot();
        MeshReader::AnimationNames names;
        names[Animation::WALK] = "human_walk.anim";
        body = MeshReader::read(root + "/data/models/characters/human/", "human.mesh", names);
        helmet = MeshReader::read(root + "/data/models/items/helmet/", "helmet.mesh", {});
        // Textures are read on first use: read them before the folder goes.
        for (const auto& mesh : {body, helmet}) {
            for (int32_t m = 0; m < mesh->getNumberOfMaterials(); ++m) mesh->getTexture(m);
        }
        for (const auto& mesh : {body, helmet}) {
            for (const auto& model : mesh->getModels()) triangles += static_cast<int64_t>(model->getPolygons().size());
        }
        ThreeDeeFrameBuffer::calcPhongMap(VIEW);
        colour = std::make_unique<ThreeDeeFrameBuffer>(SIDE, SIDE, 32);
        depth = std::make_unique<ThreeDeeFrameBuffer>(SIDE, SIDE, 32);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// Baseline: memcpy of the bytes of a colour and a depth plane of the same size.
void BM_PlanePairMemcpy(benchmark::State& state) {
    std::vector<uint8_t> a(2 * PLANE_BYTES, 1), b(2 * PLANE_BYTES, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_PlanePairMemcpy);

// One walking frame after the other: pose, skin body and helmet, project and
// draw both, the planes cleared first as the renderer clears dirty cells.
void BM_CharacterSkinTransformDraw(benchmark::State& state) {
    Scene& s = scene();
    Skeleton& skeleton = *s.body->getSkeleton();
    const float fit = s.helmet->getSkeleton()->calcFitFactor(skeleton);
    const int32_t frames = skeleton.getAnimLength(Animation::WALK);
    int32_t frame = 0;
    for (auto _ : state) {
        s.colour->clear(0xFF000000u);
        s.depth->clear(0x84000000u);
        skeleton.setAnimation(Animation::WALK, frame, 0.6f);
        frame = (frame + 1) % frames;
        s.body->skin(skeleton, 1.0f);
        s.helmet->skin(skeleton, fit);
        s.body->draw(*s.colour, *s.depth, s.tile, SIDE / 2, SIDE - 12, 100, false, ThreeDeeFrameBuffer::NO_MASK,
                     nullptr);
        s.helmet->draw(*s.colour, *s.depth, s.tile, SIDE / 2, SIDE - 12, 100, false, ThreeDeeFrameBuffer::NO_MASK,
                       nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * s.triangles);
}
BENCHMARK(BM_CharacterSkinTransformDraw);

// The x-ray view's character images: the walking character with its helmet drawn into
// its 160 x 224 scratch colour and depth images, which are then blitted into the colour
// plane pair and into the x-ray plane pair. Argument 0 fills and blits the whole images,
// 1 only the part that ScratchArea says the meshes can have touched.
void BM_CharacterScratchImages(benchmark::State& state) {
    Scene& s = scene();
    constexpr int32_t W = 160, H = 224;
    const bool tracked = state.range(0) != 0;
    auto image = [] { return std::make_shared<Bitmap>("", quilmar::sdl::SDLWrapper::createSurface32(W, H, false)); };
    std::shared_ptr<Bitmap> colourImage = image(), depthImage = image();
    FrameBuffer xRayColour(SIDE, SIDE, 32), xRayDepth(SIDE, SIDE, 32);
    ScratchArea area;
    Skeleton& skeleton = *s.body->getSkeleton();
    const float fit = s.helmet->getSkeleton()->calcFitFactor(skeleton);
    const int32_t frames = skeleton.getAnimLength(Animation::WALK);
    int32_t frame = 0;
    int64_t drawnPixels = 0;
    for (auto _ : state) {
        skeleton.setAnimation(Animation::WALK, frame, 0.6f);
        frame = (frame + 1) % frames;
        s.body->skin(skeleton, 1.0f);
        s.helmet->skin(skeleton, fit);
        const bool known = tracked && area.clear(*colourImage, *depthImage);
        if (!known) {
            colourImage->fill(W, H, 0);
            depthImage->fill(W, H, 0x84000000u);
        }
        for (const auto& mesh : {s.body, s.helmet})
            mesh->draw(*colourImage, *depthImage, s.tile, W / 2, H - 12, 100, ThreeDeeFrameBuffer::NO_MASK, nullptr);
        ScratchArea::Rect r{0, 0, W, H};
        if (known) {
            area.cover(s.body->getVertices());
            area.cover(s.helmet->getVertices());
            r = area.drawn();
        }
        drawnPixels += static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
        s.colour->setClipRect(8 + r.x0, 16 + r.y0, 8 + r.x1, 16 + r.y1);
        s.colour->blitBitmapDepthBuffered(*s.depth, 8, 16, 0, *colourImage, *depthImage);
        xRayColour.setClipRect(8 + r.x0, 16 + r.y0, 8 + r.x1, 16 + r.y1);
        xRayColour.blitBitmapDepthBuffered(xRayDepth, 8, 16, 0, *colourImage, *depthImage);
        benchmark::ClobberMemory();
    }
    state.counters["blitted_pixels"] =
        static_cast<double>(drawnPixels) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * s.triangles);
}
BENCHMARK(BM_CharacterScratchImages)->Arg(0)->Arg(1);

// The parts alone: skinning (positions and normals) and projection.
void BM_CharacterSkinOnly(benchmark::State& state) {
    Scene& s = scene();
    Skeleton& skeleton = *s.body->getSkeleton();
    int32_t frame = 0;
    for (auto _ : state) {
        skeleton.setAnimation(Animation::WALK, frame, 0.6f);
        frame = (frame + 1) % skeleton.getAnimLength(Animation::WALK);
        s.body->skin(skeleton);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.body->getModels()[0]->getPolygons().size()));
}
BENCHMARK(BM_CharacterSkinOnly);

void BM_CharacterTransformOnly(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        s.body->transform(s.tile, SIDE / 2, SIDE - 12, 100);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(s.body->getModels()[0]->getPolygons().size()));
}
BENCHMARK(BM_CharacterTransformOnly);

}  // namespace
