// Reads arbitrary bytes as a spell type file and builds every spell class from
// what it holds, as the spell table does for the class the file names: a bad
// file is refused with an exception (the table then ends the client), never a
// crash, a hang or a leak. The icon each spell reads is freed again.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "FuzzSupport.h"
#include "kestavel/IO.h"
#include "kestavel/magic/Bonus.h"
#include "kestavel/magic/Fight.h"
#include "kestavel/magic/MagicLight.h"
#include "kestavel/magic/Production.h"
#include "tools/Logger.h"

namespace {

using quilmar::core::util::TypeEntry;
using zun::kestavel::magic::MagicType;

int64_t sink = 0;

template <typename Spell>
void build(const TypeEntry& entry) {
    try {
        auto spell = std::make_shared<Spell>(entry);
        if (spell->getType() != entry.getType()) __builtin_trap();
        sink += int64_t{spell->getMana()} + spell->getDelay() + spell->getDistance() + spell->getMagicClass() +
                static_cast<int64_t>(spell->getName().size() + spell->getComment().size()) +
                static_cast<int64_t>(spell->getSkills().size());
        spell->unload();
    } catch (const std::exception&) {
        // The file does not describe this class of spell.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = [] {
        zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
        return fuzzsupport::startDummyDisplay();
    }();
    (void)started;
    static const fuzzsupport::ScratchFile file("spell-fuzz", ".mtp");
    zun::tools::Logger::setLogLevel(zun::tools::Logger::OFF);
    auto entry = zun::kestavel::IO::readTypeFile(std::filesystem::path(file.write(data, size)));
    if (!entry) return 0;
    build<zun::kestavel::magic::Fight>(*entry);
    build<zun::kestavel::magic::Production>(*entry);
    build<zun::kestavel::magic::Bonus>(*entry);
    build<zun::kestavel::magic::MagicLight>(*entry);
    return 0;
}
