#pragma once

#include <SDL.h>

#include "sdl/SDLWrapperExt.h"
#include "tools/Fatal.h"
#include "tools/Logger.h"

namespace quilmar::sdl {

// Locks a surface for the life of the object when SDL's must-lock test says
// so. A lock that fails logs the given ERROR line (one %s for SDL's error text)
// and ends the process with -1.
class SurfaceLock {
public:
    SurfaceLock(SDL_Surface* surface, const char* failureFormat) : surface(surface) {
        if (surface == nullptr || !SDL_MUSTLOCK(surface)) return;
        if (SDL_LockSurface(surface) < 0) {
            SDLWrapperExt::println(zun::tools::Logger::ERROR, failureFormat, SDL_GetError());
            zun::tools::Fatal::exit(-1);
        }
        locked = true;
    }
    ~SurfaceLock() { unlock(); }
    // Unlocks before the end of the object's life (for a stated unlock order).
    void unlock() {
        if (locked) SDL_UnlockSurface(surface);
        locked = false;
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

private:
    SDL_Surface* surface;
    bool locked = false;
};

}  // namespace quilmar::sdl
