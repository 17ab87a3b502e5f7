#pragma once

#include <filesystem>
#include <string>

#include "support/Capture.h"

namespace testsupport {

// Limits the size of the files this process writes to bytes; a write past it
// fails with EFBIG instead of raising SIGXFSZ. For a forked child only: the
// limit cannot be raised again without privilege.
void limitFileSize(unsigned long bytes);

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

// Runs f with an empty scratch folder as the working folder and answers what
// it answers: what f reads on first use then never depends on a data/ folder
// where the tests happen to be started.
template <typename F>
auto inEmptyFolder(F f) {
    TempDir empty;
    WorkingFolder there(empty.path());
    return f();
}

}  // namespace testsupport
