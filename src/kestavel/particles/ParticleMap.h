#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/lists/IDSortedList.h"
#include "kestavel/particles/ParticleMapEntry.h"

namespace zun::kestavel::particles {

// The catalogue of particle effect files: every ".ptl" below the particles
// folder under its effect id, the CRC-32 of its path below that folder with
// the path separators replaced by "_". The server names effects by these ids.
class ParticleMap {
public:
    ParticleMap() = delete;

    static quilmar::core::lists::IDSortedList<ParticleMapEntry>& MAP();
    // The ids of "collision.ptl", "playerLogin.ptl" and "animalSpawn.ptl" directly in the particles folder.
    static int32_t COLLISION_EFFECT();
    static int32_t PLAYER_SPAWN_EFFECT();
    static int32_t ANIMAL_SPAWN_EFFECT();

    // Files the particles folder (IOConstants::PARTICLES_PATH).
    static void parseParticles();
    // Files every effect file below path, scanning folders recursively; a later
    // file with an id already present replaces the earlier one.
    static void parseParticles(const std::string& path);
    // The file of that id, or nothing.
    static std::optional<std::string> getFile(int32_t type);
    // The effect id of a file path.
    static int32_t getCrc(const std::string& file);
    // Empties the catalogue (tests only).
    static void resetForTests();
};

}  // namespace zun::kestavel::particles
