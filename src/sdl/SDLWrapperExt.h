#pragma once

#include <cstdint>

struct SDL_PixelFormat;

namespace quilmar::sdl {

// Log front end of the routines that work on SDL surfaces: printf-style
// formatting into a 1024-byte buffer (at most 1023 characters reach the log),
// the bytes read one per character.
class SDLWrapperExt {
public:
    static void println(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // At INFO.
    static void println(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Registered at process exit by the SDL start: logs and shuts SDL down.
    static void quit();
    // Prints a pixel format to the standard output (not the log), for debugging.
    static void dumpPixelFormat(const SDL_PixelFormat* format);
};

}  // namespace quilmar::sdl
