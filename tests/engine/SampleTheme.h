#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/constants/IOConstants.h"
#include "gui/KWFont.h"
#include "support/Capture.h"

namespace testsupport {

// The sample data written by the project's generator: the build's copy,
// copied once per test program into a scratch folder that its tests may change.
inline const TempDir& sampleRoot() {
    static const std::unique_ptr<TempDir> root = [] {
        auto dir = std::make_unique<TempDir>();
        std::error_code error;
        std::filesystem::copy(QUILMAR_SAMPLE_TEMPLATE, dir->path(), std::filesystem::copy_options::recursive, error);
        EXPECT_FALSE(error) << QUILMAR_SAMPLE_TEMPLATE << ": " << error.message();
        return dir;
    }();
    return *root;
}

// Writes bytes to the file at path, making its folders.
inline void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Copies the sample theme's folder below data/gui/default/ into the same place
// below root, all but the file leftOut.
inline void copyThemeFolderWithout(const TempDir& root, const std::string& folder, const std::string& leftOut) {
    std::string from = sampleRoot().path() + "/data/gui/default/" + folder;
    std::filesystem::path to = root.path() + "/data/gui/default/" + folder;
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from))
        if (entry.path().filename() != leftOut) std::filesystem::copy_file(entry.path(), to / entry.path().filename());
}

// For the life of the object the sample root is the working folder, so that
// the data paths lead into it; the paths and the font cache start afresh.
class InSampleRoot {
public:
    InSampleRoot() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(sampleRoot().path());
        quilmar::core::constants::IOConstants::resetForTests();
        zun::gui::KWFont::resetForTests();
    }
    ~InSampleRoot() {
        zun::gui::KWFont::resetForTests();
        quilmar::core::constants::IOConstants::resetForTests();
        std::filesystem::current_path(previous);
    }
    InSampleRoot(const InSampleRoot&) = delete;
    InSampleRoot& operator=(const InSampleRoot&) = delete;

    // The theme's fonts folder below the root.
    static std::string fontsFolder() { return sampleRoot().path() + "/data/gui/default/fonts/"; }

private:
    std::filesystem::path previous;
};

}  // namespace testsupport
