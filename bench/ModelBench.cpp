// Loading a sprite model with all its maps and occlusion data, against reading
// the same files' bytes from disk; and the per-cell occlusion check, against
// memcpy of the occlusion grid it works on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Model.h"
#include "kestavel/OcclusionData.h"
#include "tools/Logger.h"

using zun::image::Bitmap;
using zun::kestavel::FrameBuffer;
using zun::kestavel::Model;
using zun::kestavel::OcclusionData;

namespace {

constexpr int FRAMES = 8;
constexpr int WIDTH = 160;
constexpr int HEIGHT = 200;

// A model of FRAMES frames, each a 160 x 200 figure with its colour and depth
// maps and occlusion data, written once into a scratch folder.
class ModelFiles {
public:
    // Writes the scratch model once. Each frame yields three files: colour RLE, depth RLE and
    // occlusion data. A text descriptor then names all of them, and `bytes` sums their sizes. The
    // process id in the folder name keeps concurrent runs from sharing or deleting each other's
    // files.
    ModelFiles() {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
        folder = std::filesystem::temp_directory_path() / ("quilmar-modelbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::mt19937 rng(3);
        std::string diffuse, depth, occ;
        // The figure widens with the frame index. On frame 7, `half` reaches at most 40 + 11 + 7 =
        // 58, so x runs from 22 to 137 and stays inside the 160-pixel row. Pixels outside it keep
        // colour 0 and `NO_DEPTH`.
        for (int f = 0; f < FRAMES; ++f) {
            auto colour = std::make_shared<std::vector<uint32_t>>(WIDTH * HEIGHT, 0u);
            auto words = std::make_shared<std::vector<uint32_t>>(WIDTH * HEIGHT, Model::NO_DEPTH);
            for (int y = 0; y < HEIGHT; ++y) {
                int half = WIDTH / 4 + static_cast<int>(rng() % 12) + f;
                for (int x = WIDTH / 2 - half; x < WIDTH / 2 + half; ++x) {
                    (*colour)[y * WIDTH + x] = 0xFF000000u | (rng() & 0xFFFFFF);
                    (*words)[y * WIDTH + x] = static_cast<uint32_t>(y) << 21 | 0x1FBFu;
                }
            }
            const std::string name = "f" + std::to_string(f);
            Bitmap depthMap(name, WIDTH, HEIGHT, words, Bitmap::TRANS_COLOR_KEY);
            Bitmap colourMap(name, WIDTH, HEIGHT, colour, Bitmap::TRANS_COLOR_KEY);
            // The occlusion data is built from both maps before either is run-length encoded. The
            // colour map is encoded after the depth map because its encoding takes the encoded
            // depth map as its mask.
            OcclusionData(colourMap, depthMap).save(file(name + ".occ"));
            depthMap.doRLE(Model::DEPTH_MASK, Model::NO_DEPTH);
            colourMap.doRLE(depthMap, 0xFF000000u);
            colourMap.writeRLE(file(name + ".rle"));
            depthMap.writeRLE(file(name + "_dep.rle"));
            diffuse += " '" + name + ".rle'";
            depth += " '" + name + "_dep.rle'";
            // Each frame gets its own `occData_<index>` entry inside the Graphics section, which
            // the closing brace written below ends.
            occ += "\toccData_" + std::to_string(f) + " = '" + name + ".occ'\n";
            files.push_back(file(name + ".rle"));
            files.push_back(file(name + "_dep.rle"));
            files.push_back(file(name + ".occ"));
        }
        std::string delays;
        // One delay per frame, so the delay list matches `frames = FRAMES` in the descriptor.
        for (int f = 0; f < FRAMES; ++f) delays += " 100";
        model = file("figure.mdl");
        // Entries the model does not use are written empty rather than left out.
        std::ofstream(model) << "CollisionData\n{\n\twidth = 1\n\tdepth = 1\n\tshadowWidth = 1\n\tshadowDepth = 1\n"
                                "\tstack0x0 = 0,60,60\n}\nAnimation\n{\n\tframes = "
                             << FRAMES << "\n\tdelays =" << delays
                             << "\n}\nGraphics\n{\n\tthumb = 'figure.png'\n\tdiffuse =\n\tnormals =\n\tdepth =\n"
                                "\tshadow =\n\tdiffuseRLE ="
                             << diffuse << "\n\tdepthRLE =" << depth
                             << "\n\talphaRLE =\n\talphaDepthRLE =\n" << occ << "}\n";
        files.push_back(model);
        // Counts the descriptor too, so the load and the plain-read baseline report byte rates
        // over the same total.
        for (const std::string& f : files) bytes += static_cast<int64_t>(std::filesystem::file_size(f));
    }
    ~ModelFiles() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder, ec);
    }

