#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zun::tools {

// A desktop file-chooser filter: files with one of several extensions pass,
// folders when returnDirs is set.
class ChooserFilter {
public:
    // One extension; folders pass. (A template, so that a braced list of
    // extensions always means the array forms.)
    template <class Ext>
        requires std::is_convertible_v<const Ext&, std::string_view>
    ChooserFilter(const Ext& ext, std::string descr)
        : ChooserFilter(std::vector<std::string>{std::string(std::string_view(ext))}, std::move(descr), true) {}
    // Folders pass.
    ChooserFilter(std::vector<std::string> exts, std::string descr);
    // The extensions are kept in lower case.
    ChooserFilter(std::vector<std::string> exts, std::string descr, bool returnDirs);

    bool accept(const std::filesystem::path& file) const;
    const std::string& getDescription() const { return descr; }
    // The text of a file name after its last ".", in lower case; nothing without a ".".
    static std::optional<std::string> getExtension(std::string_view name);

private:
    std::vector<std::string> ext;
    std::string descr;
    bool returnDirs;
};

}  // namespace zun::tools
