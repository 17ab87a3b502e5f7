// Reads arbitrary bytes as a map file in a scratch data folder that holds a
// table of contents and an archive with one cell record, a karma file and the
// models they name, then asks the map what the game asks of it: its size, sun
// (and its direction as a frame scales it), karma and the columns of its first
// cell. Nothing may crash, hang or grow without bound; the map is registered
// in the world until the next input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "core/TileStack.h"
#include "core/World.h"
#include "kestavel/Map.h"
#include "kestavel/MapArchive.h"
#include "kestavel/lighting/Sun.h"
#include "tools/Logger.h"

namespace {

int64_t sink = 0;

void write(const std::string& file, const std::string& bytes) {
    std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The files the seed maps name, made in the working folder once per process.
void makeData() {
    const std::string box = "CollisionData\n{\n width = 1\n depth = 1\n shadowWidth = 1\n shadowDepth = 1\n";
    write("data/models/editor/empty.mdl", box + "}\n");
    write("m/box.mdl", box + " stack0x0 = 0,20,20\n}\n");
    // Cell 0 at offset 0; the second word is not read.
    write("a.toc", std::string(8, '\0'));
    // A record of version 1: one entry of m/box.mdl at (3, 4), height 5, no flags.
    write("a.arc", std::string("\0\0\0\1\0\1" "\x40\x40\0\0" "\x40\x80\0\0" "\0\0\0\5" "\0\0\0\0" "\0\x09m/box.mdl", 33));
    write("k.txt", "Karmastone\n{\n x = 5\n z = 2\n y = 0\n max = 30\n min = 1\n radius = 3\n}\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    const fuzzsupport::InFolder inData(fuzzsupport::processFolder("mapfile-fuzz"));
    static const bool made = (makeData(), true);
    (void)made;
    {
        std::ofstream out("m.map", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto map = zun::kestavel::Map::readMap(3, "m.map");
    if (!map || quilmar::core::World::getWorld().getMap(3) != map) __builtin_trap();
    sink += int64_t{map->getWidth()} + map->getDepth() + map->getVersion() + map->getMaxKarmaValue(5, 2) +
            static_cast<int64_t>(map->getKarmastones().size());
    if (const auto& sun = map->getSun()) {
        sink += sun->ar + sun->dg + sun->shadow + sun->getLocalFactor();
        // The frame scales the sun's direction to length 255: no part may leave that.
        map->placeSunAndLights(zun::kestavel::Map::FrameProjection{});
        for (const int32_t part : {sun->sx, sun->sy, sun->sz})
            if (part < -255 || part > 255) __builtin_trap();
    }
    if (const auto& archive = map->getArchive()) {
        // An archive that cannot be read ends the client on purpose; only readable files are asked for cells.
        std::error_code error;
        if (std::filesystem::is_regular_file(archive->getName(), error)) {
            if (auto column = map->getFloors(3, 4)) sink += column->size();
        }
    }
    quilmar::core::World::getWorld().clear();
    return 0;
}
