/*
 * Loads the overview image of one map square from the file that fileName derives, and holds it
 * until unload() or destruction. calcIndex and fileName both turn a tile position into a square by
 * shifting it right by BASE.
 */
#include "kestavel/OverviewMapSegment.h"

#include <filesystem>
#include <system_error>

#include "image/Bitmap.h"
#include "kestavel/IO.h"
#include "kestavel/Map.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"

namespace zun::kestavel {

OverviewMapSegment::OverviewMapSegment(const Map& map, int32_t x, int32_t z)
    : m(map.getMapIndex()), x(x), y(z), index(calcIndex(map.getMapIndex(), x, z)) {
    const std::string path = fileName(map.getName(), x, z);
    std::error_code error;
    // When existence cannot be determined, the error code makes exists return false, so that case
    // is logged and left without an image too.
    if (!std::filesystem::exists(path, error)) {
        // One line for a missing square: the image reader is not asked to log it again.
        zun::tools::Logger::println("total bummer, overview map segement not found: " + path, zun::tools::Logger::ERROR);
        return;
    }
    bitmap = IO::readImage(path, false);
}

OverviewMapSegment::~OverviewMapSegment() { unload(); }

int32_t OverviewMapSegment::calcIndex(int32_t m, int32_t x, int32_t z) {
    // Unsigned arithmetic lets far-off values wrap rather than overflow a signed int. Example: m
    // 2, x 300, z 600 give 131072 + 512 + 1 = 131585.
    const uint32_t value = static_cast<uint32_t>(m) * static_cast<uint32_t>(MAP_INDEX_FACTOR) +
                           static_cast<uint32_t>(z >> BASE) * static_cast<uint32_t>(INDEX_FACTOR) +
                           static_cast<uint32_t>(x >> BASE);
    return static_cast<int32_t>(value);
}

std::string OverviewMapSegment::fileName(const std::string& mapPath, int32_t x, int32_t z) {
    return zun::tools::IOTools::getFilePathWithoutExt(mapPath) + "_overview_" + std::to_string(x >> BASE) + "x" +
           std::to_string(z >> BASE) + ".png";
}

void OverviewMapSegment::unload() {
    if (!bitmap) return;
    bitmap->unload();
    bitmap.reset();
}

}  // namespace zun::kestavel
