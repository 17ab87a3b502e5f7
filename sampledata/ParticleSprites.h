#pragma once

#include <string>

#include "PngFile.h"

namespace quilmar::sampledata {

// The particle sprites of the sample effects, drawn from code: soft round
// blots whose alpha falls off from the centre, tinted per kind.
class ParticleSprites {
public:
    // flame (orange, hot centre), spark (small yellow-white) and smoke (grey, wide).
    static constexpr const char* NAMES[] = {"flame", "spark", "smoke"};
    // The sprite of that name; an empty image for an unknown name.
    static RgbaImage render(const std::string& name);
};

}  // namespace quilmar::sampledata
