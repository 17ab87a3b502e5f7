// Reads arbitrary bytes as the world list of a scratch data folder whose maps
// folder holds two small maps: every line that names a map registers it under
// its index; a bad line ends the reading with a log line. Nothing may crash,
// hang or grow without bound.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "core/World.h"
#include "kestavel/IO.h"
#include "kestavel/Map.h"
#include "tools/Logger.h"

namespace {

void write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Two maps below data/maps: one with a view and a sun, one with a missing archive.
void makeData() {
    write("data/maps/town.map",
          "Header\n{\n version = v 7\n width = 40\n depth = 33\n}\n"
          "TownView\n{\n gridSize = 80\n zoom = 1\n x = 0.5 -0.25 -0.25\n y = 0 -1 0\n z = 0.5 0.25 0.25\n}\n"
          "TownSun\n{\n x = 1\n y = 2\n z = 3\n ar = 10\n ag = 20\n ab = 30\n dr = 40\n dg = 50\n db = 60\n"
          " shadow = 70\n}\n");
    write("data/maps/cave.map",
          "Header\n{\n version = v 2\n width = 70\n depth = 9\n}\n"
          "CaveArchive\n{\n archive = 'none.arc'\n TOC = 'none.toc'\n}\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    const fuzzsupport::InFolder inData(fuzzsupport::processFolder("worldlist-fuzz"));
    static const bool made = (makeData(), true);
    (void)made;
    {
        std::ofstream out("data/quilmar.wld", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    zun::kestavel::IO::loadWorld();
    for (int32_t index = -1; index <= 8; ++index) {
        auto map = quilmar::core::World::getWorld().getMap(index);
        if (map && map->getMapIndex() != index) __builtin_trap();
    }
    quilmar::core::World::getWorld().clear();
    return 0;
}
