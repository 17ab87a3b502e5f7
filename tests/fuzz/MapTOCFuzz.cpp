// Reads arbitrary bytes as a map's table of contents and, the same bytes, as
// its archive: the first four bytes give the map's size (each side up to 1023
// tiles). The table must give at most one offset pair per cell, and the first cell it
// names is loaded; the cell reader itself is covered by MapCellFuzz, so one
// cell per input keeps the target fast.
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
    const size_t cells = static_cast<size_t>(archive.getWidth()) * static_cast<size_t>(archive.getDepth());
    // The table holds no more than the map's cells, and no more than the input gives.
    if (offsets.size() > cells * 2 || offsets.size() % 2 != 0 || offsets.size() * 4 > size) __builtin_trap();
    size_t first = cells;
    for (size_t cell = 0; cell < cells; ++cell) {
        const int32_t offset = archive.getOffset(static_cast<int32_t>(cell));
        if (offset < zun::kestavel::MapArchive::EMPTY_ENTRY) __builtin_trap();
        if (cell * 2 < offsets.size() && offsets[cell * 2] != offset) __builtin_trap();
        if (first == cells && offset != zun::kestavel::MapArchive::EMPTY_ENTRY) first = cell;
    }
    if (first < cells) {
        const auto x = static_cast<int16_t>((first % static_cast<size_t>(archive.getWidth())) * 32);
        const auto z = static_cast<int16_t>((first / static_cast<size_t>(archive.getWidth())) * 32);
        auto entry = archive.getEntry(x, z);
        if ((x < width && z < depth) != (entry != nullptr)) __builtin_trap();
        if (entry && (entry->getIndex() != static_cast<int32_t>(first) || archive.getEntry(x, z) != entry))
            __builtin_trap();
    }
    if (archive.getEntry(static_cast<int16_t>(width), 0) || archive.getEntry(0, static_cast<int16_t>(depth)))
        __builtin_trap();
    return 0;
}
