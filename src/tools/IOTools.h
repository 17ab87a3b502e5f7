#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/DesktopImages.h"
#include "tools/DesktopWindow.h"

namespace zun::tools {

namespace io {
class TextReader;
}

namespace detail {
// The packing of IOTools::toInt for tags of single-byte characters, usable in constants.
constexpr int32_t packTag(std::string_view tag) {
    uint32_t packed = 0;
    for (char c : tag) packed = (packed << 8) | static_cast<unsigned char>(c);
    return static_cast<int32_t>(packed);
}
}  // namespace detail

// Class-wide operations on paths, file names, quoted values and files.
class IOTools {
public:
    // The path separator of this platform.
    static constexpr char SEPARATOR = '/';

    // File-type tags offered to tools; the map, group and graphics tags packed as toInt packs them.
    static constexpr std::string_view MDL_MAGIC_V00 = "MD00";
    static constexpr std::string_view SPR_MAGIC_V00 = "SP00";

    static constexpr int32_t MAP_MAGIC_V00 = detail::packTag("MP00");
    static constexpr int32_t GRP_MAGIC_V00 = detail::packTag("GP00");
    static constexpr int32_t GFX_MAGIC_V00 = detail::packTag("GX00");
    static constexpr int32_t GFX_MAGIC_V01 = detail::packTag("GX01");

    IOTools() = delete;

    // Every slash and backslash replaced by the separator.
    static std::string replaceFileSeparators(std::string_view path);
    // The text between the first single quote and the next one; throws
    // IllegalArgumentException when text does not hold two single quotes.
    static std::string removeQuotes(std::string_view text);
    // As removeQuotes with double quotes.
    static std::string removeDoubleQuotes(std::string_view text);
    // The part of text after the first occurrence of prefix; text itself when prefix does not occur.
    static std::string removePath(std::string_view prefix, std::string_view text);
    // Reads lines until one holds token and returns it from the token on; throws
    // IOException when the reader ends first.
    static std::string next(io::TextReader& reader, std::string_view token);

    // The path up to, not including, its last "."; unchanged without one.
    static std::string getFilePathWithoutExt(std::string_view path);
    // The text between the last separator and the last "." (to the end without a ".");
    // throws IndexOutOfBoundsException when the last "." precedes the last separator.
    static std::string getFileNameWithoutExt(std::string_view path);
    // The path up to, not including, its last separator; unchanged without one.
    static std::string getParentPath(std::string_view path);
    // The text after the later of the last backslash and the last slash; unchanged without either.
    static std::string getFileNameWithoutPath(std::string_view path);
    // Milliseconds since the Unix epoch of the file's last change; 0 when it cannot be read.
    static int64_t modificationTime(const std::string& file);

    // The decimal text of value with a "0" put in front for every power of ten
    // below limit that value is below: getDigits(5, 1000) is "005".
    static std::string getDigits(int32_t value, int32_t limit);
    static std::string getDigits(int64_t value, int64_t limit);

    // Up to four characters packed into an int, the first in the highest used byte
    // (each character's low 8 bits); a longer text logs and gives -1.
    static int32_t toInt(std::string_view text);

    // Three bytes red, green, blue as 0x00RRGGBB; throws IOException ("EOF") at the end of the stream.
    static int32_t readColor(std::istream& in);

    // The rest of the stream; an I/O failure is logged and gives what was read so
    // far, or nothing when the stream could not be read at all.
    static std::optional<std::vector<uint8_t>> loadBytes(std::istream& in);
    // The whole file; nothing (logged) when it cannot be opened.
    static std::optional<std::vector<uint8_t>> loadBytes(const std::filesystem::path& path);
    // The file opened for reading bytes; throws IOException "path (reason)" with
    // the system's reason ("Is a directory" for a folder) when it cannot be opened.
    static std::ifstream openForReading(const std::filesystem::path& path);

    // Copies source to target unless both are the same file; failures are logged.
    static void copyFile(const std::filesystem::path& source, const std::filesystem::path& target);
    // Copies each given file that is not a folder into folder under its own name.
    static void copyFiles(const std::vector<std::filesystem::path>& files, const std::filesystem::path& folder);

    // Overwrite check before a tool saves folder + name + ext: the name to save
    // under (the given one, or one entered after "Rename"), or nothing when cancelled.
    static std::optional<std::string> checkFile(const std::string& folder, const std::string& name,
                                                const std::string& ext, DesktopWindow& owner);

    // Through the desktop toolkit hooks; failures are logged and give null or false.
    static std::shared_ptr<DesktopImages::Cursor> loadCursor(const std::string& path, int32_t hotX, int32_t hotY,
                                                             const std::string& name);
    static std::shared_ptr<DesktopImages::Image> loadImage(const std::string& path);
    // Writes image in the format named by fileName's extension.
    static bool saveImage(const DesktopImages::Image& image, const std::string& fileName);
};

}  // namespace zun::tools
