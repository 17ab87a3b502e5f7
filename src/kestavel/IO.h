#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/lists/TypeSortedList.h"
#include "core/util/TypeEntry.h"

#include "core/constants/IOConstants.h"

namespace zun::image {
class Bitmap;
}

namespace zun::kestavel {

// The engine's class-wide resource loader; every data path and file filter of
// IOConstants is at hand through it.
class IO : public quilmar::core::constants::IOConstants {
public:
    using TypeList = quilmar::core::lists::TypeSortedList<quilmar::core::util::TypeEntry>;

    IO() = delete;

    // Reads the world list (QUILMAR_WORLD_PATH): every line "index : file" has
    // Map::readMap(index, MAPS_PATH + file) read at once, in file order. The
    // first error (missing file, an index that is not a 16-bit number) is
    // logged with its trace and ends the reading; maps read before it stay.
    static void loadWorld();
    // Opens the ZIP archive name, when such a file exists, and indexes its
    // entries by name; errors are logged with their trace.
    static void setArchive(const std::string& name);
    // The entry names of the opened archive and their indexes in it.
    static const std::map<std::string, int64_t>& getArchiveIndex();
    // Closes the archive and forgets its index (tests only).
    static void resetForTests();

    // A new list filled from the type files below currentDir.
    static std::shared_ptr<TypeList> parseTypeFiles(const std::filesystem::path& currentDir,
                                                    const zun::tools::Filter& filter);
    // Lists currentDir through the filter: folders are searched the same way,
    // files read into typeList (a later type replaces an earlier one with a WARNING).
    static void parseTypeFiles(const std::filesystem::path& currentDir, const zun::tools::Filter& filter,
                               TypeList& typeList);
    // One type file as a TypeEntry: "file" first, then its "key = value" lines
    // in order; a "sprite" value becomes the loaded model (or the fallback
    // model). Null, after the logged reason, when it cannot be read or is not a type file.
    static std::shared_ptr<quilmar::core::util::TypeEntry> readTypeFile(const std::filesystem::path& filename);
    static void readTypeFile(const std::filesystem::path& filename, TypeList& typeList);

    // readImage(name, useVRAM, true): converted to the display's pixel layout.
    static std::shared_ptr<zun::image::Bitmap> readImage(const std::string& name, bool useVRAM);
    // A bitmap named name over the surface SDL_image decodes from the file,
    // converted to the display's layout (keeping its alpha and colour key) when
    // asked; without conversion an indexed file stays an 8-bit palette surface.
    // Null when the file cannot be loaded (the wrapper has logged an ERROR line)
    // or an exception occurs (logged with its trace). useVRAM has no effect.
    // The caller owns the bitmap and frees its surface with unload().
    static std::shared_ptr<zun::image::Bitmap> readImage(const std::string& name, bool useVRAM,
                                                         bool convertToDisplayFormat);
};

}  // namespace zun::kestavel
