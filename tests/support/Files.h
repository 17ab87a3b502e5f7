#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The bytes of a file; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Makes path the working folder for the life of the object, then returns to
// the one before.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& path);
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous;
};

}  // namespace testsupport
