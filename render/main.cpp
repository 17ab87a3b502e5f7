// quilmar_render <data-root> <frames> <output.tga> [figures] [seed]
// Draws the demo world headless with a fixed clock and seed and writes the
// last frame's screen as a TGA file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "DemoScene.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/PrintStream.h"
#include "tools/SystemProperties.h"

namespace {

const char* const USAGE = "usage: quilmar_render <data-root> <frames> <output.tga> [figures] [seed]\n";

// Names the refused argument, then the usage line; exit code 2.
int refuse(const std::string& why) {
    std::fprintf(stderr, "quilmar_render: %s\n%s", why.c_str(), USAGE);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Headless: SDL's dummy driver unless the environment names another, so no
    // window and no text-mode picture in the terminal; the standard output
    // carries the figures alone, the log's warnings and errors go to the error stream.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Never destroyed: SDL's shut-down at exit still logs.
    static auto* logStream = new zun::tools::FilePrintStream(stderr, false);
    zun::tools::PrintStream::setStandardOutput(logStream);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    if (argc < 4 || argc > 6) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // A whole number from min to max, or nothing.
    const auto number = [](const char* text, int64_t min, int64_t max) -> std::optional<int64_t> {
        const auto value = zun::tools::NumberParser::tryParseInt(text);
        if (!value || *value < min || *value > max) return std::nullopt;
        return *value;
    };
    const auto frames = number(argv[2], 1, INT32_MAX);
    if (!frames) return refuse(std::string("frames \"") + argv[2] + "\" is no whole number of at least 1");
    const auto figures = argc > 4 ? number(argv[4], 0, 1000) : std::optional<int64_t>(6);
    if (!figures) return refuse(std::string("figures \"") + argv[4] + "\" is no whole number from 0 to 1000");
    const auto seed = argc > 5 ? number(argv[5], INT32_MIN, INT32_MAX) : std::optional<int64_t>(1);
    if (!seed) return refuse(std::string("seed \"") + argv[5] + "\" is no 32-bit whole number");
    std::error_code error;
    if (!std::filesystem::is_directory(argv[1], error))
        return refuse(std::string("data root \"") + argv[1] + "\" is no folder");
    try {
        const std::string output = std::filesystem::absolute(argv[3]).string();
        std::filesystem::current_path(argv[1], error);
        if (error) return refuse(std::string("data root \"") + argv[1] + "\" cannot be entered: " + error.message());
        zun::tools::SystemProperties::setProperty("SDL", "true");
        quilmar::sdl::SDLWrapper::start();
        if (quilmar::sdl::SDLWrapper::display() == nullptr) {
            std::fprintf(stderr, "the display could not be opened\n");
            return 1;
        }
        quilmar::render::DemoScene scene(static_cast<int32_t>(*figures), static_cast<uint32_t>(*seed));
        if (!scene.ready()) {
            std::fprintf(stderr, "the demo world could not be loaded from %s\n", argv[1]);
            return 1;
        }
        for (int64_t i = 0; i < *frames; ++i) {
            if (i % 8 == 4) scene.stepFigures();
            scene.frame();
        }
        // The log's ERROR line above gives the reason.
        if (!scene.writeTGA(output)) {
            std::fprintf(stderr, "quilmar_render: %s was not written\n", output.c_str());
            return 1;
        }
        std::printf("%s %016llx\n", output.c_str(), static_cast<unsigned long long>(scene.checksum()));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quilmar_render: %s\n", e.what());
        return 1;
    }
}