    std::string file(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
    std::string model;
    std::vector<std::string> files;
    int64_t bytes = 0;
};

// A function-local static writes the files on first use only. Every benchmark shares them, and
// they are removed at program exit.
const ModelFiles& modelFiles() {
    static const ModelFiles files;
    return files;
}

void BM_LoadModelWithMaps(benchmark::State& state) {
    const ModelFiles& files = modelFiles();
    // Set after `modelFiles()`, so it overrides the WARNING level that the constructor sets.
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    // With CLEAR and the `updateCache` call each iteration, every load starts over instead of
    // reusing a cached model.
    Model::setCachePolicy(Model::CLEAR);
    for (auto _ : state) {
        auto model = Model::loadModel(files.model);
        // Fetching the last frame's diffuse map forces the model's maps to be in place before the
        // timing of that iteration ends.
        benchmark::DoNotOptimize(model->getDiffuseMap(FRAMES - 1));
        Model::updateCache();  // unloads the maps and empties the cache
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
}
BENCHMARK(BM_LoadModelWithMaps);

void BM_ReadModelFilesBaseline(benchmark::State& state) {
    const ModelFiles& files = modelFiles();
    for (auto _ : state) {
        for (const std::string& name : files.files) {
            std::ifstream in(name, std::ios::binary);
            std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            benchmark::DoNotOptimize(data.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * files.bytes);
}
BENCHMARK(BM_ReadModelFilesBaseline);

// One redraw of a 1088 x 720 colour plane's occlusion grid by a 160 x 200
// sprite at four positions: every cell each sprite overlaps is checked.
void BM_CheckOcclusion(benchmark::State& state) {
    const ModelFiles& files = modelFiles();
    // Only frame 0's occlusion data is checked, so every sprite position below uses the same 160 x
    // 200 shape.
    OcclusionData occ(files.file("f0.occ"));
    FrameBuffer plane(1088, 720, 32, nullptr);
    int64_t cells = 0;
    for (auto _ : state) {
        plane.clearOcclusionData();
        for (int s = 0; s < 4; ++s) {
            // For s = 0: sx = 105, sy = 200, sz = 40. The loops then start at the 16-aligned 96
            // and 192 and cover 11 columns by 13 rows, which is 143 cells.
            const int sx = 100 + s * 200 + 5, sy = 200 + s * 7, sz = 40 - s;
            for (int gy = (sy & ~15); gy < sy + HEIGHT; gy += 16)
                for (int gx = (sx & ~15); gx < sx + WIDTH; gx += 16) {
                    benchmark::DoNotOptimize(occ.checkOcclusion(plane, sx, sy, sz, gx, gy));
                    ++cells;
                }
        }
    }
    // `cells` counts every check over all iterations, so the items rate is per cell checked.
    state.SetItemsProcessed(cells);
    // Two bytes per grid entry, the same total the memcpy baseline reports, so the two byte rates
    // compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plane.occData.size() * 2));
}
BENCHMARK(BM_CheckOcclusion);

void BM_CheckOcclusionBaselineMemcpy(benchmark::State& state) {
    FrameBuffer plane(1088, 720, 32, nullptr);
    std::vector<int16_t> copy(plane.occData.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), plane.occData.data(), copy.size() * 2);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(copy.size() * 2));
}
BENCHMARK(BM_CheckOcclusionBaselineMemcpy);

}  // namespace
