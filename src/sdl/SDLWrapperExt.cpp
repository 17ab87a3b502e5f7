#include "sdl/SDLWrapperExt.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "tools/Logger.h"
#include "tools/Utf8.h"

namespace quilmar::sdl {

namespace {

std::string format(const char* fmt, va_list args) {
    char buffer[1024];
    int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    if (n < 0) buffer[0] = '\0';
    return zun::tools::Utf8::fromLatin1(buffer);
}

}  // namespace

void SDLWrapperExt::println(int32_t level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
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

}  // namespace quilmar::sdl
