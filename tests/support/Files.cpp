/*
 * Reads whole files, caps the size of files this process may write, and makes a folder the working
 * folder for one scope.
 */
#include "support/Files.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>

namespace testsupport {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void limitFileSize(unsigned long bytes) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// previous is taken in the initializer list, before the change, so the destructor returns to the
// folder that was current before.
WorkingFolder::WorkingFolder(const std::filesystem::path& path) : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
}

WorkingFolder::~WorkingFolder() { std::filesystem::current_path(previous); }

}  // namespace testsupport
