// Reads arbitrary bytes as an item, skill or spell type file; what is read
// must name its own file first and hold the type number it parsed.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.h"
#include "kestavel/IO.h"
#include "tools/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile scratch("type-fuzz");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    auto entry = zun::kestavel::IO::readTypeFile(std::filesystem::path(scratch.write(data, size)));
    if (entry && (entry->size() < 2 || entry->getEntry(0)->getName() != "file")) __builtin_trap();
    return 0;
}
