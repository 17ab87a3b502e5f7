/*
 * Decides whether a listed path passes: folders by the returnDirs flag and by not ending in an
 * ignored path ending, other paths by a case-insensitive match of their file name's last extension
 * against the one given at construction.
 */
#include "tools/Filter.h"

#include <utility>

#include "tools/Utf8.h"

namespace zun::tools {

Filter::Filter(std::string_view ext, std::string descr) : Filter(ext, std::move(descr), true) {}

Filter::Filter(std::string_view ext, std::string descr, bool returnDirs)
    : Filter(ext, std::move(descr), returnDirs, {}) {}

Filter::Filter(std::string_view ext, std::string descr, bool returnDirs, std::vector<std::string> ignoredDirs)
    : ext(Utf8::toLowerCase(ext)), descr(std::move(descr)), returnDirs(returnDirs), ignoredDirs(std::move(ignoredDirs)) {}

void Filter::setIgnoredDirectories(std::vector<std::string> dirs) { ignoredDirs = std::move(dirs); }

std::optional<std::string> Filter::getExtension(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // Only the text after the last dot counts: "map.tar.GZ" gives "gz", and a name such as ".svn"
    // gives "svn".
    return Utf8::toLowerCase(name.substr(dot + 1));
}

bool Filter::accept(const std::filesystem::path& file) const {
    std::error_code ec;
    // The error code keeps a failed status query from throwing; such a path counts as no folder
    // and is judged by its extension like a file.
    if (std::filesystem::is_directory(file, ec)) {
        if (!returnDirs) return false;
        // "types/.svn/" names the same folder as "types/.svn".
        std::string path = file.string();
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        for (const auto& ending : ignoredDirs) {
            // A plain suffix test on the whole path text: the ending ".svn" also drops a folder
            // named "old.svn".
            if (path.ends_with(ending)) return false;
        }
        return true;
    }
    std::optional<std::string> found = getExtension(file.filename().string());
    return found && Utf8::equalsIgnoreCase(*found, ext);
}

}  // namespace zun::tools
