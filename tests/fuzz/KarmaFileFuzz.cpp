// Reads arbitrary bytes as a map's karma file and asks every stone read for its
// karma at the tiles around it and at the far ends of the tile range: nothing
// may crash, and no stone may have a radius of 0.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "FuzzSupport.h"
#include "core/KarmaParser.h"
#include "tools/Logger.h"

namespace {
int64_t sink = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile file("karma-fuzz", ".txt");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    std::vector<quilmar::core::Karmastone> stones;
    quilmar::core::KarmaParser parser(file.write(data, size), stones);
    constexpr int16_t LOW = std::numeric_limits<int16_t>::min(), HIGH = std::numeric_limits<int16_t>::max();
    for (const auto& stone : stones) {
        if (stone.getRadius() == 0) __builtin_trap();
        for (int16_t dx : {int16_t{-1}, int16_t{0}, int16_t{1}})
            sink += stone.getValue(static_cast<int16_t>(stone.getX() + dx), static_cast<int16_t>(stone.getZ() - dx));
        sink += int64_t{stone.getValue(LOW, HIGH)} + stone.getValue(HIGH, LOW) + stone.getDelta();
    }
    return 0;
}
