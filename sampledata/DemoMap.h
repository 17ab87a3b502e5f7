#pragma once

#include <filesystem>
#include <string>

namespace quilmar::sampledata {

// The demo world's map: the world list data/quilmar.wld, the map file
// data/maps/demo.map with its view and sun, and its cell archive and table of
// contents, placing the sprite models that SampleData writes.
class DemoMap {
public:
    static constexpr int SIZE = 128;
    static constexpr const char* MAP_FILE = "demo.map";
    // Writes below root (the folder that holds data/); false with the reason in error.
    static bool write(const std::filesystem::path& root, std::string& error);
};

}  // namespace quilmar::sampledata
