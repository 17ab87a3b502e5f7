/*
 * Builds and queries a process-wide catalogue that maps particle effect ids to effect file paths.
 * parseParticles lists a folder, sorts the entries and checks each against the PTL filter. It
 * recurses into accepted folders and files every other accepted path under the id that getCrc
 * gives it. getCrc takes the path below the particles folder, turns separators into "_", converts
 * it to Latin-1 and takes zlib's CRC-32 as a signed value. The three fixed effect ids are computed
 * the same way once, and getFile reads the catalogue back by id.
 */
#include "kestavel/particles/ParticleMap.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/Messages.h"
#include "core/constants/IOConstants.h"
#include "tools/IOTools.h"
#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace zun::kestavel::particles {

namespace fs = std::filesystem;
using quilmar::core::constants::IOConstants;

// A function-local static, made on first call and shared by every static method here for the life
// of the process.
quilmar::core::lists::IDSortedList<ParticleMapEntry>& ParticleMap::MAP() {
    static quilmar::core::lists::IDSortedList<ParticleMapEntry> map;
    return map;
}

int32_t ParticleMap::COLLISION_EFFECT() {
    // Computed once, on first call; because getCrc strips the particles folder, the id is the CRC
    // of "collision.ptl" alone.
    static const int32_t id = getCrc(IOConstants::PARTICLES_PATH() + "collision.ptl");
    return id;
}

int32_t ParticleMap::PLAYER_SPAWN_EFFECT() {
    static const int32_t id = getCrc(IOConstants::PARTICLES_PATH() + "playerLogin.ptl");
    return id;
}

int32_t ParticleMap::ANIMAL_SPAWN_EFFECT() {
    static const int32_t id = getCrc(IOConstants::PARTICLES_PATH() + "animalSpawn.ptl");
    return id;
}

void ParticleMap::parseParticles() { parseParticles(IOConstants::PARTICLES_PATH()); }

void ParticleMap::parseParticles(const std::string& path) {
    std::error_code ec;
    std::vector<fs::path> entries;
    // The entries are collected before any is filed; an error at any step stops the listing, and
    // the error branch below then files nothing from this folder.
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
    if (ec) {
        zun::tools::Logger::println("ParticleMap.parseParticles(" + path + "): " + ec.message(),
                                    zun::tools::Logger::ERROR);
        return;
    }
    // Name order, so that the catalogue is the same on every machine.
    std::sort(entries.begin(), entries.end());
    const zun::tools::Filter& filter = IOConstants::PTL_FILTER();
    for (const fs::path& entry : entries) {
        // The filter is applied to folders too, so only a folder it accepts is descended into.
        if (!filter.accept(entry)) continue;
        std::error_code kind;
        std::string text = entry.string();
        // If the check itself fails, is_directory returns false with kind set, and the path is
        // filed as an effect.
        if (fs::is_directory(entry, kind)) {
            // The child paths are then formed under this folder plus a separator.
            parseParticles(text + std::string(IOConstants::SEPARATOR));
        } else {
            MAP().add(std::make_shared<ParticleMapEntry>(getCrc(text), text));
        }
    }
}

std::optional<std::string> ParticleMap::getFile(int32_t type) {
    // The list is keyed by the 64-bit sign-extended id, so the lookup widens type the same way; a
    // missing entry or a null result both give nullopt.
    if (!MAP().contains(static_cast<int64_t>(type))) return std::nullopt;
    auto entry = MAP().getByID(type);
    if (!entry) return std::nullopt;
    return entry->getFile();
}

int32_t ParticleMap::getCrc(const std::string& file) {
    // For a file "<particles folder>fx/fire.ptl" with "/" as separator, below is "fx/fire.ptl" and
    // named is "fx_fire.ptl".
    const std::string below = zun::tools::IOTools::removePath(IOConstants::PARTICLES_PATH(), file);
    const std::string named = quilmar::core::Messages::replaceAll(below, IOConstants::SEPARATOR, "_");
    const std::string bytes = zun::tools::Utf8::toLatin1(named);
    // crc32(0, Z_NULL, 0) yields zlib's starting value for a fresh checksum.
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    // The unsigned CRC is reinterpreted bit for bit, so values at or above 2^31 become negative,
    // e.g. 0xFFFFFFFF gives -1.
    return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

void ParticleMap::resetForTests() {
    auto& map = MAP();
    while (map.size() > 0) map.removeElementAt(map.size() - 1);
}

}  // namespace zun::kestavel::particles
