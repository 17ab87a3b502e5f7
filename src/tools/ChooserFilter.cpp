/*
 * Decides which entries a file chooser shows. Folders pass or fail by returnDirs, and other files
 * pass by an exact match of their lower-case extension against the list, which is lower-cased once
 * at construction.
 */
#include "tools/ChooserFilter.h"

#include "tools/Filter.h"
#include <utility>

#include "tools/Utf8.h"

namespace zun::tools {

ChooserFilter::ChooserFilter(std::vector<std::string> exts, std::string descr)
    : ChooserFilter(std::move(exts), std::move(descr), true) {}

ChooserFilter::ChooserFilter(std::vector<std::string> exts, std::string descr, bool returnDirs)
    : ext(std::move(exts)), descr(std::move(descr)), returnDirs(returnDirs) {
    for (auto& e : ext) e = Utf8::toLowerCase(e);
}

bool ChooserFilter::accept(const std::filesystem::path& file) const {
    std::error_code ec;
    // A failed directory check only sets ec and counts as not a folder, so the entry is judged by
    // its extension instead of throwing.
    if (std::filesystem::is_directory(file, ec)) return returnDirs;
    std::optional<std::string> found = getExtension(file.filename().string());
    if (!found) return false;
    for (const auto& e : ext) {
        // Both sides are lower case, so "IMG.PNG" matches an extension given as "Png".
        if (*found == e) return true;
    }
    return false;
}

std::optional<std::string> ChooserFilter::getExtension(std::string_view name) { return Filter::getExtension(name); }

}  // namespace zun::tools
