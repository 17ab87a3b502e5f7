// Start of the client program up to its login window: the process is started
// in a folder of generated sample data and timed until its second game-loop
// iteration begins, that is until the first frame with the login window has
// been presented. Baseline: starting a shell that does nothing, through the
// same pipe.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"

namespace {

const std::string& sampleFolder() {
    static const std::string root = [] {
        // A folder of its own: the client writes into the one it runs in.
        const std::string folder = benchsupport::scratchFolder("startup-bench");
        const std::string command = std::string("'") + QUILMAR_SAMPLEDATA + "' '" + folder + "' > /dev/null";
        if (std::system(command.c_str()) != 0) std::abort();
        return folder;
    }();
    return root;
}

// Runs the command and reads its output until a line holds marker (or it ends);
// only that part is timed.
void timeUntil(benchmark::State& state, const std::string& command, const char* marker) {
    for (auto _ : state) {
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) std::abort();
        char line[4096];
        while (std::fgets(line, sizeof line, pipe) != nullptr)
            if (marker != nullptr && std::string(line).find(marker) != std::string::npos) break;
        state.PauseTiming();
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
        }
        pclose(pipe);
        state.ResumeTiming();
    }
}

void BM_StartToLoginWindow(benchmark::State& state) {
    // Two waits of 0 ms: the second is played at the start of the second
    // iteration; then Escape and "Exit" end the program.
    const std::string command = "cd '" + sampleFolder() +
                                "' && SDL_VIDEODRIVER=dummy QUILMAR_AUTOPLAY='wait:0,wait:0,key:ESCAPE,click:exit' '" +
                                QUILMAR_BINARY + "' 2>&1";
    timeUntil(state, command, "autoplay: step 2 of");
}
BENCHMARK(BM_StartToLoginWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartEmptyShell(benchmark::State& state) { timeUntil(state, "sh -c true 2>&1", nullptr); }
BENCHMARK(BM_StartEmptyShell)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
