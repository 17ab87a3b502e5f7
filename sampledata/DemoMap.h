#pragma once

#include <filesystem>
#include <string>

#include "PngFile.h"

namespace quilmar::sampledata {

// The demo world's map: the world list data/quilmar.wld, the map file
// data/maps/demo.map with its view and sun, and its cell archive and table of
// contents, placing the sprite models that SampleData writes, and the radar's
// overview image of its one 256 x 256-tile square.
class DemoMap {
public:
    static constexpr int SIZE = 128;
    static constexpr const char* MAP_FILE = "demo.map";
    // The overview image of the square at tile (0, 0), named after the map file.
    static constexpr const char* OVERVIEW_FILE = "demo_overview_0x0.png";
    // The house model's chimney: the middle of its top in tiles from the
    // house's corner, and the height of its top above the house's base.
    static constexpr double CHIMNEY_U = 1.575, CHIMNEY_V = 1.075;
    static constexpr int CHIMNEY_TOP = 160;
    // The height of the editor's particle marker (its collision stack's top):
    // the client adds it to the height of an effect the map places, and half
    // a tile to its x and z.
    static constexpr int PARTICLE_MARKER_HEIGHT = 6;
    // One pixel per tile: the colour of what is seen from above (ground, paths,
    // walls, house roofs, trees, water).
    static RgbaImage overview();
    // Writes below root (the folder that holds data/); false with the reason in error.
    static bool write(const std::filesystem::path& root, std::string& error);
};

}  // namespace quilmar::sampledata
