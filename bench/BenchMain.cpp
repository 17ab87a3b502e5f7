// The benchmark program's entry: SDL is started once, before any benchmark,
// with what all of them need (the SDL display on the dummy driver unless the
// environment names another), so any selection runs in any order in one process.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchSupport.h"
#include "sdl/SDLWrapper.h"
#include "tools/Logger.h"
#include "tools/SystemProperties.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    zun::tools::Logger::setLogLevel(zun::tools::Logger::WARNING);
    zun::tools::SystemProperties::setProperty("SDL", "true");
    quilmar::sdl::SDLWrapper::start();
    if (quilmar::sdl::SDLWrapper::display() == nullptr) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchsupport::removeScratch();
    return 0;
}
