/*
 * Turns one SpriteSpec into the engine's files for a sprite model in modelsFolder / spec.folder,
 * named after spec.base. SpriteRenderer draws colour, depth, normal and shadow images of the
 * spec's solids. These are wrapped as Bitmaps and given, with the collision columns parsed from
 * spec.stacks, to a Model, which converts them to frame maps through a fixed TileView. The maps
 * are then written as RLE files, followed by the occlusion files, a PNG thumbnail and the .mdl
 * file, in that order. The first failure stops the write and leaves its text in error.
 */
#include "SpriteModelFile.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "PngFile.h"
#include "core/TileStack.h"
#include "core/math/Matrix.h"
#include "core/math/TileView.h"
#include "image/Bitmap.h"
#include "kestavel/Model.h"
#include "kestavel/OcclusionData.h"
#include "kestavel/modelentries/CollisionData.h"

namespace quilmar::sampledata {

namespace {

using zun::image::Bitmap;
using zun::kestavel::Model;
using zun::kestavel::OcclusionData;

// The collision column of one "y,avgHeight,height ..." text.
std::shared_ptr<quilmar::core::TileStack> column(const std::string& text) {
    // Each whitespace-separated entry must parse fully and have a nonzero height, or it is
    // skipped. For example, "0,10,20 5,0,0" yields one CollisionData(0, 10, 20). Empty text gives
    // an empty stack.
    auto stack = std::make_shared<quilmar::core::TileStack>();
    std::istringstream entries(text);
    std::string entry;
    while (entries >> entry) {
        int y = 0, avg = 0, height = 0;
        char comma1 = 0, comma2 = 0;
        std::istringstream values(entry);
        if (values >> y >> comma1 >> avg >> comma2 >> height && height != 0)
            stack->add(std::make_shared<zun::kestavel::modelentries::CollisionData>(y, avg, height));
    }
    return stack;
}

std::string frameName(const std::string& base, const std::string& part, const std::string& ending) {
    // Only frame 0 is written; frameName("tree", "_dep", ".rle") gives "tree_dep_000.rle".
    return base + part + "_000" + ending;
}

}  // namespace

bool SpriteModelFile::write(const std::filesystem::path& modelsFolder, const SpriteSpec& spec, std::string& error) {
    const std::filesystem::path folder = modelsFolder / spec.folder;
    std::error_code ec;
    // An existing folder is not an error, so writing again over earlier output works.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + ": " + ec.message();
        return false;
    }
    SpriteRenderer renderer(spec.width, spec.depth, spec.extraU, spec.maxHeight);
    SpriteImages images = renderer.render(spec.solids);
    const int w = images.width, h = images.height;

    auto depthPalette = std::make_shared<std::vector<uint32_t>>(256, 0u);
    // Palette entry i holds i in its low byte with the top byte set; entry 255 is left 0.
    for (uint32_t i = 0; i < 255; ++i) (*depthPalette)[i] = 0xFF000000u | i;
    // The shadow image's bytes index this two-entry palette.
    auto shadowPalette = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{0u, 0xFF000000u});
    // make_shared from a vector copies it, so the renderer's images stay intact for the thumbnail
    // below.
    Bitmap diffuse(spec.base, w, h, std::make_shared<std::vector<uint32_t>>(images.colour), Bitmap::TRANS_ALPHA);
    Bitmap depth(spec.base + "_dep", w, h, depthPalette, std::make_shared<std::vector<uint8_t>>(images.depth),
                 Bitmap::TRANS_COLOR_KEY);
    Bitmap normals(spec.base + "_nrm", w, h, std::make_shared<std::vector<uint32_t>>(images.normals),
                   Bitmap::TRANS_ALPHA);
    Bitmap shadow(spec.base + "_shd", w, h, shadowPalette, std::make_shared<std::vector<uint8_t>>(images.shadow),
                  Bitmap::TRANS_COLOR_KEY);

    std::vector<std::shared_ptr<quilmar::core::TileStack>> columns;
    // One column per tile, width × depth in all. Entries missing from spec.stacks give empty
    // columns; a 2 × 2 model with one entry gets three empty ones.
    for (int i = 0; i < spec.width * spec.depth; ++i)
        columns.push_back(column(static_cast<size_t>(i) < spec.stacks.size() ? spec.stacks[static_cast<size_t>(i)] : ""));
    // Rounds extraU up to whole tiles: an extraU of 1.2 gives 2, and 0 or 1.0 adds nothing extra.
    const int shadowWidth = spec.width + static_cast<int>(spec.extraU + 0.999);
    Model model(spec.width, spec.depth, shadowWidth, spec.depth, std::move(columns));
    model.setName((folder / (spec.base + ".mdl")).string());
    // Frame 0 is the only frame, matching the index passed to convertSourceImages, getLoadedMaps
    // and the occlusion getters.
    model.setFrames({0});
    quilmar::core::math::Matrix matrix(0.5f, -0.25f, -0.25f, 0.0f, -1.0f, 0.0f, 0.5f, 0.25f, 0.25f, 0.0f, 0.0f, 0.0f);
    quilmar::core::math::TileView view(matrix, GRID_SIZE, ZOOM);
    if (!model.convertSourceImages(0, diffuse, depth, &shadow, normals, view)) {
        error = spec.base + ": the source images could not be converted";
        return false;
    }
    Model::FrameMaps maps = model.getLoadedMaps(0);
    // A map the conversion did not produce is skipped rather than treated as a failure; the floor
    // shadow uses the shadow RLE writer.
    auto writeMap = [&](const std::shared_ptr<Bitmap>& map, const std::string& name, bool isShadow) {
        if (!map) return true;
        std::string file = (folder / name).string();
        if (isShadow ? map->writeShadowRLE(file) : map->writeRLE(file)) return true;
        error = file + ": cannot be written";
        return false;
    };
    // The || chain stops at the first map that fails, leaving its message in error.
    if (!writeMap(maps.diffuse, frameName(spec.base, "", ".rle"), false) ||
        !writeMap(maps.depth, frameName(spec.base, "_dep", ".rle"), false) ||
        !writeMap(maps.alpha, frameName(spec.base, "", "_alpha.rle"), false) ||
        !writeMap(maps.alphaDepth, frameName(spec.base, "_dep", "_alpha.rle"), false) ||
        !writeMap(maps.floorShadow, frameName(spec.base, "_shd", ".rle"), true))
        return false;

    // Must run after conversion, since it works from the model's loaded maps; a missing result is
    // skipped.
    OcclusionData::calcOcclusionData(model);
    if (auto occ = model.getOcclusionData(0); occ && !occ->save((folder / frameName(spec.base, "", ".occ")).string())) {
        error = spec.base + ": occlusion file cannot be written";
        return false;
    }
    if (auto occ = model.getAlphaOcclusionData(0);
        occ && !occ->save((folder / frameName(spec.base, "", "_alpha.occ")).string())) {
        error = spec.base + ": alpha occlusion file cannot be written";
        return false;
    }

    if (!PngFile::writeRgba(folder / (spec.base + ".png"), RgbaImage{w, h, images.colour}, error)) return false;
    std::ofstream out(folder / (spec.base + ".mdl"), std::ios::trunc);
    model.save(out, view);
    out.close();
    // Checked after close, so a file that failed to open or a failed save or flush all show up
    // here.
    if (!out) {
        error = (folder / (spec.base + ".mdl")).string() + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace quilmar::sampledata
