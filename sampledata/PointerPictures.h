#pragma once

#include <string>

#include "PngFile.h"

namespace quilmar::sampledata {

// The mouse pointer pictures of the theme, drawn from code: a filled shape
// with a one-pixel black outline on a transparent ground, the hot spot at the
// top-left corner.
class PointerPictures {
public:
    // The names the pointer loads: arrow, move, no, grab and attack.
    static constexpr const char* NAMES[] = {"arrow", "move", "no", "grab", "attack"};

    // The picture of that name; an empty image for an unknown name.
    static RgbaImage render(const std::string& name);
};

}  // namespace quilmar::sampledata
