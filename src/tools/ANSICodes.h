/*
 * Escape sequences that set console colours: "40" picks a black background, 31, 32, 33 and 37 pick
 * red, green, yellow or white text, and 0 resets every attribute.
 */
#pragma once

namespace zun::tools {

// Console colour escape sequences.
class ANSICodes {
public:
    static constexpr const char* ESCAPE = "\x1b";
    static constexpr const char* RED_ON_BLACK = "\x1b[40;31m";
    static constexpr const char* GREEN_ON_BLACK = "\x1b[40;32m";
    static constexpr const char* YELLOW_ON_BLACK = "\x1b[40;33m";
    static constexpr const char* WHITE_ON_BLACK = "\x1b[40;37m";
    static constexpr const char* NORMAL = "\x1b[0m";
};

}  // namespace zun::tools
