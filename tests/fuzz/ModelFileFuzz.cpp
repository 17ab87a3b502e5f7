// Parses arbitrary bytes as a sprite model file next to a few real map and
// occlusion files, then uses the model the way the renderer and the editor do:
// nothing may crash, hang or leak whatever the file holds.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "core/TileStack.h"
#include "core/math/Matrix.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/FrameBuffer.h"
#include "kestavel/Model.h"
#include "kestavel/OcclusionData.h"
#include "tools/Logger.h"

namespace {

using zun::image::Bitmap;
using zun::kestavel::Model;

// A scratch folder with the companion files a seed may name: a 20 x 10 colour
// and depth pair (a.rle, a_dep.rle), a colour map of another size (b.rle), a
// floor shadow (s.rle) and occlusion data (a.occ).
class Folder {
public:
    // Tries /dev/shm first and then /tmp; mkdtemp fills in the XXXXXX in place, and the trap
    // follows if neither works, since every companion path is built from path.
    Folder() {
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/model-fuzz-XXXXXX";
            if (mkdtemp(pattern.data()) != nullptr) {
                path = pattern + "/";
                break;
            }
        }
        if (path.empty()) __builtin_trap();
        // a.rle and a_dep.rle are both 20 wide and b.rle is 21 wide, so a seed pairing a colour
        // map with b gets maps that differ in width; all are 10 high.
        writeMap("a.rle", 20, 0xFF336699u, false);
        writeMap("a_dep.rle", 20, 0x00400000u | Model::NO_NORMAL(), true);
        writeMap("b.rle", 21, 0xFF336699u, false);
        // Every third of the 200 shadow pixels is set: indices 0, 3, up to 198, which is 67
        // pixels.
        std::vector<bool> shadow(200, false);
        for (size_t i = 0; i < 200; i += 3) shadow[i] = true;
        Bitmap::encodeShadow(shadow, 20, 10)->writeShadowRLE(path + "s.rle");
        // The occlusion file comes from a 20 x 10 colour bitmap of 0xFF000000 and a depth bitmap
        // whose every pixel is 3 << 21.
        auto colour = std::make_shared<std::vector<uint32_t>>(200, 0xFF000000u);
        auto depth = std::make_shared<std::vector<uint32_t>>(200, 3u << 21);
        zun::kestavel::OcclusionData(Bitmap("c", 20, 10, colour, 2), Bitmap("d", 20, 10, depth, 2)).save(path + "a.occ");
    }
    // The error_code form of remove_all reports failure instead of throwing; with the Folder
    // static, this runs at process exit.
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }

    std::string path;

private:
    // Each row holds w pixels: columns 0 to 9 get word and the rest get NO_DEPTH in a depth map or
    // 0 in a colour map, so with w = 21, pixel 15 is 0; depth maps are coded with DEPTH_MASK and
    // NO_DEPTH.
    void writeMap(const std::string& name, int w, uint32_t word, bool isDepth) const {
        auto pixels = std::make_shared<std::vector<uint32_t>>(static_cast<size_t>(w) * 10);
        for (int i = 0; i < w * 10; ++i) (*pixels)[static_cast<size_t>(i)] = (i % w) < 10 ? word : (isDepth ? Model::NO_DEPTH : 0u);
        Bitmap bitmap(name, w, 10, pixels, Bitmap::TRANS_ALPHA);
        if (isDepth)
            bitmap.doRLE(Model::DEPTH_MASK, Model::NO_DEPTH);
        else
            bitmap.doRLE();
        bitmap.writeRLE(path + name);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process: the dummy video driver is set before anything can open a display.
    static const bool started = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
        return true;
    }();
    (void)started;
    static const Folder folder;
    const std::string file = folder.path + "m.mdl";
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        // With size 0 the write is skipped, so an empty file is still made for the loader.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (f == nullptr) __builtin_trap();
        if (size > 0 && std::fwrite(data, 1, size, f) != size) __builtin_trap();
        std::fclose(f);
    }
    // Reset on both sides of the load, so each input starts and ends from reset model state.
    Model::resetForTests();
    std::shared_ptr<Model> model = Model::loadModel(file);
    // loadModel must return a model for any bytes.
    if (!model) __builtin_trap();
    for (int32_t z = 0; z < model->getDepth(); ++z)
        for (int32_t x = 0; x < model->getWidth(); ++x)
            if (!model->getCollisionData(x, z)) __builtin_trap();  // every column exists
    // Static, so it is built once; only its occlusion data is cleared for each input.
    static zun::kestavel::FrameBuffer plane(64, 64, 32, nullptr);
    plane.clearOcclusionData();
    // Frames run from -1 to the frame count inclusive but stay below 4, so one index before and
    // one past the range are asked: 2 frames give -1, 0, 1, 2.
    for (int32_t frame = -1; frame <= model->getNumberOfFrames() && frame < 4; ++frame) {
        (void)model->getDelay(frame);
        auto colour = model->getDiffuseMap(frame);
        auto depth = model->getDepthMap(frame);
        if ((colour == nullptr) != (depth == nullptr)) __builtin_trap();  // maps come in pairs
        (void)model->getAlphaMap(frame);
        (void)model->getFloorShadowMap(frame);
        // Points start at -1, one before each map edge: y takes -1, 2, 5, 8 and x takes -1 to 19
        // in steps of 4.
        for (int32_t y = -1; y <= 10; y += 3)
            for (int32_t x = -1; x <= 21; x += 4) {
                (void)model->getTransparency(frame, x, y);
                (void)model->isTransparent(frame, x, y, 128);
                (void)model->isBlockTransparent(frame, x, y);
            }
        // g takes 0, 16, 32 and 48 across the 64 x 64 plane.
        for (int32_t g = 0; g < 64; g += 16) (void)model->checkOcclusion(frame, plane, -5, 3, 7, g, g);
    }
    (void)model->getAvgColor();
    model->dumpTransparentBlocks();
    std::ostringstream text;
    // The model is saved into an in-memory stream through this matrix's tile view, so nothing is
    // written to disk.
    quilmar::core::math::Matrix matrix(0.5f, -0.25f, -0.25f, 0, -1, 0, 0.5f, 0.25f, 0.25f, 0, 0, 0);
    model->save(text, quilmar::core::math::TileView(matrix, 80, 1));
    Model::resetForTests();
    return 0;
}
