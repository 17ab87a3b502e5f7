#pragma once

// Plumbing shared by the fuzz targets that hand their input to a file reader.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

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

// Starts the SDL layer on the dummy video driver (unless the environment names
// another); true when a display surface is there to draw on.
inline bool startDummyDisplay() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    zun::tools::SystemProperties::setProperty("SDL", "true");
    quilmar::sdl::SDLWrapper::start();
    return quilmar::sdl::SDLWrapper::display() != nullptr;
}

}  // namespace fuzzsupport
