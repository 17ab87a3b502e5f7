#pragma once

#include <SDL.h>

#include <cstdint>

namespace testsupport {

// The 32-bit word at (x, y) of a locked or software surface.
inline uint32_t& word(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x];
}

}  // namespace testsupport
