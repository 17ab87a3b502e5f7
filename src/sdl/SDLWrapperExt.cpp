/*
 * Formats log lines printf-style and prints SDL pixel formats to standard output. The println
 * forms pass a va_list to format, which renders into a 1024-byte buffer and hands the text to
 * fromLatin1 before the Logger gets it. The dump instead uses formatted, which returns the bytes
 * unchanged. quit logs an INFO banner and then calls SDL_Quit.
 */
#include "sdl/SDLWrapperExt.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tools/Logger.h"
#include "tools/PrintStream.h"
#include "tools/Utf8.h"

namespace quilmar::sdl {

namespace {

std::string format(const char* fmt, va_list args) {
    char buffer[1024];
    // vsnprintf keeps at most 1023 characters plus the terminator and truncates the rest. A
    // negative n signals an encoding error, so the buffer is emptied rather than read as it
    // stands.
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    if (n < 0) buffer[0] = '\0';
    // fromLatin1 takes each byte of the buffer as one character.
    return zun::tools::Utf8::fromLatin1(buffer);
}

// Formats like printf into a 1024-byte buffer.
std::string formatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string formatted(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    char buffer[1024];
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    if (n < 0) buffer[0] = '\0';
    // Unlike format, the text is not passed through fromLatin1; mask and the pixel-format dump use
    // this form.
    return buffer;
}

// A mask as glibc's "%.8p" shows it: at least eight hex digits, "(nil)" for 0.
std::string mask(uint32_t value) { return value == 0 ? "(nil)" : formatted("0x%.8x", value); }

}  // namespace

void SDLWrapperExt::println(int32_t level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The argument list is consumed once by format and then closed, so it is never walked twice.
    std::string text = format(fmt, args);
    va_end(args);
    zun::tools::Logger::println(text, level);
}

void SDLWrapperExt::println(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = format(fmt, args);
    va_end(args);
    zun::tools::Logger::println(text);
}

void SDLWrapperExt::quit() {
    zun::tools::Logger::println("\n\n\n\tcalling SDL_Quit()\n\n", zun::tools::Logger::INFO);
    SDL_Quit();
}

void SDLWrapperExt::dumpPixelFormat(const SDL_PixelFormat* f) {
    auto& out = zun::tools::PrintStream::standardOutput();
    // A null format prints nothing, not even the heading.
    if (f == nullptr) return;
    out.println("PixelFormat");
    out.println("-----------");
    out.print(formatted("Palette: %p\n", static_cast<const void*>(f->palette)));
    out.print(formatted("Bits per Pixel:  %d\n", f->BitsPerPixel));
    out.print(formatted("Bytes per Pixel: %d\n", f->BytesPerPixel));
    out.print(formatted("ALoss: %d, RLoss: %d, GLoss: %d, BLoss: %d\n", f->Aloss, f->Rloss, f->Gloss, f->Bloss));
    out.print(formatted("AShift: %d, RShift: %d, GShift: %d, BShift: %d\n", f->Ashift, f->Rshift, f->Gshift,
                        f->Bshift));
    // The masks go through mask rather than %p, so 0 shows as "(nil)" and any other value as at
    // least eight hex digits.
    out.print("AMask: " + mask(f->Amask) + ", RMask: " + mask(f->Rmask) + ", GMask: " + mask(f->Gmask) +
              ", BMask: " + mask(f->Bmask) + "\n");
    out.print(formatted("Colorkey: %d\n", static_cast<int>(f->colorkey)));
    out.print(formatted("Alpha: %d\n", f->alpha));
    // The flush makes the dump appear at once rather than when the stream's buffer fills.
    out.flush();
}

}  // namespace quilmar::sdl
