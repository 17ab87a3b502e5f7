/*
 * Replaces a file by writing it elsewhere and renaming it. The constructor creates an exclusive
 * temporary named path.tmp<pid>-<n>, write() appends through stdio, and commit() flushes, closes
 * and renames it over the target. The error field keeps only the first failure. Once it is set,
 * write() refuses further bytes and commit() removes the temporary instead of renaming it.
 */
#include "tools/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace zun::tools {

ReplacingFile::ReplacingFile(std::string target) : path(std::move(target)) {
    // A name of this process that no other file has: O_EXCL refuses an existing one.
    static unsigned counter = 0;
    // Up to 100 names are tried. Only EEXIST moves on to the next counter value; any other open
    // failure ends the loop with its errno.
    for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
        temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fail(errno);
            break;
        }
        // An existing target keeps its permissions.
        struct stat target {};
        if (::stat(path.c_str(), &target) == 0) ::fchmod(fd, target.st_mode & 07777);
        file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            fail(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            break;
        }
        error = 0;
    }
    // If all 100 names already existed, EEXIST is recorded, so that isOpen() being false comes
    // with a reason.
    if (file == nullptr && error == 0) fail(EEXIST);
}

ReplacingFile::~ReplacingFile() {
    if (file != nullptr) {
        std::fclose(file);
        ::unlink(temporary.c_str());
    }
}

void ReplacingFile::fail(int e) {
    if (error == 0) error = e != 0 ? e : EIO;
}

bool ReplacingFile::write(const void* data, size_t size) {
    if (file == nullptr || error != 0) return false;
    if (size > 0 && std::fwrite(data, 1, size, file) != size) fail(errno);
    return error == 0;
}

bool ReplacingFile::commit() {
    if (file == nullptr) return false;
    if (std::fflush(file) != 0) fail(errno);
    if (std::fclose(file) != 0) fail(errno);
    file = nullptr;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) fail(errno);
    if (error != 0) ::unlink(temporary.c_str());
    return error == 0;
}

std::string ReplacingFile::errorText() const { return error != 0 ? std::strerror(error) : ""; }

}  // namespace zun::tools
