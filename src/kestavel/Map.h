#pragma once

#include <cstdint>

namespace zun::kestavel {

// A map of the world and its renderer. So far only the class-wide figures of
// the map drawing that the statistics overlay shows.
class Map {
public:
    // The engine clock: ms since the epoch, taken when the map drawing of a frame starts.
    static inline int64_t now = 0;
    // The local player is hidden behind scenery and drawn through it (x-ray).
    static inline bool isPlayerOccluded = false;
    // The height found by the last pointer query of the map.
    static inline int32_t clickedZ = 0;
    // Scroll remainders: the part of the player's screen offset not yet taken
    // up by scrolling the planes.
    static inline int32_t restPlayerX = 0;
    static inline int32_t restPlayerY = 0;
    static inline int32_t restPlayerZ = 0;
    // The local player's tile coordinates along map x and map z and its height,
    // stored by the frame pipeline; particles are placed relative to them.
    static inline float playerU = 0;
    static inline float playerV = 0;
    static inline int32_t playerW = 0;

    // The active particles of the particle effects queued for the current frame.
    static int32_t getNumParticles() { return numParticles; }

    // Kept by the frame pipeline as it queues the frame's particle effects.
    static inline int32_t numParticles = 0;
};

}  // namespace zun::kestavel
