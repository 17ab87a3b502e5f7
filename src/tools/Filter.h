#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zun::tools {

// The file-name filter with which data folders are listed: files with one
// extension pass, and folders when asked for unless their path has an ignored ending.
class Filter {
public:
    // Folders pass.
    Filter(std::string_view ext, std::string descr);
    Filter(std::string_view ext, std::string descr, bool returnDirs);
    Filter(std::string_view ext, std::string descr, bool returnDirs, std::vector<std::string> ignoredDirs);

    // Path endings (compared case-sensitively) of folders that never pass.
    void setIgnoredDirectories(std::vector<std::string> dirs);
    const std::string& getDescription() const { return descr; }
    // The text of a file name after its last ".", in lower case; nothing without a ".".
    static std::optional<std::string> getExtension(std::string_view name);
    bool accept(const std::filesystem::path& file) const;

private:
    std::string ext;
    std::string descr;
    bool returnDirs;
    std::vector<std::string> ignoredDirs;
};

}  // namespace zun::tools
