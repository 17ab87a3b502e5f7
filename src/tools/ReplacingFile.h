#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace zun::tools {

// A file written under a temporary name beside its target and renamed onto
// the target only once every byte is written and closed, so a failed write (a
// full disk, a file-size limit) leaves no cut file and keeps an earlier one.
// The temporary file is removed when the object goes without commit().
class ReplacingFile {
public:
    // Creates the temporary file; isOpen() tells whether that worked.
    explicit ReplacingFile(std::string path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool isOpen() const { return file != nullptr; }
    // Appends the bytes; false (and nothing more is written) after the first failure.
    bool write(const void* data, size_t size);
    // Closes the temporary file and renames it onto the target; false when any
    // step, or an earlier write, failed.
    bool commit();
    // The reason of the first failure, as the system words it ("No space left on device").
    std::string errorText() const;

private:
    void fail(int error);

    std::string path;
    std::string temporary;
    std::FILE* file = nullptr;
    int error = 0;
};

}  // namespace zun::tools
