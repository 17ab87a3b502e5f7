#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "SpriteRenderer.h"

namespace quilmar::sampledata {

// One sprite model of the demo world: where it goes, its footprint with the
// collision column of each tile ("y,avgHeight,height" entries separated by
// blanks, index x + z * width; empty for none) and the solids it is rendered from.
struct SpriteSpec {
    std::string folder;
    std::string base;
    int width = 1;
    int depth = 1;
    // How far the image reaches beyond the footprint along map x (tiles), and up (height units).
    double extraU = 0;
    double maxHeight = 0;
    std::vector<std::string> stacks;
    std::vector<Solid> solids;
};

// Writes a sprite model as the world editor would: the model file, its
// thumbnail, the run-length colour, depth, alpha and floor shadow maps made by
// the engine's own conversion of the rendered source images, and the
// occlusion files computed from those maps.
class SpriteModelFile {
public:
    // The standard view of the demo maps (see SpriteRenderer).
    static constexpr float GRID_SIZE = 80.0f;
    static constexpr float ZOOM = 1.0f;

    // Writes the model below modelsFolder / spec.folder; false with the reason in error.
    static bool write(const std::filesystem::path& modelsFolder, const SpriteSpec& spec, std::string& error);
};

}  // namespace quilmar::sampledata
