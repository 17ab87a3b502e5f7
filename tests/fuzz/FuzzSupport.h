#pragma once

// Plumbing shared by the fuzz targets that hand their input to a file reader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "sdl/SDLWrapper.h"
#include "tools/SystemProperties.h"

namespace fuzzsupport {

// A file of this process that each input is written to, made in a memory file
// system where there is one (a target writes a file per input) and removed when
// the object goes. With no folder to make it in, the first write aborts.
class ScratchFile {
public:
    // Made as "<folder>/<name>-XXXXXX<suffix>" in /dev/shm, else /tmp.
    explicit ScratchFile(std::string_view name, std::string_view suffix = "") {
        for (const char* folder : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(folder) + "/" + std::string(name) + "-XXXXXX" + std::string(suffix);
            int fd = mkstemps(pattern.data(), static_cast<int>(suffix.size()));
            if (fd < 0) continue;
            close(fd);
            filePath = pattern;
            break;
        }
    }
    ~ScratchFile() {
        if (!filePath.empty()) std::remove(filePath.c_str());
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return filePath; }

    // Replaces the file's content by the input bytes; aborts when it cannot.
    const std::string& write(const uint8_t* data, size_t size) const {
        std::FILE* f = std::fopen(filePath.c_str(), "wb");
        if (f == nullptr) std::abort();
        if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
        if (std::fclose(f) != 0) std::abort();
        return filePath;
    }

private:
    std::string filePath;
};

// The temporary folder $TMPDIR names, /tmp without it.
inline std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A folder "<temporary folder>/<name>-XXXXXX" made once per process and removed
// with everything in it when the process exits; aborts when it cannot be made.
inline const std::string& processFolder(std::string_view name) {
    static std::string path;
    if (!path.empty()) return path;
    std::string pattern = temporaryFolder() + "/" + std::string(name) + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    });
    return path;
}

// Makes folder the working folder for its lifetime, then the caller's again:
// targets whose data paths are relative run in their scratch folder while an
// input is played, and libFuzzer finds its corpus where it left it.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous;
};

// Pictures above 2^18 pixels take the paths of small ones, only hundreds of
// times slower: a target works such a picture through for one input in 256,
// chosen by a hash of the input's bytes, so that its executions per second go
// to the paths rather than to the pixels.
constexpr uint64_t LARGE_PICTURE_PIXELS = uint64_t{1} << 18;

inline bool worksThrough(uint64_t pixels, const uint8_t* data, size_t size) {
    if (pixels <= LARGE_PICTURE_PIXELS) return true;
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    return (hash & 255) == 0;
}

// Starts the SDL layer on the dummy video driver (unless the environment names
// another); true when a display surface is there to draw on.
inline bool startDummyDisplay() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    zun::tools::SystemProperties::setProperty("SDL", "true");
    quilmar::sdl::SDLWrapper::start();
    return quilmar::sdl::SDLWrapper::display() != nullptr;
}

}  // namespace fuzzsupport
