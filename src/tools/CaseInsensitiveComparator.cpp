/*
 * Compares paths by their last name part and plain texts as given, both through
 * Utf8::compareIgnoreCase. The shared instance is a function-local static built on the first call.
 */
#include "tools/CaseInsensitiveComparator.h"

#include <string>

#include "tools/Utf8.h"

namespace zun::tools {

namespace {

// The last part of the path; "dir/" names the folder "dir".
std::string nameOf(const std::filesystem::path& path) {
    std::filesystem::path name = path.filename();
    // A path ending in a separator has an empty filename, so the parent's name is used: "a/dir/"
    // gives "dir".
    if (name.empty()) name = path.parent_path().filename();
    return name.string();
}

}  // namespace

const CaseInsensitiveComparator& CaseInsensitiveComparator::getInstance() {
    static const CaseInsensitiveComparator instance;
    return instance;
}

int CaseInsensitiveComparator::compare(const std::filesystem::path& a, const std::filesystem::path& b) const {
    return Utf8::compareIgnoreCase(nameOf(a), nameOf(b));
}

int CaseInsensitiveComparator::compareTexts(std::string_view a, std::string_view b) {
    return Utf8::compareIgnoreCase(a, b);
}

}  // namespace zun::tools
