// Opens arbitrary bytes as the data archive and indexes its entries: a file
// that is no archive is refused with a log line, and every entry listed has
// its own index.
#include <cstddef>
#include <cstdint>
#include <set>

#include "FuzzSupport.h"
#include "kestavel/IO.h"
#include "tools/Logger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzzsupport::ScratchFile file("zip-fuzz", ".zip");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    using zun::kestavel::IO;
    IO::setArchive(file.write(data, size));
    std::set<int64_t> indexes;
    for (const auto& [name, index] : IO::getArchiveIndex()) {
        if (index < 0 || !indexes.insert(index).second) __builtin_trap();
        (void)name;
    }
    IO::resetForTests();
    if (!IO::getArchiveIndex().empty()) __builtin_trap();
    return 0;
}
