// quilmar_render <data-root> <frames> <output.tga> [figures] [seed]
// Draws the demo world headless with a fixed clock and seed and writes the
// last frame's screen as a TGA file.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "DemoScene.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"
#include "tools/NumberParser.h"
#include "tools/PrintStream.h"
#include "tools/SystemProperties.h"

int main(int argc, char** argv) {
    // Headless: SDL's dummy driver unless the environment names another, so no
    // window and no text-mode picture in the terminal; the standard output
    // carries the figures alone, the log's warnings and errors go to the error stream.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // Never destroyed: SDL's shut-down at exit still logs.
    static auto* logStream = new zun::tools::FilePrintStream(stderr, false, true);
    zun::tools::PrintStream::setStandardOutput(logStream);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    if (argc < 4 || argc > 6) {
        std::fprintf(stderr, "usage: %s <data-root> <frames> <output.tga> [figures] [seed]\n", argv[0]);
        return 2;
    }
    try {
        const std::string output = std::filesystem::absolute(argv[3]).string();
        const int32_t frames = zun::tools::NumberParser::parseInt(argv[2]);
        const int32_t figures = argc > 4 ? zun::tools::NumberParser::parseInt(argv[4]) : 6;
        const int32_t seed = argc > 5 ? zun::tools::NumberParser::parseInt(argv[5]) : 1;
        if (frames < 1 || figures < 0 || figures > 1000) {
            std::fprintf(stderr, "frames must be at least 1 and figures 0 to 1000\n");
            return 2;
        }
        std::filesystem::current_path(argv[1]);
        zun::tools::SystemProperties::setProperty("SDL", "true");
        quilmar::sdl::SDLWrapper::start();
        if (quilmar::sdl::SDLWrapper::display() == nullptr) {
            std::fprintf(stderr, "the display could not be opened\n");
            return 1;
        }
        quilmar::render::DemoScene scene(figures, static_cast<uint32_t>(seed));
        if (!scene.ready()) {
            std::fprintf(stderr, "the demo world could not be loaded from %s\n", argv[1]);
            return 1;
        }
        for (int32_t i = 0; i < frames; ++i) {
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
