// Replays a fuzz target's seed corpus as an ordinary test: every file below the
// folder given on the command line is fed to the named target once.
//   fuzz_replay <target> <corpus-folder>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

// Each target's entry point, compiled under the target's own name.
#define QUILMAR_REPLAY_TARGET(name) extern "C" int replay_##name(const uint8_t* data, size_t size);
#include "ReplayTargets.inc"
#undef QUILMAR_REPLAY_TARGET

namespace {

struct Target {
    std::string_view name;
    int (*entry)(const uint8_t* data, size_t size);
};

constexpr Target TARGETS[] = {
#define QUILMAR_REPLAY_TARGET(name) {#name, &replay_##name},
#include "ReplayTargets.inc"
#undef QUILMAR_REPLAY_TARGET
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s target corpus-folder\n", argv[0]);
        return 2;
    }
    const Target* target = nullptr;
    for (const Target& t : TARGETS)
        if (t.name == argv[1]) target = &t;
    if (target == nullptr) {
        std::fprintf(stderr, "%s: no fuzz target named %s\n", argv[0], argv[1]);
        return 2;
    }
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[2])) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target->entry(bytes.data(), bytes.size());
        ++count;
    }
    std::printf("replayed %d inputs from %s\n", count, argv[2]);
    return count > 0 ? 0 : 1;
}
