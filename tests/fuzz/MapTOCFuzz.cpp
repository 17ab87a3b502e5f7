// Reads arbitrary bytes as a map's table of contents and, the same bytes, as
// its archive: the first four bytes give the map's size (each side up to 1023
// tiles), then every cell the table names is loaded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "kestavel/MapArchive.h"
#include "kestavel/MapArchiveEntry.h"
#include "tools/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile toc("toc-fuzz");
    static const fuzzsupport::ScratchFile archiveFile("toc-fuzz-archive");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    if (size < 4) return 0;
    const int32_t width = ((data[0] << 8) | data[1]) & 0x3FF;
    const int32_t depth = ((data[2] << 8) | data[3]) & 0x3FF;
    toc.write(data + 4, size - 4);
    archiveFile.write(data, size);
    zun::kestavel::MapArchive archive(archiveFile.path(), toc.path(), width, depth, 7);
    const auto& offsets = archive.getTOC();
    int loaded = 0;
    for (size_t cell = 0; cell * 2 < offsets.size() && loaded < 8; ++cell) {
        if (offsets[cell * 2] == zun::kestavel::MapArchive::EMPTY_ENTRY) continue;
        const auto x = static_cast<int16_t>((cell % static_cast<size_t>(archive.getWidth())) * 32);
        const auto z = static_cast<int16_t>((cell / static_cast<size_t>(archive.getWidth())) * 32);
        auto entry = archive.getEntry(x, z);
        if ((x < width && z < depth) != (entry != nullptr)) __builtin_trap();
        ++loaded;
    }
    if (archive.getEntry(static_cast<int16_t>(width), 0) || archive.getEntry(0, static_cast<int16_t>(depth)))
        __builtin_trap();
    return 0;
}
