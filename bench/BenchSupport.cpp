/*
 * Folders are made with mkdtemp and recorded in one list that removeScratch deletes; sampleRoot
 * fills one of them once, through the shell, with the sample generator's output.
 */
#include "BenchSupport.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace benchsupport {

namespace {

std::vector<std::string>& made() {
    static std::vector<std::string> folders;
    return folders;
}

}  // namespace

std::string scratchFolder(const std::string& name) {
    // mkdtemp overwrites the six X's in place, so the string holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / ("quilmar-" + name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    made().push_back(pattern);
    return pattern;
}

const std::string& sampleRoot() {
    static const std::string root = [] {
        const std::string folder = scratchFolder("bench-sample");
        const std::string command = std::string("'") + QUILMAR_SAMPLEDATA + "' '" + folder + "' > /dev/null";
        if (std::system(command.c_str()) != 0) std::abort();
        return folder;
    }();
    return root;
}

void removeScratch() {
    for (const std::string& folder : made()) {
        std::error_code error;
        // The error_code form reports failures instead of throwing, so one folder that can't be
        // removed doesn't stop the rest.
        std::filesystem::remove_all(folder, error);
    }
    made().clear();
}

}  // namespace benchsupport
